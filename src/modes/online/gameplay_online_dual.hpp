#pragma once
// `GameplayOnlineDual`: the duel of two devices. This is the mode's seam in the race scene; the
// online duel fills these operations. In every other mode it removes, at start, the race
// scene's online-only objects with its own component.

#include "core/camera_follow.hpp"
#include "core/race_mode.hpp"
#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"

namespace gr {

class GameplayOnlineDual : public Cloneable<GameplayOnlineDual, RaceMode> {
  public:
    std::string_view TypeName() const override { return "GameplayOnlineDual"; }
    std::string_view ModeName() const override { return "OnlineDual"; }
    void Fields(FieldVisitor& v) override;

    Ref<TestTrack1> ScriptTestTrack1;
    Ref<TestTrack2> ScriptTestTrack2;
    Ref<TouchCamera> ScriptTouchCamera;
    Ref<CameraFollow> ScriptCameraFollow;
    Ref<GameObject> ButtonRestartOnline, ButtonNextGame, ButtonChat, MessagesCounter,
        TemplatePlayerMessage, TemplateOpponentMessage, PanelAskForReplay, PanelWin, PanelLose,
        PanelChat;

    // The rematch: the online duel's restart, a routine that the record runs.
    virtual Routine RESTART_THE_GAME_ROUTINE() { co_return; }

  protected:
    void RemoveOwnObjects() override;
};

}  // namespace gr
