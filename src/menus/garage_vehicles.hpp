#pragma once
// The vehicles: the garage's carousel `ChangeVehicle` steps through every vehicle, selects an
// owned one at once and offers one that is not owned for sale ((k - 1)^3 x 1000 coins);
// `VehicleToDisplay` shows the selected vehicle among its children and tints it with player 1's
// colour; `VehicleIsUnlocked` shows a vehicle entry's padlock while the vehicle is not owned.

#include <vector>

#include "menus/garage_util.hpp"
#include "platform/scene/component.hpp"

namespace gr {

class ActualizeImprovements;

class ChangeVehicle : public Cloneable<ChangeVehicle> {
  public:
    std::string_view TypeName() const override { return "ChangeVehicle"; }
    void Fields(FieldVisitor& v) override;

    ObjectRef Left, InvisibleLeft, Center, InvisibleRight, Right;
    std::vector<ObjectRef> Vehicles;  // vehicle k at k - 1; child 2 of each is its padlock
    std::vector<ObjectRef> ButtonVehiclesToChange;  // objects with a VehicleToDisplay
    int VehicleNumber = 0;                          // the vehicle shown, owned or not
    int i = 0;
    ObjectRef TextBuyAVehicle;
    ObjectRef PanelBuyAVehicle, ButtonFullScreenBuyAVehicle;
    ObjectRef PanelNotEnoughCoins, ButtonFullScreenNotEnoughCoins;
    ObjectRef ButtonImprovementsPadlock;
    Ref<ActualizeImprovements> ScriptActualizeImprovements;

    void NEXT_VEHICLE() { Step(+1); }
    void PREVIOUS_VEHICLE() { Step(-1); }
    void DISPLAY_BUY_A_VEHICLE();
    void HIDE_PANEL_BUY_A_VEHICLE();
    void BUY_A_VEHICLE();
    void DISPLAY_PANEL_NOT_ENOUGH_COINS();

    Routine MoveVehicleLeft(int index);
    Routine MoveVehicleCenter(int index);
    Routine MoveVehicleRight(int index);

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    GameObject* Entry(int index) const;
    void Step(int direction);
    void RedrawDisplays();
    void DrawImprovementsOf(int shown);
    // MoveVehicleLeft (side -1) and MoveVehicleRight (side +1).
    Routine MoveAside(int index, int side);
};

class VehicleToDisplay : public Cloneable<VehicleToDisplay> {
  public:
    std::string_view TypeName() const override { return "VehicleToDisplay"; }
    void Fields(FieldVisitor& v) override { v("i", i); }
    int i = 0;
    void ChangeVehicleToDisplay();
    void ChangeVehicleColor();

  protected:
    void OnEnable() override { ChangeVehicleToDisplay(); }

  private:
    // Runs `each` on the leading children whose names begin with "Ve".
    template <class F>
    void Walk(F each);
};

class VehicleIsUnlocked : public Cloneable<VehicleIsUnlocked> {
  public:
    std::string_view TypeName() const override { return "VehicleIsUnlocked"; }

  protected:
    void OnEnable() override;
};

}  // namespace gr
