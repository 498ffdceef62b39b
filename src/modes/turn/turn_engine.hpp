#pragma once
// `TurnEngine`: the turn engine that every race mode shares, written once for the human cars 1
// and 2. It holds the move rule and its projected point, the candidate-button refresh, the arrival
// wait that lays the move-segment box, back to position, trails and headings, the turn timer and
// its idle turns, position browsing, the in-race menu and its panels, and the replay of a human
// car. It keeps no race state of its own: everything lives in the race-scene record `Gameplay`,
// reached for one car through the view `HumanCar`.
//
// The names that the scene's scripts and the record's dispatcher use (`PLAY_1_`, `PLAY_2_`,
// `BackToPosition2`, `UpdateLine1`, "IsMovementFinished2", "StartChrono", ...) are thin entry
// points onto the shared operations, parameterised by the car. A mode adds what is its own (the
// solo race's computer cars and rewards, the duel's turn hand-over) by overriding the virtual
// steps and hooks below, and by mapping a routine name again.

#include <optional>
#include <string>
#include <vector>

#include "core/human_car.hpp"
#include "core/race_mode.hpp"

namespace gr {

class TestTrack1;
class TestTrack2;
class TouchCamera;
class CameraFollow;

class TurnEngine : public RaceMode {
  public:
    TurnEngine();
    void Fields(FieldVisitor& v) override;

    // Scene references besides `ScriptGameplay`; SetUpReferences fills what the scene left empty.
    Ref<TestTrack1> ScriptTestTrack1;      // car 1's track trigger and its flags
    Ref<TestTrack2> ScriptTestTrack2;      // car 2's track trigger and its flags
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

    // The view of human car n (1 or 2) with its trigger; nothing without a record or for
    // another car number.
    std::optional<HumanCar> Human(int n);

    // --- Entry points by car ---
    virtual void UpdateLine1();
    virtual void UpdateLine2();
    virtual void UpdateRotation();
    virtual void UpdateRotation2();
    void PLAY_1_(int k) override;
    void PLAY_2_(int k) override;
    void BackToPosition1(int l) override;
    void BackToPosition2(int l) override;
    virtual Routine IsMovementFinished1();
    virtual Routine IsMovementFinished2();
    virtual Routine StartChrono();
    virtual Routine IsMovementFinishedCamera();
    virtual void ResizePlayer1Array(int new_size, int number_of_objects);
    virtual void ResizePlayer2Array(int new_size, int number_of_objects);
    virtual void ResizeButtonPlayer1Array(int new_size, int number_of_objects);
    virtual void ResizeButtonPlayer2Array(int new_size, int number_of_objects);
    void MOVE_CAMERA_LEFT_1() override;
    void MOVE_CAMERA_RIGHT_1() override;
    void MOVE_CAMERA_LEFT_2() override;
    void MOVE_CAMERA_RIGHT_2() override;
    virtual Routine ReplayOfPlayer1Race();
    virtual Routine ReplayOfPlayer2Race();

    // --- Menu and panels ---
    virtual void HidePanels();
    void DISPLAY_MENU() override;
    // The menu opens on its end-of-race page rather than the in-race one.
    virtual bool MenuOnEndPage();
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
    // The result panels' control: the menu opened on the end-of-race page.
    void HIDE_PANELS_FINISH_THE_GAME() override;
    // The end screens' controls: the giant medal gives way to the end screen, the end screen
    // to the menu on its end-of-race page.
    void HIDE_GIANT_MEDALS() override;
    void HIDE_END_SCREEN() override;
    virtual void Zoom();
    void CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA() override;
    void CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() override;

    // --- End of race ---
    // Ends the race once: stops the turn timer, then runs the steps below in order. Each step
    // is a hook that a mode answers; the engine's own do nothing.
    virtual void FinishTheGame();

  protected:
    // The steps of FinishTheGame, in their order.
    virtual void AwardMedal() {}       // the race's result (`Score`)
    virtual void RecordBestMedal() {}  // the level's best medal, saved
    virtual void UnlockNextLevel(int /*best*/) {
    }                                // within RecordBestMedal, before the medal is written
    virtual void ShowEndPanels() {}  // the end screens
    virtual void GrantRewards() {}   // experience, coins and their saving

    // The coins of a finished race before the award: the bonus, the experience `XP`, a draw
    // and the result.
    int FinishedRaceCoins(const Gameplay& g);
    // `coins` raised by the selected vehicle's award improvement.
    int WithAward(int coins);

    // The record, or nullptr with one debug-log line.
    Gameplay* Record();
    // A second start of the same race (the start overlay and a pinch together) does nothing:
    // true, with a debug-log line, once the race has started.
    bool AlreadyStarted(const Gameplay& g);
    // The race's first round: the start overlay gone, player 1 on turn for its first move.
    void OpenFirstRound(Gameplay& g);
    // The tanks of `vehicle` allow the next race, as a level button asks: the oil left once
    // `oil_cost` is paid, and the shield, at least 1. Otherwise false, with the tank's panel.
    bool TanksAllowNextRace(int vehicle, int oil_cost);
    bool MovementCameraOn();
    // Fills the trigger, camera and follow references that the scene left empty.
    void SetUpReferences();
    // Sets the gauge squares for `CounterSelected`.
    void ShowSelectedCounter();

    // --- The move rule ---
    // The projected point 2 x M[r-1] - M[r-2] of a car with r markers placed (z 0).
    static Vec3 ProjectionOf(const HumanCar& car);
    void ShowCandidates(const HumanCar& car, int from, int to, bool on);
    // Gate of the candidate handlers: false refuses the move, with a debug-log line.
    virtual bool MoveAllowed(int n, int k);
    // True when car n moves no more: it has finished, the race is over or a replay runs.
    virtual bool MovesOver(int n);
    // A tap on car n's candidate k: the destination on the candidate and the turn routine
    // started, once MoveAllowed agrees.
    virtual void ChooseCandidate(int n, int k);
    // The value of `Turn` while car n drives to its chosen point.
    virtual int TurnWhileMoving(int /*n*/) { return 3; }
    // Starts car n's turn routine (`PLAY_1` / `PLAY_2`) on this script.
    void StartTurnRoutine(int n);
    // The first steps of a move: the follow camera released, the move counted, the anchor and
    // sprite brought together, the heading, the new marker at the destination and its
    // back-to-position button, and the trail.
    void BeginMove(HumanCar& car);
    // Lays car's marker `round` at its destination, with its back-to-position button.
    void LayMarker(HumanCar& car);
    // After arrival: the next move offered around the projected point, or, when the car is out,
    // the choice of a position to go back to.
    void OfferNextMove(HumanCar& car);
    // Puts the car's anchor and destination on the projected point and its sprite on marker r-1.
    void PlaceOnProjection(HumanCar& car);
    // The out car's choice: no candidates, the camera on its last marker on the track, dragging
    // on, and the browsed position that marker.
    void ChooseBackPosition(HumanCar& car);

    // --- Candidate-button refresh, the parts of UpdateButton by car ---
    // Shows or hides the back-to-position buttons 0 .. round-1.
    void ShowBackButtons(HumanCar& car, bool on);
    // With the movement camera off, the camera target on the car or on its projected point.
    void CameraToChoice(HumanCar& car);
    // The candidate buttons of a first or later move, and the faces of the back-to-position
    // buttons of an out car, for the car's turn.
    void RefreshCandidates(HumanCar& car);

    // --- Back to position ---
    // Car n goes back to its earlier position l: a turn of its own.
    virtual void BackToPosition(int n, int l);
    // Hooks of BackToPosition: after the car is reset on marker l (before the refresh), and once
    // its later markers are gone and its heading is set (the end of the turn).
    virtual void BackTurnCounted(HumanCar& /*car*/) {}
    virtual void BackTurnEnds(HumanCar& /*car*/) {}

    // --- Arrival and the move-segment box ---
    // Waits until car n stands on its destination, has finished or is out; then lays its box
    // over its last move (none before its first move).
    Routine ArrivalOf(int n);
    // The index of the marker that ends the move segment the box tests, or -1 for no test. The
    // engine's own: the newest marker, once the car has moved.
    virtual int TestedSegmentEnd(const HumanCar& car) { return car.round > 1 ? car.round - 1 : -1; }

    // --- Trails and headings ---
    void UpdateLineOf(int n);
    void UpdateRotationOf(int n);
    // Calls the entry point UpdateLine1 / UpdateLine2.
    void UpdateLine(int n);

    // --- Turn timer and idle turns ---
    // The car whose idle turns the timer counts.
    virtual int TimedCar() { return 1; }
    // While true the timer does not run.
    virtual bool TimerPaused();
    // The timer ran out: an idle turn of car n, and the move played for it.
    virtual void IdleTurn(int n);
    // The move played for car n at a time-out: back when out, else straight on.
    void PlayIdleMove(int n);
    // The moves that car n's idle turn past the last one allowed costs (the engine's own: none).
    virtual int IdlePenalty(int /*n*/) { return 0; }
    // Stops the turn timer and starts it again.
    void RestartTurnTimer();

    // --- Per frame ---
    // Copies the car's trigger flags into the record and drives it towards its destination.
    void DriveHumanCar(HumanCar& car, float step);

    // --- Marker arrays ---
    void ResizeMarkers(std::vector<ObjectRef>& list, int new_size, int number_of_objects);
    // Call the entry points ResizePlayer1Array / ResizePlayer2Array and
    // ResizeButtonPlayer1Array / ResizeButtonPlayer2Array of car n.
    void ResizeMarkersOf(int n, int new_size, int number_of_objects);
    void ResizeBackButtonsOf(int n, int new_size, int number_of_objects);
    // Each marker array keeps one empty last entry for the next marker.
    void KeepFreeMarkerEntry(int n);

    // --- Replay ---
    // The replay refused: the menu closed, the notice shown, zoom and drag off.
    void RefuseReplay();
    // The replay begins: the follow camera slowed (movement camera off), the menu closed, and
    // the replay flags set.
    void BeginReplay();
    // The replay is over: its flags cleared.
    void EndReplay();
    // Human car back on its start marker for the replay: its later markers hidden, its trail
    // reduced to the start, facing the neutral heading.
    void RewindHumanCar(HumanCar& car);
    // Drives human car n to its marker of this replay round, after `penalty` waiting rounds.
    Routine ReplayOfHumanCar(int n, int penalty);
    // Drives `car` to (x, y, replay depth) at `speed` units a second; true once it stands on x, y.
    static bool DriveReplayStep(GameObject* car, float x, float y, float speed, float dt,
                                bool held);
    static void FaceTowards(GameObject* sprite, GameObject* destination, Vec3 from, float dt);

    // Moves the browsed back-to-position marker of car n by `step` (one left or right), within
    // the car's markers, and the camera target onto it.
    void BrowsePositions(int n, int step);
    // Closes one of the panels whose closing ends the race, and ends it once.
    void EndRaceFromPanel(Ref<GameObject> Gameplay::*panel);
    // Back to the end-of-race panel or the in-race menu.
    void ShowBack();

    // Vehicle art: the picture of `entry` (an entry of `SpritesForCars`) on the car `white`.
    static void DressVehicle(GameObject* white, GameObject* entry);
    // Tints car's trail, picture, marker dot, repeat button and back-to-position face.
    static void TintHumanCar(HumanCar& car);
};

}  // namespace gr
