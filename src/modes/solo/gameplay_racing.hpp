#pragma once
// `GameplayRacing`: the solo race of player 1 against the computer cars 3, 4 and 5, on the shared
// turn engine: the engine drives car 1; this mode adds the computer cars, the turn routine of a
// solo move, the start, the end of race with its rewards, the next track and the replay of all
// four cars. It keeps no race state of its own: rounds, turn, counters, flags, positions and
// markers all live in the race-scene record `Gameplay`. Every operation is virtual and every
// routine is started by its name through the component's routine table, so that a derived mode
// (the tutorial) changes one step by overriding it, or by mapping a routine name again, without
// copying the rest.
//
// One move, frame by frame: the candidate tap runs the turn routine's first step in the frame of
// the tap (new marker, move counted, computer cars stepped, `Turn` back to 1, turn timer
// restarted); the routine then waits for the car's arrival ("IsMovementFinished1", which lays
// the move-segment box), then for three ends of frame, and only then shows the next candidate
// buttons, or the faces of the back-to-position markers when the car has left the track.

#include <string>
#include <vector>

#include "modes/turn/turn_engine.hpp"

namespace gr {

class LineRenderer;

class GameplayRacing : public Cloneable<GameplayRacing, TurnEngine> {
  public:
    GameplayRacing();
    std::string_view TypeName() const override { return "GameplayRacing"; }
    std::string_view ModeName() const override { return "Racing"; }

    // --- Trails and headings of the computer cars ---
    virtual void UpdateLine3();
    virtual void UpdateLine4();
    virtual void UpdateLine5();
    virtual void UpdateRotation3();
    virtual void UpdateRotation4();
    virtual void UpdateRotation5();

    // --- Turn loop ---
    void UpdateButton() override;
    void START_THE_GAME() override;
    Routine PLAY_1() override;
    // The computer cars' step: each car with points left takes its next one (`Round3`).
    virtual void StepComputerCars();

    // --- Routines, started by name ---
    virtual Routine IsMovementFinished3();
    virtual Routine Finish3();
    virtual Routine Finish4();
    virtual Routine Finish5();

    // --- End of race ---
    void NEXT_TRACK() override;

    // --- Marker arrays ---
    virtual void ResizePlayer3Array();
    virtual void ResizePlayer4Array();
    virtual void ResizePlayer5Array();

    // --- Replay ---
    void REPLAY_OF_THE_RACE() override;
    virtual Routine ReplayOfTheRace();
    virtual Routine ReplayOfPlayer3Race();
    virtual Routine ReplayOfPlayer4Race();
    virtual Routine ReplayOfPlayer5Race();

    // An exit of car 1 costs a shield unit.
    bool ChargesShieldOnExit(int car) const override { return car == 1; }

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

    // The turn routine's first step (steps 1 to 15) and its last step, after arrival and three
    // ends of frame.
    virtual void TurnFirstStep();
    virtual void TurnLastStep();

    // Back to position: the computer cars step with car 1's turn.
    void BackTurnCounted(HumanCar& car) override;
    void BackTurnEnds(HumanCar& car) override;

    // The end of race's steps.
    void AwardMedal() override;
    void RecordBestMedal() override;
    void UnlockNextLevel(int best) override;
    void ShowEndPanels() override;
    void GrantRewards() override;
    // Within GrantRewards, before the save: a finished race is recorded in the store.
    virtual void RecordFinishedRace();

    // The common end of a move and of a back-to-position: player 1's turn again, the next
    // round, car 1's trail redrawn, its next marker index, and the turn timer restarted.
    void NextRound(Gameplay& g);

  private:
    struct ComputerCar;
    ComputerCar Car(int n);
    void StepComputerCar(int n);
    Routine FinishOf(int n);
    void ComputerLineOf(int n);
    void ComputerRotationOf(int n);
    Routine ReplayOfComputerCar(int n);
};

}  // namespace gr
