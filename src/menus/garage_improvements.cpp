/*
 * Draws the improvement levels of the selected vehicle, opens a purchase panel and buys the next
 * level. `PartsOf` ties an improvement to its texts, panel and store key, so that drawing, opening
 * and buying share one code path. Levels live in the value store rather than in the component, and
 * the vehicle is looked up afresh on each call. A purchase therefore writes the store first and
 * redraws from it.
 */
#include "menus/garage_improvements.hpp"

#include "keys/key_table.hpp"
#include "menus/garage_rules.hpp"
#include "platform/device/device.hpp"

namespace gr {

void ActualizeImprovements::Fields(FieldVisitor& v) {
    v("TextTankImprovementValue", TextTankImprovementValue);
    v("TextTankImprovementLevel", TextTankImprovementLevel);
    v("TextTankImprove", TextTankImprove);
    v("TextShieldImprovementValue", TextShieldImprovementValue);
    v("TextShieldImprovementLevel", TextShieldImprovementLevel);
    v("TextShieldImprove", TextShieldImprove);
    v("TextAwardImprovementValue", TextAwardImprovementValue);
    v("TextAwardImprovementLevel", TextAwardImprovementLevel);
    v("TextAwardImprove", TextAwardImprove);
    v("TextHeadlightsImprovementValue", TextHeadlightsImprovementValue);
    v("TextHeadlightsImprovementLevel", TextHeadlightsImprovementLevel);
    v("TextHeadlightsImprove", TextHeadlightsImprove);
    v("TextImproveTank", TextImproveTank);
    v("TextImproveShield", TextImproveShield);
    v("TextImproveAward", TextImproveAward);
    v("TextImproveHeadlights", TextImproveHeadlights);
    v("PanelTankImprove", PanelTankImprove);
    v("PanelShieldImprove", PanelShieldImprove);
    v("PanelAwardImprove", PanelAwardImprove);
    v("PanelHeadlightsImprove", PanelHeadlightsImprove);
    v("ButtonFullScreenImprovements", ButtonFullScreenImprovements);
    v("PanelMaxImprovement", PanelMaxImprovement);
    v("ButtonFullScreenMaxImprovement", ButtonFullScreenMaxImprovement);
    v("PanelNotEnoughCoins", PanelNotEnoughCoins);
    v("ButtonFullScreenNotEnoughCoins", ButtonFullScreenNotEnoughCoins);
    v("ButtonImprovementsPadlock", ButtonImprovementsPadlock);
}

// The initializers follow the order of `Parts`: value, level, gain, price, panel, key. The names
// are easy to swap: `TextTankImprove` is the gain, `TextImproveTank` the price.
ActualizeImprovements::Parts ActualizeImprovements::PartsOf(Improvement which) {
    switch (which) {
        case Improvement::Tank:
            return {&TextTankImprovementValue, &TextTankImprovementLevel, &TextTankImprove,
                    &TextImproveTank,          &PanelTankImprove,         keys::kTankAmelioration};
        case Improvement::Shield:
            return {&TextShieldImprovementValue, &TextShieldImprovementLevel,
                    &TextShieldImprove,          &TextImproveShield,
                    &PanelShieldImprove,         keys::kShieldAmelioration};
        case Improvement::Award:
            return {&TextAwardImprovementValue, &TextAwardImprovementLevel,
                    &TextAwardImprove,          &TextImproveAward,
                    &PanelAwardImprove,         keys::kAwardAmelioration};
        // Headlights leaves the switch for the return below, which also gives the function a
        // result on every path.
        case Improvement::Headlights:
            break;
    }
    return {&TextHeadlightsImprovementValue, &TextHeadlightsImprovementLevel,
            &TextHeadlightsImprove,          &TextImproveHeadlights,
            &PanelHeadlightsImprove,         keys::kHeadlightsAmelioration};
}

void ActualizeImprovements::OnEnable() {
    ActualizeImprovementsUI();
    garage::Show(ButtonImprovementsPadlock, false);
}

void ActualizeImprovements::Start() {
    for (ObjectRef* o :
         {&ButtonFullScreenImprovements, &PanelTankImprovement, &PanelTankImprovementValue,
          &PanelTankImprovementLevel, &PanelTankImprove, &PanelShieldImprovement,
          &PanelShieldImprovementValue, &PanelShieldImprovementLevel, &PanelShieldImprove,
          &PanelAwardImprovement, &PanelAwardImprovementValue, &PanelAwardImprovementLevel,
          &PanelAwardImprove, &PanelHeadlightsImprovement, &PanelHeadlightsImprovementValue,
          &PanelHeadlightsImprovementLevel, &PanelHeadlightsImprove, &PanelMaxImprovement,
          &ButtonFullScreenMaxImprovement})
        garage::Show(*o, false);
}

void ActualizeImprovements::ActualizeImprovementsUI() {
    const int n = SelectedVehicle(store(), log());
    // With no usable selection the texts keep what they last showed.
    if (n == 0) return;
    // Reads the store at each call, so a redraw after a purchase picks up the new level.
    auto level = [&](Improvement which) {
        return store().GetInt(VehicleKey(n, PartsOf(which).key));
    };
    // Tank, shield and headlights share one formula: vehicle 2 at level 3 shows 2 * 3 + 10 + 5 =
    // 21.
    garage::SetText(TextTankImprovementValue,
                    std::to_string(TankCapacity(n, level(Improvement::Tank))));
    garage::SetText(TextShieldImprovementValue,
                    std::to_string(TankCapacity(n, level(Improvement::Shield))));
    // The award is shown as a factor, 1.0 at level 0 up to 1.9 at level 9. Level 10 needs its own
    // text, as joining the digits would give "1.10".
    const int award = level(Improvement::Award);
    garage::SetText(TextAwardImprovementValue,
                    award <= 9 ? "1." + std::to_string(award) : std::string("2.0"));
    garage::SetText(TextHeadlightsImprovementValue,
                    std::to_string(TankCapacity(n, level(Improvement::Headlights))));
    for (Improvement which :
         {Improvement::Tank, Improvement::Shield, Improvement::Award, Improvement::Headlights}) {
        const Parts p = PartsOf(which);
        garage::SetText(*p.level, std::to_string(level(which)) + "/10");
        // One more level adds n to `TankCapacity`, so the gain shown is the vehicle number itself.
        // The award does not follow that formula and its gain text is left alone.
        if (which != Improvement::Award) garage::SetText(*p.gain, std::to_string(n));
        garage::SetText(*p.price, std::to_string(ImprovementPrice(n, level(which))));
    }
}

// Opens the purchase panel of one improvement, or the maximum panel once level 10 is reached. No
// coins are checked here; `Improve` does that when the purchase is confirmed.
void ActualizeImprovements::Display(Improvement which) {
    const int n = SelectedVehicle(store(), log());
    if (n == 0) return;
    const Parts p = PartsOf(which);
    if (store().GetInt(VehicleKey(n, p.key)) > 9) {
        garage::Show(PanelMaxImprovement, true);
        garage::Show(ButtonFullScreenMaxImprovement, true);
        return;
    }
    garage::Show(*p.panel, true);
    garage::Show(ButtonFullScreenImprovements, true);
    // Redrawn on opening so that the price and level belong to the vehicle selected now.
    ActualizeImprovementsUI();
}

// Buys one level for the selected vehicle. The level and the coins are both checked before the
// first write, so a refused purchase leaves the store as it was.
void ActualizeImprovements::Improve(Improvement which) {
    const int n = SelectedVehicle(store(), log());
    if (n == 0) return;
    ValueStore& s = store();
    const Parts p = PartsOf(which);
    const std::string key = VehicleKey(n, p.key);
    const int level = s.GetInt(key);
    // Levels stop at 10; a level outside 0..9 buys nothing and the coins stay.
    if (level < 0 || level >= kMaxImprovementLevel) {
        log().Write(key + " is " + std::to_string(level) + ": no further level to buy");
        garage::Show(*p.panel, false);
        garage::Show(ButtonFullScreenImprovements, false);
        garage::Show(PanelMaxImprovement, true);
        garage::Show(ButtonFullScreenMaxImprovement, true);
        return;
    }
    // Vehicle 3 at level 4 pays 900 * 5 * 2 = 9000 coins and earns 900 XP below.
    const int price = ImprovementPrice(n, level);
    if (s.GetInt(keys::kCoins) < price) {
        garage::Show(PanelNotEnoughCoins, true);
        garage::Show(ButtonFullScreenNotEnoughCoins, true);
        return;
    }
    // The check above keeps the balance from going below 0.
    s.SetInt(keys::kCoins, s.GetInt(keys::kCoins) - price);
    AddToCounter(s, keys::kXP, price / 10);
    s.SetInt(key, level + 1);
    // Reached on the step from 9 to 10, whichever improvement it is.
    if (level + 1 == kMaxImprovementLevel) s.SetInt(keys::kAchievementUpgrade, 1);
    // Saved after the last write, so that the coins, XP, level and achievement go out together.
    s.Save();
    ActualizeImprovementsUI();
    // Comes after XP is stored, so a handler that reads the store finds the new value.
    Invoke(ScriptMainMenu, {}, log());
}

}  // namespace gr
