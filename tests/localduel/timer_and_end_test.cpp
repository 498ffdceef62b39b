// The local duel's turn timer and idle turns, the replay of both cars, and leaving the duel
// (restart, quit, next track), on "Track1".

#include "duel_fixture.hpp"

namespace gr::testing {
namespace {

using DuelEnd = DuelTest;

struct IdleCase {
    int idle;          // the player whose fourth idle turn ends the duel
    int moves1;        // moves of player 1 when the duel ends
    int moves2;        // moves of player 2 when the duel ends
    const char* line;  // the result
};

class IdleTurns : public DuelTest, public ::testing::WithParamInterface<IdleCase> {
  protected:
    // Lets the turn of the player on turn run out, and the move played for it end.
    void RunOutTurn() {
        const int& idle = G().Turn == 1 ? G().NumberOfAFK1 : G().NumberOfAFK2;
        const int before = idle;
        for (int f = 0; f < 60 * 40 && idle == before; ++f) driver.Frames(1);
        ASSERT_EQ(idle, before + 1) << "the turn never ran out";
        Settle();
        driver.Frames(2);
    }
};

// Three idle turns each play the move for the player (candidate 2 from the start, then 5); the
// fourth of the idle player costs 1 move for player 1 and 2 for player 2, shows the notice and
// its closing ends the duel by move count.
TEST_P(IdleTurns, TheFourthEndsTheDuelWithItsPenalty) {
    const IdleCase c = GetParam();
    StartDuel(1);
    const Vec2 s1 = SpriteAt(1);
    for (int round = 1; round <= 3; ++round) {
        for (int n = 1; n <= 2; ++n) {
            ASSERT_EQ(G().Turn, n);
            RunOutTurn();
            EXPECT_EQ(n == 1 ? G().NumberOfAFK1 : G().NumberOfAFK2, round);
            EXPECT_EQ(MovesOf(n), round);
        }
    }
    // Candidate 2 from the start, then 5: straight on at one step a move.
    EXPECT_NEAR(MarkerOf(1, 3).x, s1.x + 3, 1e-5);
    EXPECT_NEAR(MarkerOf(1, 3).y, s1.y, 1e-5);
    if (c.idle == 2) MoveOf(1, 5);  // player 1 plays its fourth turn itself
    RunOutTurn();
    EXPECT_EQ(c.idle == 1 ? G().NumberOfAFK1 : G().NumberOfAFK2, 4);
    EXPECT_EQ(G().NumberOfMoves1, c.moves1);
    EXPECT_EQ(G().NumberOfMoves2, c.moves2);
    ASSERT_TRUE(Shown(G().PanelNoMoreAFK));
    EXPECT_EQ(OfferedCount(1) + OfferedCount(2), 0);
    EXPECT_EQ(Duel()->RunningRoutineCount("StartChrono"), 0);  // no timer runs any more
    Tap(G().PanelNoMoreAFK->FindChild("ButtonOk")->Path());
    EXPECT_EQ(G().FinishTheGamePlayed, 1);
    EXPECT_EQ(LogCount(c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(ByPlayer, IdleTurns,
                         ::testing::Values(IdleCase{1, 4, 3, "Le joueur 2 gagne !"},
                                           IdleCase{2, 4, 5, "Le joueur 1 gagne !"}));

TEST_F(DuelEnd, TheMenuHoldsTheTurnTimer) {
    StartDuel(1);
    driver.Seconds(25);
    Tap("ButtonMenu");
    driver.Seconds(120);
    Tap("ButtonResume");
    driver.Seconds(4);
    EXPECT_EQ(G().NumberOfAFK1, 0);
    EXPECT_NEAR(G().ImageTimeCounter->fillAmount, 1.0f / 30.0f, 0.01f);
    driver.Seconds(1.5);
    EXPECT_EQ(G().NumberOfAFK1, 1);
    // The timer shows the colour of the player on turn.
    for (int f = 0; f < 600 && Duel()->RunningRoutineCount("PLAY_1") > 0; ++f) driver.Frames(1);
    EXPECT_EQ(G().Turn, 2);
    const Color c = G().ImageTimeCounter->color;
    EXPECT_FLOAT_EQ(c.r, G().ColorPlayer2.r);
    EXPECT_FLOAT_EQ(c.b, G().ColorPlayer2.b);
}

TEST_F(DuelEnd, ReplayWaitsForTheEndAndFollowsOneCarRoundByRound) {
    StartDuel(1);
    // Refused while the duel runs: the notice, zoom and drag off.
    Tap("ButtonMenu");
    Tap("ButtonReplay");
    EXPECT_TRUE(Shown(G().PanelRaceNotFinished));
    EXPECT_FALSE(Shown(G().Menu));
    EXPECT_EQ(G().ReplayPlaying, 0);
    EXPECT_EQ(Cam().ZoomIsActived, 0);
    Tap(G().PanelRaceNotFinished->FindChild("ButtonOk")->Path());
    EXPECT_EQ(Cam().ZoomIsActived, 1);

    // Player 1 goes off the track and back once: two moves that leave no marker.
    RaceBoth(1, 1, 1);
    ASSERT_EQ(G().FinishTheGamePlayed, 1);
    const int m1 = G().NumberOfMoves1, m2 = G().NumberOfMoves2;
    const int markers1 = G().Round1, markers2 = G().Round2;
    ASSERT_EQ(m1 - markers1, 2);
    ASSERT_EQ(m2 - markers2, 0);
    Tap(G().PanelVictory2->FindChild("ButtonOk")->Path());
    ASSERT_TRUE(Shown(G().PanelEndOfRace));
    Tap("ButtonReplay");
    EXPECT_EQ(G().ReplayPlaying, 1);
    EXPECT_EQ(Cam().ReplayPlaying, 1);
    EXPECT_EQ(G().RoundsOfPenalty, 2);
    EXPECT_EQ(G().RoundsOfPenalty2, 0);
    EXPECT_EQ(G().BestDriver, 2);
    // Back at the start, the trails reduced to it.
    EXPECT_NEAR(G().Player1->position().x, MarkerOf(1, 0).x, 1e-5);
    EXPECT_EQ(G().LinePlayer2->positionCount(), 1);

    // Round by round: car 2 drives from round 1, car 1 waits two rounds; the camera follows
    // car 2 while car 1 waits, as the follow table says.
    int last_round = 0;
    for (int f = 0; f < 60 * 90 && G().ReplayPlaying == 1; ++f) {
        driver.Frames(1);
        if (G().RoundOfReplay != last_round) {
            last_round = G().RoundOfReplay;
            if (last_round <= 2) {
                EXPECT_EQ(G().DriverToFocus, 2) << last_round;
            }
        }
        if (G().DriverToFocus != 0) {
            const ObjectRef& car = G().DriverToFocus == 1 ? G().Player1 : G().Player2;
            // The target is set in the frame's update, the car moves at its end.
            EXPECT_NEAR(G().DestinationCamera1->position().x, car->position().x, 0.2);
        }
    }
    EXPECT_EQ(G().ReplayPlaying, 0);
    // Each car reaches its last marker in the round of its move count; one round more ends.
    EXPECT_EQ(G().RoundOfReplay, std::max(m1, m2) + 1);
    EXPECT_GE(LogCount("Test 6"), 2);
    for (int n = 1; n <= 2; ++n) {
        const Vec2 last = MarkerOf(n, RoundOf(n));
        const Vec3 at = (n == 1 ? G().Player1 : G().Player2)->position();
        EXPECT_NEAR(at.x, last.x, 1e-5) << n;
        EXPECT_NEAR(at.y, last.y, 1e-5) << n;
        EXPECT_FLOAT_EQ(at.z, -2.0f) << n;
        EXPECT_EQ((n == 1 ? G().LinePlayer1 : G().LinePlayer2)->positionCount(), RoundOf(n) + 1);
    }
    // The finished cars' buttons stay inert.
    G().PLAY_1_5();
    G().PLAY_2_5();
    EXPECT_EQ(G().NumberOfMoves1, m1);
    EXPECT_EQ(G().NumberOfMoves2, m2);
}

TEST_F(DuelEnd, RestartQuitAndNextTrack) {
    StartDuel(1);
    RaceBoth(1);
    ASSERT_EQ(G().FinishTheGamePlayed, 1);
    Tap(G().PanelEgality->FindChild("ButtonOk")->Path());

    // The next track is closed until it is unlocked: nothing happens.
    device.store().SetInt("RacingDayLevelsUnlocked", 1);
    Tap("ButtonNextTrack");
    driver.Frames(5);
    EXPECT_EQ(device.activeSceneName(), "Track1");
    EXPECT_EQ(LogCount("next track refused: Track2 is not open"), 1);
    // Without oil the next race is refused as a level button would.
    device.store().SetInt("RacingDayLevelsUnlocked", 2);
    device.store().SetInt("Vehicle1OilLevel", 0);
    Tap("ButtonNextTrack");
    EXPECT_TRUE(Shown(G().PanelNoMoreOilToRace));
    Tap(G().PanelNoMoreOilToRace->FindChild("ButtonOk")->Path());
    device.store().SetInt("Vehicle1OilLevel", 10);
    Tap("ButtonNextTrack");
    driver.Frames(5);
    ASSERT_EQ(device.activeSceneName(), "Track2");
    EXPECT_EQ(device.store().GetString("Gamemode"), "LocalDual");
    EXPECT_EQ(device.store().GetInt("Vehicle1OilLevel"), 10);  // the duel spends nothing
    ASSERT_NE(Duel(), nullptr);
    EXPECT_EQ(G().Round, 0);

    // Restart: the same track again, in the duel, from the start.
    Tap("ButtonFullScreen");
    MoveOf(1, 2);
    Tap("ButtonMenu");
    Tap("ButtonRestart");
    Tap(G().PanelRestart->FindChild("ButtonYes")->Path());
    driver.Frames(5);
    ASSERT_EQ(device.activeSceneName(), "Track2");
    ASSERT_NE(Duel(), nullptr);
    EXPECT_EQ(G().NumberOfMoves1, 0);
    EXPECT_TRUE(Shown(G().ButtonFullScreen));

    // Quit: back to the menu, which knows it comes from a race.
    Tap("ButtonFullScreen");
    Tap("ButtonMenu");
    Tap("ButtonQuit");
    Tap(G().PanelQuit->FindChild("ButtonYes")->Path());
    driver.Frames(5);
    EXPECT_EQ(device.activeSceneName(), "MainMenu");
    // The menu took that up: it reopened the local duel's level panel.
    EXPECT_EQ(device.store().GetInt("LastSceneWasATrack"), 0);
    EXPECT_EQ(device.store().GetString("Gamemode"), "LocalDual");
    bool levels_shown = false;
    EXPECT_FALSE(driver.Active("PanelLevels", levels_shown));
    EXPECT_TRUE(levels_shown);
}

}  // namespace
}  // namespace gr::testing
