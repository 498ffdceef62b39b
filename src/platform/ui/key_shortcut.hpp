#pragma once
// The Escape key as a tap: when Escape is pressed, the first of `targets` that a tap could reach
// now (shown, interactable and not covered at its centre) gets the tap. So a key never does
// what a tap could not.

#include <vector>

#include "platform/ui/ui.hpp"

namespace gr {

class EscapeShortcut : public Cloneable<EscapeShortcut> {
  public:
    std::string_view TypeName() const override { return "EscapeShortcut"; }
    void Fields(FieldVisitor& v) override { v("targets", targets); }
    std::vector<Ref<Selectable>> targets;  // in order of preference

  protected:
    void Update() override;
};

}  // namespace gr
