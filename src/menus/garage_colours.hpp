#pragma once
// Player 1's colour: ten swatches, 1 to 5 free and 6 to 10 bought for 1000 coins each
// (`BuyAColor`); a tap on a swatch makes its colour player 1's and hands player 1's previous
// colour to player 2 (`DefinePlayer1Color`); `ImagePlayerColor` shows player 1's colour.

#include <vector>

#include "menus/garage_util.hpp"
#include "platform/scene/component.hpp"

namespace gr {

class BuyAColor : public Cloneable<BuyAColor> {
  public:
    std::string_view TypeName() const override { return "BuyAColor"; }
    void Fields(FieldVisitor& v) override;

    int ActualColorToBuy = 0;
    ObjectRef PadlockColor6, PadlockColor7, PadlockColor8, PadlockColor9, PadlockColor10;
    ObjectRef ButtonFullScreenBuyColor, PanelBuyColor;
    ObjectRef ButtonFullScreenNotEnoughCoins, PanelNotEnoughCoins;

    void DISPLAY_BUY_COLOR_6() { DisplayBuy(6); }
    void DISPLAY_BUY_COLOR_7() { DisplayBuy(7); }
    void DISPLAY_BUY_COLOR_8() { DisplayBuy(8); }
    void DISPLAY_BUY_COLOR_9() { DisplayBuy(9); }
    void DISPLAY_BUY_COLOR_10() { DisplayBuy(10); }
    void BUY_COLOR();

  protected:
    void OnEnable() override { HideBoughtPadlocks(); }
    void Start() override;

  private:
    void DisplayBuy(int k);
    void HideBoughtPadlocks();
    ObjectRef* Padlock(int k);
};

class DefinePlayer1Color : public Cloneable<DefinePlayer1Color> {
  public:
    std::string_view TypeName() const override { return "DefinePlayer1Color"; }
    void Fields(FieldVisitor& v) override;

    std::vector<ObjectRef> ColorsToChange;          // images showing player 1's colour
    std::vector<ObjectRef> ButtonVehiclesToChange;  // objects with a VehicleToDisplay
    int NumberOfVehicles = 0;
    ObjectRef MenuButtons;  // the menu's vehicle buttons; child 1 of each is tinted

    void DEFINE_PLAYER_1_COLOR();
};

class ImagePlayerColor : public Cloneable<ImagePlayerColor> {
  public:
    std::string_view TypeName() const override { return "ImagePlayerColor"; }

  protected:
    void OnEnable() override;
};

}  // namespace gr
