/*
 * Builds a small scene with a camera, a "Scripts" object and a canvas, then puts one button and
 * the garage panel at the canvas centre. The button shows the panel, and the panel's own back
 * button calls HIDE_GARAGE on the same component. That component must exist before the buttons are
 * bound, and it gets the built panel last, since its handlers read PanelGarage only when clicked.
 * Each improvement purchase raises LevelChecks, which Fields exposes by name.
 */
#include "scenes/garage_test_scene.hpp"

#include "keys/key_table.hpp"
#include "menus/first_run_defaults.hpp"
#include "menus/garage.hpp"
#include "menus/garage_improvements.hpp"
#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "scenes/garage_panel.hpp"
#include "scenes/ui_kit.hpp"

namespace gr {
namespace {

// What the main menu does for the garage: open and close it, refill by waiting each frame,
// and the level check after an improvement (counted here).
class GarageTestMenu : public Cloneable<GarageTestMenu> {
  public:
    std::string_view TypeName() const override { return "GarageTestMenu"; }
    void Fields(FieldVisitor& v) override { v("LevelChecks", LevelChecks); }
    ObjectRef PanelGarage;
    int LevelChecks = 0;
    void DISPLAY_GARAGE() { garage::Show(PanelGarage, true); }
    void HIDE_GARAGE() { garage::Show(PanelGarage, false); }
    void DISPLAY_PANEL_NEW_LEVEL() { ++LevelChecks; }

  protected:
    // The component sits on "Scripts" and not on the panel, so the refill goes on while the garage
    // is hidden.
    void Update() override { RefillTanksByWaiting(device()); }
};

}  // namespace

void BuildGarageTestScene(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0.12f, 0.16f, 0.22f, 1};
    GameObject* scripts = s.CreateObject("Scripts");
    scripts->AddComponent<FirstRunDefaults>();
    auto* menu = scripts->AddComponent<GarageTestMenu>();

    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    UiKit k(s, s.device().store().GetString(keys::kOptionLanguage) == "French");
    GameObject* centre = k.Ui(canvas, "Menu", {kCanvasWidth / 2, kCanvasHeight / 2}, {1, 1});
    k.MakeButton(centre, "ButtonGarage", {0, 0}, {300, 80}, {"Garage", "Garage"},
                 {Bind(menu, "DISPLAY_GARAGE", &GarageTestMenu::DISPLAY_GARAGE)});
    GaragePanel g =
        BuildGaragePanel(s, centre, {Bind(menu, "HIDE_GARAGE", &GarageTestMenu::HIDE_GARAGE)});
    g.improvements->ScriptMainMenu.push_back(
        Bind(menu, "DISPLAY_PANEL_NEW_LEVEL", &GarageTestMenu::DISPLAY_PANEL_NEW_LEVEL));
    menu->PanelGarage = g.panel;
}

}  // namespace gr
