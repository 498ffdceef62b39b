/*
 * Settles which car this device answers for and clears the online-only objects out of the race
 * scene. The ownership answers come from the stored room-creator flag, read afresh on each call,
 * so a change of the flag takes effect at once. Clearing works on the race record's objects and on
 * the references listed for the field visitor.
 */
#include "modes/online/gameplay_online_dual.hpp"

#include "core/gameplay.hpp"
#include "keys/key_table.hpp"
#include "platform/device/device.hpp"

namespace gr {

void GameplayOnlineDual::Fields(FieldVisitor& v) {
    GameplayLocalDual::Fields(v);
// The visitor receives each member's own spelling as its name, so renaming a member changes the
// name it is visited under.
#define GR_REF(name) v(#name, static_cast<RefBase&>(name))
    GR_REF(ButtonRestartOnline);
    GR_REF(ButtonNextGame);
    GR_REF(ButtonChat);
    GR_REF(MessagesCounter);
    GR_REF(TemplatePlayerMessage);
    GR_REF(TemplateOpponentMessage);
    GR_REF(PanelAskForReplay);
    GR_REF(PanelWin);
    GR_REF(PanelLose);
    GR_REF(PanelChat);
#undef GR_REF
}

void GameplayOnlineDual::RestartFrom(Gameplay& g) {
    g.StartRoutine(RESTART_THE_GAME_ROUTINE(), "RESTART_THE_GAME");
}

bool GameplayOnlineDual::DrivesCarOne() const { return store().GetInt(keys::kIsRoomCreator) == 1; }

bool GameplayOnlineDual::ChargesShieldOnExit(int car) const {
    return car == 1 ? DrivesCarOne() : !DrivesCarOne();
}

bool GameplayOnlineDual::ShowsCrossedPanel(int car) const {
    // An absent or odd room flag counts as the other device for car 2's notice, as it is read.
    const int creator = store().GetInt(keys::kIsRoomCreator);
    return car == 1 ? creator == 1 : creator == 0;
}

void GameplayOnlineDual::RemoveOwnObjects() {
    Gameplay* g = ScriptGameplay.Get();
    auto destroy = [this](GameObject* o) {
        if (o) scene().Destroy(o);
    };
    if (g) destroy(g->PanelMenu ? g->PanelMenu->FindChild("OnlineUI") : nullptr);
    if (g) destroy(g->Pseudo1.Get());
    if (g) destroy(g->Pseudo2.Get());
    destroy(ButtonNextGame.Get());
    destroy(ButtonRestartOnline.Get());
    destroy(PanelAskForReplay.Get());
    // Each level is tested before the next is reached, and a button that is not found is ignored
    // by the helper.
    if (g && g->LoadingScreen && g->LoadingScreen->GetChild(0))
        destroy(g->LoadingScreen->GetChild(0)->FindChild("ButtonBack"));
    destroy(PanelWin.Get());
    destroy(PanelLose.Get());
    destroy(ButtonChat.Get());
    destroy(PanelChat.Get());
}

}  // namespace gr
