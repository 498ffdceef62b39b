#pragma once
// The operations of a race mode that the race-scene record's dispatcher reaches. Each race
// scene holds all four mode scripts; only the one named by the stored "Gamemode" acts, and the
// others remove themselves when the scene starts. A mode overrides what it has; what it does
// not override does nothing.

#include <string_view>

#include "platform/scene/component.hpp"

namespace gr {

class Gameplay;

class RaceMode : public Component {
  public:
    // The value of "Gamemode" that selects this mode ("Racing", "Tutorial", ...).
    virtual std::string_view ModeName() const = 0;

    Ref<Gameplay> ScriptGameplay;  // the scene's race-scene record

    void Fields(FieldVisitor& v) override { v("ScriptGameplay", ScriptGameplay); }

    virtual void UpdateButton() {}
    virtual void START_THE_GAME() {}
    virtual Routine PLAY_1() { co_return; }
    virtual Routine PLAY_2() { co_return; }
    // The candidate-point handlers PLAY_1_1 .. PLAY_1_9 and PLAY_2_1 .. PLAY_2_9, by point.
    virtual void PLAY_1_(int /*k*/) {}
    virtual void PLAY_2_(int /*k*/) {}
    virtual void BackToPosition1(int /*index*/) {}
    virtual void BackToPosition2(int /*index*/) {}
    virtual void MOVE_CAMERA_LEFT_1() {}
    virtual void MOVE_CAMERA_RIGHT_1() {}
    virtual void MOVE_CAMERA_LEFT_2() {}
    virtual void MOVE_CAMERA_RIGHT_2() {}
    virtual void DISPLAY_MENU() {}
    virtual void DISPLAY_RESTART() {}
    virtual void HIDE_RESTART() {}
    virtual void RESTART_THE_GAME() {}
    virtual void DISPLAY_QUIT() {}
    virtual void DISPLAY_CHAT() {}
    virtual void HIDE_QUIT() {}
    virtual void QUIT_THE_GAME() {}
    virtual void LOAD_GARAGE() {}
    virtual void DISPLAY_OPTIONS() {}
    virtual void HIDE_OPTIONS() {}
    virtual void HIDE_NO_MORE_OIL_TO_RACE() {}
    virtual void HIDE_NO_MORE_SHIELD_TO_RACE() {}
    virtual void HIDE_LINE_CROSSED() {}
    virtual void HIDE_NO_MORE_POSITIONS() {}
    virtual void HIDE_NO_MORE_SHIELD() {}
    virtual void HIDE_PLAYER_1_IS_WAITING() {}
    virtual void HIDE_RACE_NOT_FINISHED() {}
    virtual void HIDE_NO_MORE_AFK() {}
    virtual void HIDE_PANELS_FINISH_THE_GAME() {}
    virtual void HIDE_GIANT_MEDALS() {}
    virtual void HIDE_END_SCREEN() {}
    virtual void NEXT_TRACK() {}
    virtual void CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA() {}
    virtual void CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() {}
    virtual void REPLAY_OF_THE_RACE() {}

    // True when this mode is the one the store names.
    bool IsActiveMode() const;

    // --- Hooks: what the record, the back-to-position markers and the track triggers ask of
    // --- the mode. Each mode answers for itself; nothing below the modes knows one by name.
    // Whether an exit of car n (1 or 2) from the track costs a shield unit on this device.
    virtual bool ChargesShieldOnExit(int /*car*/) const { return false; }
    // Whether an overshoot of car n across both finish lines shows the crossed-line notice on
    // this device.
    virtual bool ShowsCrossedPanel(int /*car*/) const { return true; }
    // A tap on car n's back-to-position button of position `index`, once the marker has
    // accepted it: by default the record's back to position of that car.
    virtual void BackToPositionTapped(Gameplay& g, int car, int index);
    // The record's restart handler: by default this mode's restart, run at once.
    virtual void RestartFrom(Gameplay& /*g*/) { RESTART_THE_GAME(); }

  protected:
    // At start: the mode named by "Gamemode" sets its race up; every other mode removes what
    // belongs to it alone and then its own component.
    void Start() override;
    virtual void SetUp() {}
    virtual void RemoveOwnObjects() {}
};

}  // namespace gr
