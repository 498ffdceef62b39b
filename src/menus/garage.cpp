/*
 * Keeps the selected vehicle's tanks in the store and draws them, with the coin and ruby counts,
 * on the garage's objects. The store is the shared state: RefillTanksByWaiting and the refill
 * buttons change levels, filling flags and stamps there, and Garage reads them back to draw.
 * Update polls the changed flags for a redraw and starts or stops one dots routine for each tank.
 * Oil and shield share all their code, with Parts choosing the objects and fields of the tank in
 * hand.
 */
#include "menus/garage.hpp"

#include <algorithm>

#include "menus/garage_rules.hpp"
#include "platform/device/device.hpp"

namespace gr {
namespace {

// The selected vehicle without a log line (the per-frame steps run every frame).
int QuietVehicle(const ValueStore& s) {
    // An absent key reads 0 and so falls out of the range as well; callers take 0 as nothing to
    // do.
    const int n = s.GetInt(keys::kVehicleNumber);
    return n >= 1 && n <= kVehicleCount ? n : 0;
}

const char* TankName(Tank tank) { return tank == Tank::Oil ? "oil" : "shield"; }

// Credits one tank with the whole minutes since its stamp. It does nothing unless the filling flag
// is 1, and runs each frame, so each early return must leave the store fit for the next call.
void RefillTank(Device& device, Tank tank, int n) {
    ValueStore& s = device.store();
    const std::string filling = TankFillingKey(tank, n);
    if (s.GetInt(filling) != 1) return;
    const std::string level_key = TankLevelKey(tank, n);
    const int capacity = StoredTankCapacity(s, tank, n);
    const int level = s.GetInt(level_key);
    // A tank filled by other means, such as rubies, still has its filling flag set; it is cleared
    // here and the level is left alone.
    if (level >= capacity) {
        s.SetInt(filling, 0);
        return;
    }
    const std::string stamp_key = TankStampKey(tank, n);
    const std::string stamp = s.GetString(stamp_key);
    const auto now = device.clock().Now();
    const std::optional<int64_t> since = ParseStamp(stamp);
    if (!since) {
        device.log().Write("refill of the " + std::string(TankName(tank)) + " tank of vehicle " +
                           std::to_string(n) + ": the stamp \"" + stamp +
                           "\" cannot be read; the wait starts again");
        s.SetString(stamp_key, FormatStamp(now));
        return;
    }
    // A clock set back before the stamp credits nothing and keeps the stamp.
    const int64_t minutes = WholeMinutes(*since, LocalSeconds(now));
    // Returning before the stamp is written lets the seconds add up. Moving the stamp on each
    // frame would keep the wait from ever reaching a minute.
    if (minutes < 1) return;
    // Added in 64 bits so that a very long absence cannot overflow. With level 7, capacity 10 and
    // 5 minutes, refilled is 12, 10 is stored and the filling flag is cleared.
    const int64_t refilled = static_cast<int64_t>(level) + minutes;
    s.SetInt(level_key, static_cast<int32_t>(std::min<int64_t>(refilled, capacity)));
    s.SetInt(TankChangedKey(tank), 1);
    s.SetString(stamp_key, FormatStamp(now));
    if (refilled >= capacity) s.SetInt(filling, 0);
}

}  // namespace

namespace garage {
Color Player1DisplayColor(const ValueStore& s) {
    // The store holds colour parts from 0 to 255 and Color takes 0 to 1: a red of 47 becomes about
    // 0.18. Alpha is fixed at 1.
    return {s.GetFloat(keys::kColorPlayer1R) / 255.0f, s.GetFloat(keys::kColorPlayer1G) / 255.0f,
            s.GetFloat(keys::kColorPlayer1B) / 255.0f, 1};
}
}  // namespace garage

void RefillTanksByWaiting(Device& device) {
    const int n = QuietVehicle(device.store());
    if (n == 0) return;
    RefillTank(device, Tank::Oil, n);
    RefillTank(device, Tank::Shield, n);
}

void Garage::Fields(FieldVisitor& v) {
    v("PhaseOil", PhaseOil);
    v("PhaseShield", PhaseShield);
    v("UpdateOil", UpdateOil);
    v("UpdateShield", UpdateShield);
    v("FillbarOil", FillbarOil);
    v("FillbarShield", FillbarShield);
    v("TextOilLevel", TextOilLevel);
    v("TextShieldLevel", TextShieldLevel);
    v("TextCoin", TextCoin);
    v("TextRuby", TextRuby);
    v("ButtonFullScreenSpeedOil", ButtonFullScreenSpeedOil);
    v("ButtonFullScreenSpeedShield", ButtonFullScreenSpeedShield);
    v("ButtonFullScreenNotEnoughRubies", ButtonFullScreenNotEnoughRubies);
    v("ButtonFullScreenImprovements", ButtonFullScreenImprovements);
    v("PanelSpeedOil", PanelSpeedOil);
    v("PanelSpeedShield", PanelSpeedShield);
    v("PanelNotEnoughRubies", PanelNotEnoughRubies);
    v("PanelVehicles", PanelVehicles);
    v("PanelOil", PanelOil);
    v("PanelShield", PanelShield);
    v("ButtonFullScreenOil", ButtonFullScreenOil);
    v("ButtonFullScreenShield", ButtonFullScreenShield);
    v("PanelOilFilling", PanelOilFilling);
    v("PanelShieldFilling", PanelShieldFilling);
    v("ButtonFullScreenOilFilling", ButtonFullScreenOilFilling);
    v("ButtonFullScreenShieldFilling", ButtonFullScreenShieldFilling);
}

// The entries follow the member order of TankParts; two swapped references would still compile and
// show the wrong object. The pointers lead into this Garage, so they must not outlive it.
Garage::TankParts Garage::Parts(Tank tank) {
    if (tank == Tank::Oil)
        return {&FillbarOil, &TextOilLevel,        &PanelSpeedOil,   &ButtonFullScreenSpeedOil,
                &PanelOil,   &ButtonFullScreenOil, &PanelOilFilling, &ButtonFullScreenOilFilling,
                &PhaseOil,   &UpdateOil,           "UpdateTextOil"};
    return {&FillbarShield,      &TextShieldLevel,
            &PanelSpeedShield,   &ButtonFullScreenSpeedShield,
            &PanelShield,        &ButtonFullScreenShield,
            &PanelShieldFilling, &ButtonFullScreenShieldFilling,
            &PhaseShield,        &UpdateShield,
            "UpdateTextShield"};
}

int Garage::Vehicle() { return SelectedVehicle(store(), log()); }

bool Garage::Full(Tank tank, int n) {
    // A level above the capacity counts as full too, so no refill is offered for it.
    return store().GetInt(TankLevelKey(tank, n)) >= StoredTankCapacity(store(), tank, n);
}

void Garage::DrawTank(Tank tank) {
    const int n = Vehicle();
    if (n == 0) return;
    const int level = store().GetInt(TankLevelKey(tank, n));
    const int capacity = StoredTankCapacity(store(), tank, n);
    const TankParts p = Parts(tank);
    garage::SetText(*p.text, std::to_string(level) + "/" + std::to_string(capacity));
    // Divided as floats, since an integer division would give 0 for any partly filled tank. A
    // level of 7 out of 10 fills 0.7 of the bar; the clamp holds levels outside the range to an
    // empty or full bar.
    const float fraction = static_cast<float>(level) / static_cast<float>(capacity);
    garage::SetFill(*p.fillbar, std::clamp(fraction, 0.0f, 1.0f));
}

void Garage::EnableTank(Tank tank) {
    ValueStore& s = store();
    if (!s.HasKey(keys::kVehicleNumber)) s.SetInt(keys::kVehicleNumber, 1);
    const int n = Vehicle();
    if (n == 0) return;
    // The level's presence is tested because an absent level reads 0, just like a tank that was
    // driven empty. The corrections come before the drawing so that the text shows the stored
    // value.
    const std::string level_key = TankLevelKey(tank, n);
    // A new tank is full.
    if (!s.HasKey(level_key)) s.SetInt(level_key, StoredTankCapacity(s, tank, n));
    // A race may have charged more than was left: the tank is drawn empty and stored as 0.
    if (s.GetInt(level_key) < 0) s.SetInt(level_key, 0);
    DrawTank(tank);
}

void Garage::OnEnable() {
    // Zero means no dots routine is running, so the next Update starts one afresh if the tank is
    // refilling.
    UpdateOil = 0;
    UpdateShield = 0;
    EnableTank(Tank::Oil);
    EnableTank(Tank::Shield);
    garage::SetText(TextCoin, std::to_string(store().GetInt(keys::kCoins)));
    garage::SetText(TextRuby, std::to_string(store().GetInt(keys::kRubies)));
}

void Garage::Start() {
    for (ObjectRef* o :
         {&PanelSpeedOil, &ButtonFullScreenSpeedOil, &PanelSpeedShield,
          &ButtonFullScreenSpeedShield, &PanelNotEnoughRubies, &ButtonFullScreenNotEnoughRubies,
          &PanelVehicles, &PanelOil, &ButtonFullScreenOil, &PanelShield, &ButtonFullScreenShield,
          &PanelOilFilling, &ButtonFullScreenOilFilling, &PanelShieldFilling,
          &ButtonFullScreenShieldFilling})
        garage::Show(*o, false);
}

void Garage::Update() {
    ValueStore& s = store();
    // Either flag redraws both tanks, which is why both are cleared together.
    if (s.GetInt(keys::kOilLevelChanged) == 1 || s.GetInt(keys::kShieldLevelChanged) == 1) {
        ActualizeVariables();
        s.SetInt(keys::kOilLevelChanged, 0);
        s.SetInt(keys::kShieldLevelChanged, 0);
    }
    // Coins and rubies also change outside the garage while it is open (a level-up reward).
    const std::string coins = std::to_string(s.GetInt(keys::kCoins));
    const std::string rubies = std::to_string(s.GetInt(keys::kRubies));
    if (Text* t = garage::TextOf(TextCoin.Get()); t && t->text != coins) t->text = coins;
    if (Text* t = garage::TextOf(TextRuby.Get()); t && t->text != rubies) t->text = rubies;
    UpdateDots(Tank::Oil);
    UpdateDots(Tank::Shield);
}

// The update field is 1 once the routine has been started, which keeps later frames from starting
// a second one. If the selection moves between two refilling vehicles the routine simply runs on,
// as it reads the vehicle afresh.
void Garage::UpdateDots(Tank tank) {
    const TankParts p = Parts(tank);
    const int n = QuietVehicle(store());
    if (n == 0 || store().GetInt(TankFillingKey(tank, n)) != 1) {
        StopRoutine(p.routine);
        *p.update = 0;
    } else if (*p.update == 0) {
        StartRoutine(UpdateText(tank), p.routine);
        *p.update = 1;
    }
}

Routine Garage::UpdateText(Tank tank) {
    // These locals live in the coroutine's frame, so the lambda's references to them stay valid
    // across the waits.
    const TankParts p = Parts(tank);
    auto refilling = [&] {
        const int n = QuietVehicle(store());
        return n != 0 && store().GetInt(TankFillingKey(tank, n)) == 1;
    };
    if (refilling()) {
        if (Text* t = garage::TextOf(p.text->Get())) t->text += "...";
        *p.phase = 3;
    }
    // Phase counts the dots shown. From "7/10" the text grows by one dot at each step up to
    // "7/10...", where phase is 3, and the next step strips them: four steps of 0.3 seconds.
    // Stripping removes however many dots there are, because DrawTank may have rewritten the text
    // without them in between.
    while (refilling()) {
        if (Text* t = garage::TextOf(p.text->Get())) {
            if (*p.phase == 3) {
                while (!t->text.empty() && t->text.back() == '.') t->text.pop_back();
                *p.phase = 0;
            } else if (*p.phase >= 0 && *p.phase <= 2) {
                t->text += ".";
                ++*p.phase;
            }
        }
        // Waits even when there is no text object; otherwise the loop would spin without giving
        // the frame back.
        co_await WaitSeconds{0.3f};
    }
}

void Garage::ActualizeVariables() {
    DrawTank(Tank::Oil);
    DrawTank(Tank::Shield);
    garage::SetText(TextCoin, std::to_string(store().GetInt(keys::kCoins)));
    garage::SetText(TextRuby, std::to_string(store().GetInt(keys::kRubies)));
}

void Garage::DisplaySpeed(Tank tank) {
    const int n = Vehicle();
    if (n == 0 || Full(tank, n)) return;
    const TankParts p = Parts(tank);
    garage::Show(*p.speed, true);
    garage::Show(*p.speed_full, true);
}

void Garage::HideSpeed(Tank tank) {
    const TankParts p = Parts(tank);
    garage::Show(*p.speed, false);
    garage::Show(*p.speed_full, false);
}

// Affordability is tested before fullness, so a player short of rubies sees the panel even for a
// full tank. At a price of 2, one ruby gives -1 and the panel, while two give 0 and go on.
void Garage::FillWithRubies(Tank tank) {
    HideSpeed(tank);
    const int n = Vehicle();
    if (n == 0) return;
    ValueStore& s = store();
    if (static_cast<int64_t>(s.GetInt(keys::kRubies)) - kRubyRefillPrice < 0) {
        DISPLAY_PANEL_NOT_ENOUGH_RUBIES();
        return;
    }
    // Tested again because waiting may have filled the tank while the popup was open; the rubies
    // would then buy nothing.
    if (Full(tank, n)) return;
    s.SetInt(keys::kRubies, s.GetInt(keys::kRubies) - kRubyRefillPrice);
    s.SetInt(TankLevelKey(tank, n), StoredTankCapacity(s, tank, n));
    // Saved after both writes, so that the payment and the full tank reach the file together.
    s.Save();
    ActualizeVariables();
}

// Only records which reward is wanted; the level is not touched here. A full tank or no vehicle
// writes "NoReward", which also replaces an earlier request.
void Garage::FillWithVideos(Tank tank) {
    HideSpeed(tank);
    const int n = Vehicle();
    const bool wanted = n != 0 && !Full(tank, n);
    store().SetString(keys::kActualReward, !wanted             ? "NoReward"
                                           : tank == Tank::Oil ? "FillOil"
                                                               : "FillShield");
}

void Garage::DisplayFill(Tank tank) {
    const int n = Vehicle();
    if (n == 0 || Full(tank, n)) return;
    const TankParts p = Parts(tank);
    // A tank already refilling gets the filling panel instead of the one that offers the wait, so
    // its stamp is not restarted from there.
    const bool refilling = store().GetInt(TankFillingKey(tank, n)) != 0;
    garage::Show(refilling ? *p.filling : *p.wait, true);
    garage::Show(refilling ? *p.filling_full : *p.wait_full, true);
}

void Garage::FillByWaiting(Tank tank) {
    const int n = Vehicle();
    if (n != 0 && !Full(tank, n)) {
        // RefillTank needs both the flag and the stamp: the flag lets it run and the stamp is
        // where its minutes start. The panel is hidden below even when nothing was started.
        store().SetInt(TankFillingKey(tank, n), 1);
        store().SetString(TankStampKey(tank, n), FormatStamp(device().clock().Now()));
    }
    const TankParts p = Parts(tank);
    garage::Show(*p.wait, false);
    garage::Show(*p.wait_full, false);
}

void Garage::DISPLAY_PANEL_NOT_ENOUGH_RUBIES() {
    garage::Show(PanelNotEnoughRubies, true);
    garage::Show(ButtonFullScreenNotEnoughRubies, true);
}

void Garage::HIDE_PANEL_NOT_ENOUGH_RUBIES() {
    garage::Show(PanelNotEnoughRubies, false);
    garage::Show(ButtonFullScreenNotEnoughRubies, false);
}

void Garage::DISPLAY_PANEL_VEHICLES() { garage::Show(PanelVehicles, true); }

void Garage::HIDE_PANEL_VEHICLES() {
    garage::Show(PanelVehicles, false);
    // The selected vehicle may have changed while the panel was open, so the tanks are drawn again
    // from the current number.
    ActualizeVariables();
}

}  // namespace gr
