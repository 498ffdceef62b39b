#include "menus/start_up.hpp"

#include "keys/key_table.hpp"
#include "keys/key_table.hpp"
#include "platform/device/device.hpp"

namespace gr {
namespace {

// Marks a device whose start-up work has run.
struct StartUpDone {
    explicit StartUpDone(Device&) {}
    bool done = false;
};

int TankCapacity(int n, int level) { return level * n + (n * 10) / 2 + 5; }

}  // namespace

void GameStartUp::Awake() {
    StartUpDone& s = device().Resident<StartUpDone>();
    if (s.done) return;
    s.done = true;
    const int cleared = ClearMailboxKeys(store());
    if (cleared > 0)
        log().Write("start-up: " + std::to_string(cleared) + " mailbox keys left from the last run cleared");
    CheckStoreKinds(store(), log());
}

void StoreNoticeText::Start() {
    Text* label = Label.Get();
    if (!label) return;
    label->text = store().Notice();
    label->gameObject().SetActive(!label->text.empty());
    store().ClearNotice();
}

void FirstTanks::Awake() { CreateMissingTanks(store(), log()); }

void ProfileTexts::Refresh() {
    for (size_t i = 0; i < Keys.size() && i < Texts.size(); ++i)
        if (Text* t = Texts[i].Get()) t->text = std::to_string(store().GetInt(Keys[i]));
}

void CreateMissingTanks(ValueStore& s, DebugLog& log) {
    const int n = SelectedVehicle(s, log);
    if (n == 0) return;
    const std::string oil = TankLevelKey(Tank::Oil, n);
    const std::string shield = TankLevelKey(Tank::Shield, n);
    if (!s.HasKey(oil))
        s.SetInt(oil, TankCapacity(n, s.GetInt(VehicleKey(n, keys::kTankAmelioration))));
    if (!s.HasKey(shield))
        s.SetInt(shield, TankCapacity(n, s.GetInt(VehicleKey(n, keys::kShieldAmelioration))));
}

}  // namespace gr
