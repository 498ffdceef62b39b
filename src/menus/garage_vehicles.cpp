/*
 * Runs the vehicle carousel: stepping, gliding the entries, buying, and keeping the vehicle
 * pictures and padlocks in step with the store. `VehicleNumber` is the vehicle at the centre,
 * while the stored number is the selected one; they differ while a vehicle not yet owned is being
 * looked at. Moves are routines that compare their entry with `VehicleNumber` on each frame, so a
 * further step cuts short the moves before it. The displays read the store, so it is written
 * before they are redrawn.
 */
#include "menus/garage_vehicles.hpp"

#include <cmath>

#include "keys/key_table.hpp"
#include "menus/garage_improvements.hpp"
#include "menus/garage_rules.hpp"
#include "platform/device/device.hpp"

namespace gr {
namespace {

// Lets two positions count as equal at two decimals, since a glide by fractions only creeps up on
// its target.
float RoundTo2(float x) { return std::nearbyint(x * 100.0f) / 100.0f; }

Vec3 PositionOf(const ObjectRef& o) {
    GameObject* g = o.Get();
    return g ? g->position() : Vec3{};
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

bool Owned(const ValueStore& s, int k) { return s.GetInt(VehicleKey(k, keys::kUnlocked)) == 1; }

}  // namespace

void ChangeVehicle::Fields(FieldVisitor& v) {
    v("Left", Left);
    v("InvisibleLeft", InvisibleLeft);
    v("Center", Center);
    v("InvisibleRight", InvisibleRight);
    v("Right", Right);
    v("Vehicles", Vehicles);
    v("ButtonVehiclesToChange", ButtonVehiclesToChange);
    v("VehicleNumber", VehicleNumber);
    v("i", i);
    v("TextBuyAVehicle", TextBuyAVehicle);
    v("PanelBuyAVehicle", PanelBuyAVehicle);
    v("ButtonFullScreenBuyAVehicle", ButtonFullScreenBuyAVehicle);
    v("PanelNotEnoughCoins", PanelNotEnoughCoins);
    v("ButtonFullScreenNotEnoughCoins", ButtonFullScreenNotEnoughCoins);
    v("ButtonImprovementsPadlock", ButtonImprovementsPadlock);
    v("ScriptActualizeImprovements", ScriptActualizeImprovements);
}

// Takes an index from 0, whereas vehicle numbers start at 1; callers subtract 1. Outside the row
// the result is null.
GameObject* ChangeVehicle::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(Vehicles.size())) return nullptr;
    return Vehicles[static_cast<size_t>(index)].Get();
}

void ChangeVehicle::Start() {
    for (ObjectRef* o : {&PanelBuyAVehicle, &ButtonFullScreenBuyAVehicle, &PanelNotEnoughCoins,
                         &ButtonFullScreenNotEnoughCoins, &ButtonImprovementsPadlock})
        garage::Show(*o, false);
}

// Starts again from the stored selection, dropping a vehicle that was only being looked at.
// Lower-numbered entries wait at the left, higher ones at the right, without a glide.
void ChangeVehicle::OnEnable() {
    VehicleNumber = store().GetInt(keys::kVehicleNumber);
    const int selected = VehicleNumber - 1;
    if (!Entry(selected))
        log().Write("vehicle carousel: VehicleNumber " + std::to_string(VehicleNumber) +
                    " names no vehicle");
    if (GameObject* e = Entry(selected)) e->SetPosition(PositionOf(Center));
    for (int k = 0; k < static_cast<int>(Vehicles.size()); ++k) {
        if (k == selected) continue;
        if (GameObject* e = Entry(k)) e->SetPosition(PositionOf(k < selected ? Left : Right));
    }
    i = 0;
}

void ChangeVehicle::RedrawDisplays() {
    for (const ObjectRef& o : ButtonVehiclesToChange)
        if (GameObject* g = o.Get())
            if (auto* d = g->GetComponent<VehicleToDisplay>()) d->ChangeVehicleToDisplay();
}

void ChangeVehicle::DrawImprovementsOf(int shown) {
    // The improvement texts show the vehicle at the centre, owned or not; the stored selection
    // is put back at once.
    ValueStore& s = store();
    // `ActualizeImprovementsUI` has no vehicle parameter and takes its vehicle from the store,
    // hence the swap.
    const int selected = s.GetInt(keys::kVehicleNumber);
    s.SetInt(keys::kVehicleNumber, shown);
    if (ActualizeImprovements* a = ScriptActualizeImprovements.Get()) a->ActualizeImprovementsUI();
    s.SetInt(keys::kVehicleNumber, selected);
}

// Moves the centre by one vehicle, +1 or -1, and stops at the ends of the row.
void ChangeVehicle::Step(int direction) {
    const int count = static_cast<int>(Vehicles.size());
    if (direction > 0 ? VehicleNumber >= count : VehicleNumber < 2) return;
    const int k = VehicleNumber + direction;
    if (k < 1 || k > count) return;  // a selection outside the row steps nowhere
    // Only an owned vehicle becomes the stored selection; another one is shown with the
    // improvements locked.
    if (Owned(store(), k)) {
        store().SetInt(keys::kVehicleNumber, k);
        RedrawDisplays();
        garage::Show(ButtonImprovementsPadlock, false);
    } else {
        garage::Show(ButtonImprovementsPadlock, true);
    }
    // Has to precede the routines, which use it to tell whether their entry is still wanted.
    VehicleNumber = k;
    // The entry leaving the centre is the old vehicle. From 2 to 3, k is 3: index 1 moves left and
    // index 2 comes in. From 3 to 2, index 2 moves right and index 1 comes in.
    if (direction > 0)
        StartRoutine(MoveVehicleLeft(k - 2), "MoveVehicleLeft");
    else
        StartRoutine(MoveVehicleRight(k), "MoveVehicleRight");
    StartRoutine(MoveVehicleCenter(k - 1), "MoveVehicleCenter");
    DrawImprovementsOf(VehicleNumber);
}

Routine ChangeVehicle::MoveVehicleCenter(int index) {
    // The entry is looked up again after each frame, and the routine ends if there is none.
    while (GameObject* e = Entry(index)) {
        const Vec3 centre = PositionOf(Center);
        const bool apart = RoundTo2(e->position().x) != RoundTo2(centre.x);
        if (!apart || index != VehicleNumber - 1) {
            // Stepped on meanwhile: the entry ends its move exactly at the centre's x.
            if (apart) {
                const Vec3 p = e->position();
                e->SetPosition({centre.x, p.y, p.z});
            }
            co_return;
        }
        // Covers 40% of the remaining way per frame, so a gap of 100 shrinks to 60, then 36.
        e->SetPosition(Lerp(e->position(), centre, 0.4f));
        co_await EndOfFrame{};
    }
}

Routine ChangeVehicle::MoveVehicleLeft(int index) { return MoveAside(index, -1); }
Routine ChangeVehicle::MoveVehicleRight(int index) { return MoveAside(index, +1); }

// Moves an entry out of the centre, with side -1 for left and +1 for right. It glides towards
// `Left` or `Right` but ends at the invisible point on that side, once its x reaches or passes it.
Routine ChangeVehicle::MoveAside(int index, int side) {
    const ObjectRef& park = side < 0 ? InvisibleLeft : InvisibleRight;
    const ObjectRef& towards = side < 0 ? Left : Right;
    while (GameObject* e = Entry(index)) {
        const float x = e->position().x, park_x = PositionOf(park).x;
        const bool short_of_park = side < 0 ? x > park_x : x < park_x;
        // Still the neighbour of the shown vehicle: glide on; else park at once.
        const bool neighbour = index == VehicleNumber - 1 + side;
        if (!short_of_park || !neighbour) {
            e->SetPosition(PositionOf(park));
            co_return;
        }
        e->SetPosition(Lerp(e->position(), PositionOf(towards), 0.4f));
        co_await EndOfFrame{};
    }
}

void ChangeVehicle::DISPLAY_BUY_A_VEHICLE() {
    const int k = VehicleNumber;
    // An unlocked vehicle opens no purchase panel.
    if (store().GetInt(VehicleKey(k, keys::kUnlocked)) != 0) return;
    if (!Entry(k - 1)) {
        log().Write("vehicle carousel: no vehicle " + std::to_string(k) + " to buy");
        return;
    }
    garage::SetText(TextBuyAVehicle, std::to_string(VehiclePrice(k)));
    garage::Show(PanelBuyAVehicle, true);
    garage::Show(ButtonFullScreenBuyAVehicle, true);
}

void ChangeVehicle::HIDE_PANEL_BUY_A_VEHICLE() {
    garage::Show(PanelBuyAVehicle, false);
    garage::Show(ButtonFullScreenBuyAVehicle, false);
}

// Buys the vehicle at the centre, which need not be the stored selection, and selects it. The
// checks come before the first write, so a refusal costs nothing.
void ChangeVehicle::BUY_A_VEHICLE() {
    const int k = VehicleNumber;
    ValueStore& s = store();
    // A vehicle is bought once; one outside the row is not for sale. The coins stay.
    if (!Entry(k - 1) || Owned(s, k)) {
        log().Write("vehicle " + std::to_string(k) + " is not for sale");
        HIDE_PANEL_BUY_A_VEHICLE();
        return;
    }
    const int price = VehiclePrice(k);
    if (s.GetInt(keys::kCoins) < price) {
        HIDE_PANEL_BUY_A_VEHICLE();
        garage::Show(PanelNotEnoughCoins, true);
        garage::Show(ButtonFullScreenNotEnoughCoins, true);
        return;
    }
    s.SetInt(keys::kCoins, s.GetInt(keys::kCoins) - price);
    s.SetInt(VehicleKey(k, keys::kUnlocked), 1);
    s.SetInt(keys::kVehicleNumber, k);
    // A new vehicle starts with full tanks, sized by its stored improvement levels: vehicle 3 at
    // level 0 gets 20 in both.
    s.SetInt(TankLevelKey(Tank::Shield, k), StoredTankCapacity(s, Tank::Shield, k));
    s.SetInt(TankLevelKey(Tank::Oil, k), StoredTankCapacity(s, Tank::Oil, k));
    s.SetInt(keys::kAchievementInvestment, 1);
    s.Save();
    // Needs the new vehicle number in the store, which the displays read.
    RedrawDisplays();
    // Child 2 of an entry is its padlock, the same child that `VehicleIsUnlocked` sets when
    // enabled.
    if (GameObject* padlock = garage::Child(Entry(k - 1), 2)) padlock->SetActive(false);
    garage::Show(ButtonImprovementsPadlock, false);
    HIDE_PANEL_BUY_A_VEHICLE();
    if (ActualizeImprovements* a = ScriptActualizeImprovements.Get()) a->ActualizeImprovementsUI();
}

// Hides the pair that a refused purchase opened, despite the DISPLAY in its name.
void ChangeVehicle::DISPLAY_PANEL_NOT_ENOUGH_COINS() {
    garage::Show(PanelNotEnoughCoins, false);
    garage::Show(ButtonFullScreenNotEnoughCoins, false);
}

template <class F>
void VehicleToDisplay::Walk(F each) {
    GameObject& o = gameObject();
    // The counter is the member `i` because the callback in `ChangeVehicleToDisplay` reads it
    // during the walk; a local counter would break that.
    for (i = 0; i < static_cast<int>(o.childCount()); ++i) {
        GameObject* child = o.GetChild(static_cast<size_t>(i));
        // Stops at the first child whose name does not begin with "Ve", so the vehicle children
        // must come first and in vehicle order.
        if (child->name().rfind("Ve", 0) != 0) break;
        each(child);
    }
}

void VehicleToDisplay::ChangeVehicleToDisplay() {
    const int selected = store().GetInt(keys::kVehicleNumber);
    // Child 0 is vehicle 1, so a selection of 3 leaves child 2 active and hides the other
    // vehicles.
    Walk([&](GameObject* child) { child->SetActive(selected == i + 1); });
}

void VehicleToDisplay::ChangeVehicleColor() {
    const Color c = garage::Player1DisplayColor(store());
    // Child 1 of a vehicle is the part that takes the colour; a vehicle without it is passed over.
    Walk([&](GameObject* child) { garage::Tint(garage::Child(child, 1), c); });
}

void VehicleIsUnlocked::OnEnable() {
    const std::string& name = gameObject().name();
    // The digit is the eighth character, as in "Vehicle3". The length is tested first so that
    // index 7 exists.
    if (name.size() < 8 || name[7] < '1' || name[7] > '9') {
        log().Write("VehicleIsUnlocked: \"" + name + "\" carries no vehicle digit");
        return;
    }
    const int d = name[7] - '0';
    // The padlock is shown for any stored value other than 1.
    if (GameObject* padlock = gameObject().GetChild(2))
        padlock->SetActive(store().GetInt(VehicleKey(d, keys::kUnlocked)) != 1);
}

}  // namespace gr
