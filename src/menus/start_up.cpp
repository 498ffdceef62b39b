/*
 * Runs the one-time store work at start and fills the store notice and the profile numbers from
 * stored values.
 */
#include "menus/start_up.hpp"

#include "keys/key_table.hpp"
#include "platform/device/device.hpp"

namespace gr {
namespace {

// Marks a device whose start-up work has run.
struct StartUpDone {
    explicit StartUpDone(Device&) {}
    bool done = false;
};

}  // namespace

void GameStartUp::Awake() {
    StartUpDone& s = device().Resident<StartUpDone>();
    if (s.done) return;
    // The flag lives with the device, not the scene, so returning to the menu does not clear the
    // mailbox again.
    s.done = true;
    const int cleared = ClearMailboxKeys(store());
    if (cleared > 0)
        log().Write("start-up: " + std::to_string(cleared) + " mailbox keys left from the last run cleared");
    CheckStoreKinds(store(), log());
}

void StoreNoticeText::Start() {
    Text* label = Label.Get();
    if (!label) return;
    // The notice is copied into the label before it is cleared; an empty one hides the label.
    label->text = store().Notice();
    label->gameObject().SetActive(!label->text.empty());
    store().ClearNotice();
}

void ProfileTexts::Refresh() {
    for (size_t i = 0; i < Keys.size() && i < Texts.size(); ++i)
        if (Text* t = Texts[i].Get()) t->text = std::to_string(store().GetInt(Keys[i]));
}

}  // namespace gr
