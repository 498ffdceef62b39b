/*
 * Derives the phase afresh from the record's flags on each call and stores nothing; the order of
 * the tests settles which phase wins when several hold.
 */
#include "core/race_phase.hpp"

#include "core/gameplay.hpp"
#include "core/touch_camera.hpp"

namespace gr {

RacePhase PhaseOf(const Gameplay& g, const TouchCamera* camera) {
    // Comes before the finished test, so with both flags at 1 the answer is Replaying.
    if (g.ReplayPlaying == 1) return RacePhase::Replaying;
    if (g.FinishTheGamePlayed == 1) return RacePhase::Finished;
    if (camera && camera->MenuIsDisplayed == 1) return RacePhase::Paused;
    // The notices that wait for the player before the race goes on.
    for (const ObjectRef* p :
         {&g.PanelNoMorePositions, &g.PanelNoMoreShield, &g.PanelPlayer1IsWaiting,
          &g.PanelNoMoreAFK, &g.PanelEgality, &g.PanelVictory1, &g.PanelVictory2}) {
        // An unset panel is skipped, and one under an inactive parent does not pause the race.
        const GameObject* o = p->Get();
        if (o && o->activeInHierarchy()) return RacePhase::Paused;
    }
    // Both must be 0: Round 0 with Turn 1 is already Choosing.
    if (g.Round == 0 && g.Turn == 0) return RacePhase::BeforeStart;
    if (g.Turn == 3) return RacePhase::Moving;
    return RacePhase::Choosing;
}

std::string_view PhaseName(RacePhase p) {
    switch (p) {
        case RacePhase::BeforeStart:
            return "before the start";
        case RacePhase::Choosing:
            return "choosing";
        case RacePhase::Moving:
            return "moving";
        case RacePhase::Finished:
            return "finished";
        case RacePhase::Replaying:
            return "replaying";
        case RacePhase::Paused:
            return "paused";
    }
    return "unknown";
}

}  // namespace gr
