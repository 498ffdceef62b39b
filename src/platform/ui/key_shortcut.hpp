#pragma once
// The Escape key as a tap: when Escape is pressed, the first of `targets` that a tap could reach
// now (shown, interactable and not covered at its centre) gets the tap. So a key never does
// what a tap could not.

#include <vector>

#include "platform/ui/ui.hpp"

namespace gr {

// Taps `target` when a tap could reach it now (shown, interactable and not covered at its
// centre); false when it could not.
bool TapIfReachable(Selectable& target);

class EscapeShortcut : public Cloneable<EscapeShortcut> {
  public:
    std::string_view TypeName() const override { return "EscapeShortcut"; }
    void Fields(FieldVisitor& v) override { v("targets", targets); }
    std::vector<Ref<Selectable>> targets;  // in order of preference

  protected:
    void Update() override;
};

// The left and right arrow keys as taps on the first reachable control of their lists.
class ArrowShortcut : public Cloneable<ArrowShortcut> {
  public:
    std::string_view TypeName() const override { return "ArrowShortcut"; }
    void Fields(FieldVisitor& v) override {
        v("left", left);
        v("right", right);
    }
    std::vector<Ref<Selectable>> left, right;

  protected:
    void Update() override;
};

}  // namespace gr
