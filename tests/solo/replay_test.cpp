// The replay of a finished race: every car drives to the end of its list, a second replay starts
// again from the start points, and a replay before the finish is refused.

#include "solo_fixture.hpp"

namespace gr::testing {
namespace {

using Replay = SoloTest;

TEST_F(Replay, AllFourCarsDriveToTheEndOfTheirListsTwice) {
    FreshPlayer();
    StartTrack(1);
    // One detour: two rounds that leave no position in player 1's final path.
    RaceWithDetours(1, 1);
    if (HasFatalFailure()) return;
    WaitForEnd();
    CloseEndScreens();
    Gameplay& g = G();
    const int markers1 = g.Round1;  // player 1's positions, start included
    std::vector<Vec2> final_path;
    for (int k = 0; k < markers1; ++k) final_path.push_back(MarkerAt(k));

    for (int replay = 1; replay <= 2; ++replay) {
        SCOPED_TRACE("replay " + std::to_string(replay));
        if (replay == 2) Tap("ButtonMenu");
        Tap(g.PanelEndOfRace->FindChild("ButtonReplay")->Path());
        ASSERT_EQ(g.ReplayPlaying, 1);
        EXPECT_EQ(g.RoundsOfPenalty, 2);
        EXPECT_FALSE(Shown(g.Menu));
        // From the start points, with the trails begun again and only the start markers shown
        // (the first round may already have begun, when the camera agreed with the start).
        ASSERT_LE(g.RoundOfReplay, 1);
        EXPECT_NEAR(g.Player1->position().x, final_path[0].x, 1e-5);
        for (Ref<LineRenderer>* l :
             {&g.LinePlayer1, &g.LinePlayer3, &g.LinePlayer4, &g.LinePlayer5})
            EXPECT_LE((*l)->positionCount(), g.RoundOfReplay + 1);
        EXPECT_TRUE(Shown(g.Player3Pos[0]));
        EXPECT_FALSE(Shown(g.Player3Pos[2]));
        EXPECT_FALSE(Shown(g.Player1Pos[1]));
        // A tap on a candidate moves nothing while the replay runs.
        const int round = g.Round;
        g.PLAY_1_5();
        EXPECT_EQ(g.Round, round);

        // Player 1 waits its penalty rounds while the computer cars already move.
        for (int f = 0; f < 600 && g.RoundOfReplay < 1; ++f) driver.Frames(1);
        driver.Seconds(1.5);
        EXPECT_GE(g.RoundOfReplay, 2);
        EXPECT_NEAR(g.Player1->position().x, final_path[0].x, 1e-5);
        EXPECT_NE(g.Player3->position().x, g.Player3Coordinates[0].x);

        for (int f = 0; f < 60 * 120 && g.ReplayPlaying == 1; ++f) driver.Frames(1);
        ASSERT_EQ(g.ReplayPlaying, 0);
        EXPECT_NEAR(g.Player1->position().x, final_path.back().x, 1e-5);
        EXPECT_NEAR(g.Player1->position().y, final_path.back().y, 1e-5);
        EXPECT_EQ(g.LinePlayer1->positionCount(), markers1);
        const std::vector<Vec3>* lists[] = {&g.Player3Coordinates, &g.Player4Coordinates,
                                            &g.Player5Coordinates};
        const ObjectRef* cars[] = {&g.Player3, &g.Player4, &g.Player5};
        const std::vector<ObjectRef>* markers[] = {&g.Player3Pos, &g.Player4Pos, &g.Player5Pos};
        const Ref<LineRenderer>* lines[] = {&g.LinePlayer3, &g.LinePlayer4, &g.LinePlayer5};
        for (int c = 0; c < 3; ++c) {
            const Vec3 last = lists[c]->back();
            EXPECT_EQ((*cars[c])->position().x, last.x) << "car " << c + 3;
            EXPECT_EQ((*cars[c])->position().y, last.y) << "car " << c + 3;
            // Every marker of the whole list exists and is shown, also those the race did not
            // reach.
            for (size_t k = 0; k < lists[c]->size(); ++k) {
                ASSERT_LT(k, markers[c]->size());
                EXPECT_TRUE(Shown((*markers[c])[k])) << "car " << c + 3 << " marker " << k;
            }
            EXPECT_EQ((*lines[c])->positionCount(), static_cast<int>(lists[c]->size()));
        }
    }
}

TEST_F(Replay, BeforeTheFinishItIsRefused) {
    FreshPlayer();
    StartTrack(1);
    Move(2);
    Tap("ButtonMenu");
    Tap(G().PanelMenu->FindChild("ButtonReplay")->Path());
    EXPECT_EQ(G().ReplayPlaying, 0);
    EXPECT_TRUE(Shown(G().PanelRaceNotFinished));
    EXPECT_FALSE(Shown(G().Menu));
    EXPECT_EQ(Cam().ZoomIsActived, 0);
    EXPECT_EQ(Cam().DeplacementIsActived, 0);
}

}  // namespace
}  // namespace gr::testing
