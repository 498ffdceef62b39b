/*
 * Sells the colours 6 to 10 and applies a tapped swatch, with the value store as the shared state.
 * A purchase runs in two taps: `DisplayBuy` records the colour and opens the panel, then
 * `BUY_COLOR` checks that colour and takes the coins. Applying a swatch writes both players'
 * colours first and repaints afterwards, because the repainting reads the colour back from the
 * store.
 */
#include "menus/garage_colours.hpp"

#include "keys/key_table.hpp"
#include "menus/garage_rules.hpp"
#include "menus/garage_vehicles.hpp"
#include "platform/device/device.hpp"

namespace gr {

void BuyAColor::Fields(FieldVisitor& v) {
    v("ActualColorToBuy", ActualColorToBuy);
    v("PadlockColor6", PadlockColor6);
    v("PadlockColor7", PadlockColor7);
    v("PadlockColor8", PadlockColor8);
    v("PadlockColor9", PadlockColor9);
    v("PadlockColor10", PadlockColor10);
    v("ButtonFullScreenBuyColor", ButtonFullScreenBuyColor);
    v("PanelBuyColor", PanelBuyColor);
    v("ButtonFullScreenNotEnoughCoins", ButtonFullScreenNotEnoughCoins);
    v("PanelNotEnoughCoins", PanelNotEnoughCoins);
}

// Maps 6 to 10 onto the array, so 8 gives index 2, `PadlockColor8`. Other numbers give null, which
// `BUY_COLOR` uses as its test for a colour that is not sold.
ObjectRef* BuyAColor::Padlock(int k) {
    ObjectRef* padlocks[] = {&PadlockColor6, &PadlockColor7, &PadlockColor8, &PadlockColor9,
                             &PadlockColor10};
    return k >= kFirstBoughtColor && k <= kLastColor ? padlocks[k - kFirstBoughtColor] : nullptr;
}

void BuyAColor::HideBoughtPadlocks() {
    for (int k = kFirstBoughtColor; k <= kLastColor; ++k)
        if (store().GetInt(ColorBoughtKey(k)) == 1) garage::Show(*Padlock(k), false);
}

void BuyAColor::Start() {
    garage::Show(PanelBuyColor, false);
    garage::Show(ButtonFullScreenBuyColor, false);
}

void BuyAColor::DisplayBuy(int k) {
    // `BUY_COLOR` takes no argument and reads the choice from here; the initial 0 has no padlock,
    // so it buys nothing.
    ActualColorToBuy = k;
    garage::Show(PanelBuyColor, true);
    garage::Show(ButtonFullScreenBuyColor, true);
}

void BuyAColor::BUY_COLOR() {
    ValueStore& s = store();
    const int k = ActualColorToBuy;
    // Only an offered swatch 6 to 10 that is not yet bought is sold; the coins stay otherwise.
    if (!Padlock(k) || s.GetInt(ColorBoughtKey(k)) == 1) {
        log().Write("colour " + std::to_string(k) + " is not for sale");
        garage::Show(ButtonFullScreenBuyColor, false);
        garage::Show(PanelBuyColor, false);
        return;
    }
    // Exactly 1000 coins are enough and leave 0.
    if (s.GetInt(keys::kCoins) < kColorPrice) {
        garage::Show(ButtonFullScreenBuyColor, false);
        garage::Show(PanelBuyColor, false);
        garage::Show(ButtonFullScreenNotEnoughCoins, true);
        garage::Show(PanelNotEnoughCoins, true);
        return;
    }
    s.SetInt(keys::kCoins, s.GetInt(keys::kCoins) - kColorPrice);
    // The flag must be set before `HideBoughtPadlocks` runs, since that reads it back.
    s.SetInt(ColorBoughtKey(k), 1);
    s.Save();
    garage::Show(ButtonFullScreenBuyColor, false);
    garage::Show(PanelBuyColor, false);
    HideBoughtPadlocks();
}

void DefinePlayer1Color::Fields(FieldVisitor& v) {
    v("ColorsToChange", ColorsToChange);
    v("ButtonVehiclesToChange", ButtonVehiclesToChange);
    v("NumberOfVehicles", NumberOfVehicles);
    v("MenuButtons", MenuButtons);
}

void DefinePlayer1Color::DEFINE_PLAYER_1_COLOR() {
    auto* own = gameObject().GetComponent<Image>();
    if (!own) {
        log().Write("DefinePlayer1Color: the swatch " + gameObject().name() + " has no image");
        return;
    }
    ValueStore& s = store();
    const Color swatch = own->color;
    // Without this return, a second tap on the current colour would copy it to player 2 and leave
    // both players alike.
    if (SameColor(swatch, garage::Player1DisplayColor(s))) return;
    // Player 1's old colour has to be copied before the lines below overwrite it.
    s.SetFloat(keys::kColorPlayer2R, s.GetFloat(keys::kColorPlayer1R));
    s.SetFloat(keys::kColorPlayer2G, s.GetFloat(keys::kColorPlayer1G));
    s.SetFloat(keys::kColorPlayer2B, s.GetFloat(keys::kColorPlayer1B));
    // Channels are stored on a 0 to 255 scale: 0.5 is kept as 127.5, and `Player1DisplayColor`
    // divides it back.
    s.SetFloat(keys::kColorPlayer1R, swatch.r * 255.0f);
    s.SetFloat(keys::kColorPlayer1G, swatch.g * 255.0f);
    s.SetFloat(keys::kColorPlayer1B, swatch.b * 255.0f);
    const Color shown = garage::Player1DisplayColor(s);
    for (const ObjectRef& o : ColorsToChange) garage::Tint(o.Get(), shown);
    for (const ObjectRef& o : ButtonVehiclesToChange)
        if (GameObject* g = o.Get())
            if (auto* d = g->GetComponent<VehicleToDisplay>()) d->ChangeVehicleColor();
    for (int index = 0; index < NumberOfVehicles; ++index)
        garage::Tint(garage::Child(garage::Child(MenuButtons.Get(), static_cast<size_t>(index)), 1),
                     shown);
}

void ImagePlayerColor::OnEnable() {
    garage::Tint(&gameObject(), garage::Player1DisplayColor(store()));
}

}  // namespace gr
