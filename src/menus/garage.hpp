#pragma once
// The garage of the menu scene: the selected vehicle's oil and shield tanks with their fill
// bars and texts, the coin and ruby counts, and the three refills of a tank that is not full:
// by waiting (one unit a whole minute, carried out by the main menu each frame through
// RefillTanksByWaiting), at once for two rubies, or by rewarded videos (garage_video.hpp).
//
// Every operation reads "VehicleNumber" afresh; a number that names no vehicle is refused with
// a debug-log line.

#include "keys/key_table.hpp"
#include "menus/garage_util.hpp"
#include "platform/scene/component.hpp"

namespace gr {

class Device;

// The refill by waiting of the selected vehicle, oil then shield, run by the main menu on each
// frame of the menu scene: a refilling tank gains the whole minutes since its stamp, the stamp
// moves to now, and a tank that is full leaves the refilling state, cut to its capacity. A stamp
// that cannot be read back is replaced by the present time (the wait starts again).
void RefillTanksByWaiting(Device& device);

class Garage : public Cloneable<Garage> {
  public:
    std::string_view TypeName() const override { return "Garage"; }
    void Fields(FieldVisitor& v) override;

    int PhaseOil = -1, PhaseShield = -1;
    int UpdateOil = 0, UpdateShield = 0;
    ObjectRef FillbarOil, FillbarShield;
    ObjectRef TextOilLevel, TextShieldLevel;
    ObjectRef TextCoin, TextRuby;
    ObjectRef ButtonFullScreenSpeedOil, ButtonFullScreenSpeedShield,
        ButtonFullScreenNotEnoughRubies;
    ObjectRef ButtonFullScreenImprovements;  // declared for the scene; the garage leaves it
    ObjectRef PanelSpeedOil, PanelSpeedShield;
    ObjectRef PanelNotEnoughRubies;
    ObjectRef PanelVehicles;
    ObjectRef PanelOil, PanelShield;
    ObjectRef ButtonFullScreenOil, ButtonFullScreenShield;
    ObjectRef PanelOilFilling, PanelShieldFilling;
    ObjectRef ButtonFullScreenOilFilling, ButtonFullScreenShieldFilling;

    void ActualizeVariables();
    void DISPLAY_PANEL_SPEED_OIL() { DisplaySpeed(Tank::Oil); }
    void DISPLAY_PANEL_SPEED_SHIELD() { DisplaySpeed(Tank::Shield); }
    void HIDE_PANEL_SPEED_OIL() { HideSpeed(Tank::Oil); }
    void HIDE_PANEL_SPEED_SHIELD() { HideSpeed(Tank::Shield); }
    void FILL_OIL_WITH_RUBIES() { FillWithRubies(Tank::Oil); }
    void FILL_SHIELD_WITH_RUBIES() { FillWithRubies(Tank::Shield); }
    void FILL_OIL_WITH_VIDEOS() { FillWithVideos(Tank::Oil); }
    void FILL_SHIELD_WITH_VIDEOS() { FillWithVideos(Tank::Shield); }
    void DISPLAY_FILL_OIL() { DisplayFill(Tank::Oil); }
    void DISPLAY_FILL_SHIELD() { DisplayFill(Tank::Shield); }
    void FillOil() { FillByWaiting(Tank::Oil); }
    void FillShield() { FillByWaiting(Tank::Shield); }
    void DISPLAY_PANEL_NOT_ENOUGH_RUBIES();
    void HIDE_PANEL_NOT_ENOUGH_RUBIES();
    void DISPLAY_PANEL_VEHICLES();
    void HIDE_PANEL_VEHICLES();

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    // The objects and fields of one tank.
    struct TankParts {
        ObjectRef *fillbar, *text, *speed, *speed_full, *wait, *wait_full, *filling, *filling_full;
        int *phase, *update;
        const char* routine;
    };
    TankParts Parts(Tank tank);
    void EnableTank(Tank tank);
    void DrawTank(Tank tank);
    void DisplaySpeed(Tank tank);
    void HideSpeed(Tank tank);
    void FillWithRubies(Tank tank);
    void FillWithVideos(Tank tank);
    void DisplayFill(Tank tank);
    void FillByWaiting(Tank tank);
    void UpdateDots(Tank tank);
    Routine UpdateText(Tank tank);
    // The selected vehicle, or 0 (logged) when "VehicleNumber" names none.
    int Vehicle();
    bool Full(Tank tank, int n);
};

}  // namespace gr
