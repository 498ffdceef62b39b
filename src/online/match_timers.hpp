#pragma once
// The two scene components that keep an online match moving: `OnlineMessagesSender` runs the
// controller's message pump every frame while "Gamemode" is "OnlineDual", and
// `TimerBeforeCancelling` abandons a stuck room (no initialization accepted 10 s after the room
// set-up) or a stuck search (not connected 20 s after it started) and searches again. Both sit
// on the menu's "Scripts" and on every race scene's "TrackTemplate/Scripts"; their routines end
// with their scene.

#include "platform/scene/component.hpp"

namespace gr {

class OnlineMessagesSender : public Cloneable<OnlineMessagesSender> {
  public:
    std::string_view TypeName() const override { return "OnlineMessagesSender"; }
    // Leaves the room, or ends the search (a control of the scene calls it).
    void CancelNextGame();

  protected:
    void Update() override;
};

class TimerBeforeCancelling : public Cloneable<TimerBeforeCancelling> {
  public:
    std::string_view TypeName() const override { return "TimerBeforeCancelling"; }
    void Fields(FieldVisitor& v) override;

    int Rebooting = 0;       // restart timers now waiting on this component
    bool HasReboot = false;  // a restart timer started here (never cleared)

    // The join timer, begun at every room set-up.
    void StartTimer();
    // The restart timer, begun at every search start.
    void StartReboot();

    Routine WaitForSeveralSeconds(int seconds);
    Routine WaitForSeveralSecondsBeforeReboot(int seconds);
};

}  // namespace gr
