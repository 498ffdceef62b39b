/*
 * Drives the controller from the scene: one component pumps it each frame, the other gives up on a
 * stalled room or search. Both timers set kMustStartMatchmaking before they call LeaveRoom,
 * because the controller reads that key to turn the leave into a new search.
 */
#include "online/match_timers.hpp"

#include "keys/key_table.hpp"
#include "online/multiplayer_controller.hpp"
#include "platform/device/device.hpp"

namespace gr {

namespace {
constexpr int kJoinSeconds = 10;
constexpr int kRestartSeconds = 20;
}  // namespace

void OnlineMessagesSender::Update() {
    if (store().GetString(keys::kGamemode) == "OnlineDual")
        MultiplayerController::Instance(device()).Pump();
}

void OnlineMessagesSender::CancelNextGame() {
    MultiplayerController::Instance(device()).LeaveRoom();
}

void TimerBeforeCancelling::Fields(FieldVisitor& v) {
    v("Rebooting", Rebooting);
    v("HasReboot", HasReboot);
}

void TimerBeforeCancelling::StartTimer() {
    StartRoutine(WaitForSeveralSeconds(kJoinSeconds), "WaitForSeveralSeconds");
}

void TimerBeforeCancelling::StartReboot() {
    StartRoutine(WaitForSeveralSecondsBeforeReboot(kRestartSeconds),
                 "WaitForSeveralSecondsBeforeReboot");
}

Routine TimerBeforeCancelling::WaitForSeveralSeconds(int seconds) {
    co_await WaitSeconds{static_cast<float>(seconds)};
    MultiplayerController& mc = MultiplayerController::Instance(device());
    if (!mc.RoomJoined) {
        store().SetInt(keys::kMustStartMatchmaking, 1);
        mc.LeaveRoom();
    }
}

Routine TimerBeforeCancelling::WaitForSeveralSecondsBeforeReboot(int seconds) {
    Rebooting += 1;
    HasReboot = true;
    co_await WaitSeconds{static_cast<float>(seconds)};
    MultiplayerController& mc = MultiplayerController::Instance(device());
    // Only the last waiting timer may act. With searches begun at 0 s and 8 s, the first wakes at
    // 20 s, sees 2 and just counts down; the second wakes at 28 s, sees 1 and restarts.
    if (mc.MatchmakingStarted && Rebooting == 1) {
        store().SetInt(keys::kMustStartMatchmaking, 1);
        mc.LeaveRoom();
    }
    Rebooting -= 1;
}

}  // namespace gr
