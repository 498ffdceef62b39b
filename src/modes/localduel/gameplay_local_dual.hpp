#pragma once
// `GameplayLocalDual`: two players taking turns with cars 1 and 2 on one device, on the shared
// turn engine. The engine drives either car (move rule, arrival and move-segment box, back to
// position, trails, timer, menu, replay of one car); this mode adds the hand-over of the turn,
// the ten-move rule once player 1 has finished, the idle turns of whoever is on turn, the result
// by move count and the replay of both cars. It keeps no race state of its own: everything lives
// in the race-scene record `Gameplay`. On one device both cars are free to leave the track, and
// every notice shows. The online duel derives from it.
//
// One move, frame by frame: the candidate tap hands `Turn` to the other player at once and runs
// the turn routine's first step (timer restarted, move counted, new marker at index RoundN, the
// other player's round index advanced); the routine waits for the car's arrival (which lays the
// move-segment box) and one end of frame, then offers the other player's move. When the other
// player has already finished, the same player plays on: the routine lets the track triggers
// report on the segment before it reads the finish flags again.

#include "modes/turn/turn_engine.hpp"

namespace gr {

class GameplayLocalDual : public Cloneable<GameplayLocalDual, TurnEngine> {
  public:
    GameplayLocalDual();
    std::string_view TypeName() const override { return "GameplayLocalDual"; }
    std::string_view ModeName() const override { return "LocalDual"; }

    // The turn-state refresh: candidates, back-to-position markers, covers, gauge, camera, the
    // browsing arrows of an out car and the ten-move notice.
    void UpdateButton() override;
    void START_THE_GAME() override;
    Routine PLAY_1() override;
    Routine PLAY_2() override;

    // --- Menu and panels ---
    void HidePanels() override;
    void DISPLAY_MENU() override;
    void HIDE_LINE_CROSSED() override;
    void HIDE_PLAYER_1_IS_WAITING() override;
    void NEXT_TRACK() override;
    void CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() override;

    // --- Replay ---
    void REPLAY_OF_THE_RACE() override;
    virtual Routine ReplayOfTheRace();

    // Player 1 has finished and player 2 is more than ten moves behind: the duel waits for the
    // notice to be closed.
    bool TenMovesBehind();
    static constexpr int kMovesBehind = 10;

  protected:
    void SetUp() override;
    void Update() override;
    void OnApplicationQuit() override {}

    // A move of car n: its whole turn routine.
    Routine MoveOf(int n);
    // The hand-over after car n's move or return: the other player's next move, or car n's
    // own when the other has finished.
    virtual void HandOver(HumanCar& car);

    bool MoveAllowed(int n, int k) override;
    int TurnWhileMoving(int n) override { return 3 - n; }
    int TestedSegmentEnd(const HumanCar& car) override;
    int TimedCar() override;
    int IdlePenalty(int n) override { return n == 2 ? 2 : 1; }
    void BackTurnCounted(HumanCar& car) override;
    void BackTurnEnds(HumanCar& car) override;
    void ShowEndPanels() override;
    // The frame loop ends the race once this holds: both cars have finished.
    virtual bool ResultSettled();
    // While true every candidate stays hidden besides the duel's own blocking cases.
    virtual bool MatchClosed() { return false; }
    // The refresh shows the ten-move notice and stops zoom and drag while this holds.
    virtual bool WaitsForPlayerOne() { return TenMovesBehind(); }

    // The gauge squares of the selected tank, lit by its stored level.
    void LightGauge();
    // The blocking step of the frame: every candidate hidden once the duel is blocked or over.
    void BlockCandidates();
    // The notices whose closing ends the duel, shown again while their case holds.
    void ShowBlockingNotices();

  private:
    HumanCar Other(const HumanCar& car);
};

}  // namespace gr
