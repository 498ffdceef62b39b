#pragma once
// `GameplayRacing`: the solo race of player 1 against the computer cars 3, 4 and 5. It keeps no
// race state of its own: rounds, turn, counters, flags, positions and markers all live in the
// race-scene record `Gameplay`. Every operation is virtual and every routine is started by its
// name through the component's routine table, so that a derived mode (the tutorial) changes one
// step by overriding it, or by mapping a routine name again, without copying the rest.
//
// One move, frame by frame: the candidate tap runs the turn routine's first step in the frame of
// the tap (new marker, move counted, computer cars stepped, `Turn` back to 1, turn timer
// restarted); the routine then waits for the car's arrival ("IsMovementFinished1", which lays
// the move-segment box), then for three ends of frame, and only then shows the next candidate
// buttons, or the faces of the back-to-position markers when the car has left the track.

#include <string>
#include <vector>

#include "core/race_mode.hpp"

namespace gr {

class TestTrack1;
class TouchCamera;
class CameraFollow;
class LineRenderer;

class GameplayRacing : public Cloneable<GameplayRacing, RaceMode> {
  public:
    GameplayRacing();
    std::string_view TypeName() const override { return "GameplayRacing"; }
    std::string_view ModeName() const override { return "Racing"; }
    void Fields(FieldVisitor& v) override;

    // Scene references besides `ScriptGameplay`.
    Ref<TestTrack1> ScriptTestTrack1;      // car 1's track trigger and its flags
    Ref<TouchCamera> ScriptTouchCamera;    // the touch camera and its camera flags
    Ref<CameraFollow> ScriptCameraFollow;  // the follow camera
    int i = 0;                             // loop counter of the resize operations

    // Seconds a turn lasts before an idle turn is counted.
    static constexpr float kTurnSeconds = 30.0f;
    // Speed of every car towards its destination, units per second.
    static constexpr float kCarSpeed = 5.0f;
    // Depths of the position markers, trail points and replayed cars.
    static constexpr float kMarkerZ = -1.5f;
    static constexpr float kTrailZ = -1.4f;
    static constexpr float kReplayZ = -2.0f;

    // --- Trails and headings ---
    virtual void UpdateLine1();
    virtual void UpdateLine3();
    virtual void UpdateLine4();
    virtual void UpdateLine5();
    virtual void UpdateRotation();
    virtual void UpdateRotation3();
    virtual void UpdateRotation4();
    virtual void UpdateRotation5();

    // --- Turn loop ---
    void UpdateButton() override;
    void START_THE_GAME() override;
    Routine PLAY_1() override;
    void PLAY_1_(int k) override;
    void BackToPosition1(int l) override;
    // The computer cars' step: each car with points left takes its next one (`Round3`).
    virtual void StepComputerCars();

    // --- Camera arrows (the dispatcher reaches them in the local duel only) ---
    void MOVE_CAMERA_LEFT_1() override;
    void MOVE_CAMERA_RIGHT_1() override;
    void MOVE_CAMERA_LEFT_2() override;
    void MOVE_CAMERA_RIGHT_2() override;

    // --- Routines, started by name ---
    virtual Routine IsMovementFinished1();
    virtual Routine IsMovementFinished3();
    virtual Routine IsMovementFinishedCamera();
    virtual Routine Finish3();
    virtual Routine Finish4();
    virtual Routine Finish5();
    virtual Routine StartChrono();

    // --- Menu and panels ---
    virtual void HidePanels();
    void DISPLAY_MENU() override;
    void DISPLAY_RESTART() override;
    void HIDE_RESTART() override;
    void RESTART_THE_GAME() override;
    void DISPLAY_QUIT() override;
    void HIDE_QUIT() override;
    void QUIT_THE_GAME() override;
    void LOAD_GARAGE() override;
    void DISPLAY_OPTIONS() override;
    void HIDE_OPTIONS() override;
    virtual void DISPLAY_NO_MORE_OIL_TO_RACE();
    void HIDE_NO_MORE_OIL_TO_RACE() override;
    virtual void DISPLAY_NO_MORE_SHIELD_TO_RACE();
    void HIDE_NO_MORE_SHIELD_TO_RACE() override;
    void HIDE_LINE_CROSSED() override;
    void HIDE_NO_MORE_POSITIONS() override;
    void HIDE_NO_MORE_SHIELD() override;
    void HIDE_NO_MORE_AFK() override;
    void HIDE_RACE_NOT_FINISHED() override;

    // --- End of race ---
    void HIDE_PANELS_FINISH_THE_GAME() override;
    void HIDE_GIANT_MEDALS() override;
    void HIDE_END_SCREEN() override;
    void NEXT_TRACK() override;
    virtual void FinishTheGame();

    // --- Settings ---
    virtual void Zoom();
    void CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA() override;
    void CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() override;

    // --- Marker arrays ---
    virtual void ResizePlayer1Array(int new_size, int number_of_objects);
    virtual void ResizePlayer3Array();
    virtual void ResizePlayer4Array();
    virtual void ResizePlayer5Array();
    virtual void ResizeButtonPlayer1Array(int new_size, int number_of_objects);

    // --- Replay ---
    void REPLAY_OF_THE_RACE() override;
    virtual Routine ReplayOfTheRace();
    virtual Routine ReplayOfPlayer1Race();
    virtual Routine ReplayOfPlayer3Race();
    virtual Routine ReplayOfPlayer4Race();
    virtual Routine ReplayOfPlayer5Race();

  protected:
    void SetUp() override;
    void RemoveOwnObjects() override {}
    void Update() override;
    void OnApplicationQuit() override {}

    // Steps of the set-up that a derived mode may change.
    virtual void ChooseComputerColours();
    virtual void ChooseComputerVehicles();
    virtual void ShowLevelMedal();
    // The objects of the other modes: hidden, then removed in the solo race.
    virtual void HideObjectsAtStart();
    virtual void RemovePlayer2Objects();

    // Gate of the candidate handlers: false refuses the move (logged by the caller).
    virtual bool MoveAllowed(int k);
    // The turn routine's first step (steps 1 to 15) and its last step, after arrival and three
    // ends of frame.
    virtual void TurnFirstStep();
    virtual void TurnLastStep();

    // The record, or nullptr with one debug-log line.
    Gameplay* Record();
    bool MovementCameraOn();
    // Sets the gauge squares for `CounterSelected`.
    void ShowSelectedCounter();
    // The common end of a move and of a back-to-position: player 1's turn again, the next
    // round, car 1's trail redrawn, its next marker index, and the turn timer restarted.
    void NextRound(Gameplay& g);

  private:
    struct ComputerCar;
    ComputerCar Car(int n);
    void StepComputerCar(int n);
    Routine FinishOf(int n);
    void UpdateLineOf(int n);
    void UpdateRotationOf(int n);
    Routine ReplayOfComputerCar(int n);
    // Closes one of the panels whose closing ends the race, and ends it once.
    void EndRaceFromPanel(Ref<GameObject> Gameplay::*panel);
    // Back to the end-of-race panel or the in-race menu.
    void ShowBack();
};

}  // namespace gr
