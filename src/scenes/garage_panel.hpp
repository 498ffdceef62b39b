#pragma once
// The garage panel "PanelGarage" of the menu scene, built under a parent on a screen canvas:
// the tanks and their refill panels, the coin and ruby counts, the vehicle panel with the
// carousel and the improvements, the colour panel, the rewarded-video panels and the shared
// not-enough-coins notice, every control bound to its handler.
//
// The caller binds what belongs to the menu: `close` (the garage's back button, the menu's
// HIDE_GARAGE) and, after the build, ActualizeImprovements::ScriptMainMenu (the level check
// after a purchase) and DefinePlayer1Color::MenuButtons of the swatches.

#include <string>
#include <vector>

#include "platform/scene/math.hpp"
#include "platform/ui/binding.hpp"

namespace gr {

class Scene;
class GameObject;
class Garage;
class ActualizeImprovements;
class ChangeVehicle;
class BuyAColor;
class DefinePlayer1Color;
class RewardedVideoAds;
class Button;

struct GaragePanel {
    GameObject* panel = nullptr;  // "PanelGarage", built shown
    Garage* garage = nullptr;
    RewardedVideoAds* videos = nullptr;
    ActualizeImprovements* improvements = nullptr;
    ChangeVehicle* carousel = nullptr;
    BuyAColor* colours = nullptr;
    std::vector<DefinePlayer1Color*> swatches;  // the ten swatches, in order
    std::vector<GameObject*> vehicle_displays;  // objects with a VehicleToDisplay
    // What the keyboard reaches: the buttons that close a panel or leave a page (for Escape),
    // and the carousel's steps (for the arrow keys).
    std::vector<Button*> closers;
    Button* previous_vehicle = nullptr;
    Button* next_vehicle = nullptr;
};

// The ten swatch colours (components 0 to 1); swatches 1 to 5 are free.
const std::vector<Color>& SwatchColors();

GaragePanel BuildGaragePanel(Scene& scene, GameObject* parent, Event close);

class UiKit;
// A picture of the selected vehicle in player 1's colour, for a button elsewhere in the scene
// (the menu's vehicles button); AddVehicleDisplay makes the garage redraw it when the selection
// or the colour changes.
GameObject* BuildVehicleDisplay(UiKit& kit, GameObject* parent, const std::string& name, Vec2 at,
                                Vec2 size);
void AddVehicleDisplay(GaragePanel& garage, GameObject* display);

}  // namespace gr
