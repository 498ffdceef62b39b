// The race's phase from the record's flags: the order in which they decide it, and the notices
// and the menu that pause the race.

#include "core/race_phase.hpp"

#include "core/touch_camera.hpp"
#include "core_fixture.hpp"

namespace gr::testing {
namespace {

using RacePhaseTest = CoreTest;

TEST_F(RacePhaseTest, FlagsDecideInOrder) {
    extra = [](Scene& s, CoreScene& c) {
        c.gameplay->PanelNoMoreAFK = s.CreateObject("PanelNoMoreAFK");
        c.gameplay->PanelNoMoreAFK->SetActive(false);
    };
    Load("Racing");
    Gameplay& g = *scene.gameplay;
    TouchCamera camera;
    struct Case {
        int round, turn, finished, replay, menu;
        bool notice;
        RacePhase phase;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, false, RacePhase::BeforeStart},
        {1, 1, 0, 0, 0, false, RacePhase::Choosing},
        {3, 3, 0, 0, 0, false, RacePhase::Moving},
        {3, 2, 0, 0, 0, false, RacePhase::Choosing},  // car 2's turn
        {3, 1, 0, 0, 1, false, RacePhase::Paused},
        {3, 3, 0, 0, 0, true, RacePhase::Paused},
        {0, 0, 0, 0, 1, false, RacePhase::Paused},   // the menu before the start
        {3, 1, 1, 0, 1, true, RacePhase::Finished},  // over beats paused
        {3, 1, 1, 1, 0, false, RacePhase::Replaying},
        {3, 1, 0, 1, 1, false, RacePhase::Replaying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PhaseName(c.phase)) + " round " + std::to_string(c.round) +
                     " turn " + std::to_string(c.turn));
        g.Round = c.round;
        g.Turn = c.turn;
        g.FinishTheGamePlayed = c.finished;
        g.ReplayPlaying = c.replay;
        camera.MenuIsDisplayed = c.menu;
        g.PanelNoMoreAFK->SetActive(c.notice);
        EXPECT_EQ(PhaseOf(g, &camera), c.phase);
    }
    // Without a camera only the notices pause the race.
    g.FinishTheGamePlayed = g.ReplayPlaying = 0;
    g.PanelNoMoreAFK->SetActive(false);
    EXPECT_EQ(PhaseOf(g, nullptr), RacePhase::Choosing);
}

}  // namespace
}  // namespace gr::testing
