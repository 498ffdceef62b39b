#pragma once
// `GameplayOnlineDual`: the duel of two devices, the local duel with messages over it. This is
// the mode's seam in the race scene; the online duel fills these operations. Each device drives
// one car: car 1 on the room creator, car 2 on the other device, and only that device pays for
// the car's exits and sees its crossed-line notice. In every other mode it removes, at start, the
// race scene's online-only objects with its own component.

#include "modes/localduel/gameplay_local_dual.hpp"

namespace gr {

class GameplayOnlineDual : public Cloneable<GameplayOnlineDual, GameplayLocalDual> {
  public:
    std::string_view TypeName() const override { return "GameplayOnlineDual"; }
    std::string_view ModeName() const override { return "OnlineDual"; }
    void Fields(FieldVisitor& v) override;

    Ref<GameObject> ButtonRestartOnline, ButtonNextGame, ButtonChat, MessagesCounter,
        TemplatePlayerMessage, TemplateOpponentMessage, PanelAskForReplay, PanelWin, PanelLose,
        PanelChat;

    // The rematch: the online duel's restart, a routine that the record runs.
    virtual Routine RESTART_THE_GAME_ROUTINE() { co_return; }
    void RestartFrom(Gameplay& g) override;

    // True when this device created the room: it drives car 1.
    bool DrivesCarOne() const;
    bool ChargesShieldOnExit(int car) const override;
    bool ShowsCrossedPanel(int car) const override;

  protected:
    void RemoveOwnObjects() override;
};

}  // namespace gr
