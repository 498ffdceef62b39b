#pragma once
// The menu scene's first-run defaults: the player's colours, selected vehicle and owned vehicle
// written where absent, before anything of the scene starts.

#include "keys/key_table.hpp"
#include "platform/scene/component.hpp"

namespace gr {

// The first-run defaults, written only where absent and never saved here:
//   1. "ColorPlayer1R" absent (the only key tested): player 1's colour 47, 149, 208 and
//      player 2's 93, 91, 91;
//   2. "VehicleNumber" absent: vehicle 1 selected and owned;
//   3. "Vehicle1Unlocked" absent: vehicle 1 owned.
// So a player's colour, selection and purchases are never overwritten, and a second run
// changes nothing.
void WriteFirstRunDefaults(ValueStore& store);

// On an object of the menu scene: writes the first-run defaults in the scene's load phase,
// before any component of the scene starts. Race scenes launched directly in development call
// WriteFirstRunDefaults themselves.
class FirstRunDefaults : public Cloneable<FirstRunDefaults> {
  public:
    std::string_view TypeName() const override { return "FirstRunDefaults"; }

  protected:
    void Awake() override;
};

}  // namespace gr
