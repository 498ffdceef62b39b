// The online turn timer on "Track1": the own player's time-out plays and posts the move, the
// menu does not hold the clock, and the opponent gets ten seconds past its turn before it is
// taken for gone, unless its move comes within them.

#include "online_fixture.hpp"

namespace gr::testing {
namespace {

using OnlineTimer = OnlineTest;

TEST_F(OnlineTimer, TheOwnTimeOutIsPlayedAndPostedEvenWithTheMenuOpen) {
    StartAsCreator();
    S().DeleteKey("SendMyReadyToPlay");
    driver.Seconds(25);
    G().DISPLAY_MENU();
    ASSERT_TRUE(Shown(G().Menu));
    driver.Seconds(6);
    EXPECT_EQ(G().NumberOfAFK1, 1);
    EXPECT_EQ(Out("SendPlay"), 2);
    EXPECT_TRUE(Shown(G().Pseudo2));
}

TEST_F(OnlineTimer, ASilentOpponentIsTakenForGoneAfterItsGrace) {
    FreshOnline(false);
    LoadTrack(1);
    S().SetInt("OpponentReadyToPlay", 1);
    driver.Frames(1);
    ASSERT_EQ(G().Turn, 1);  // the creator's turn: the opponent's here
    driver.Seconds(35);
    EXPECT_FALSE(S().HasKey("OpponentLeftTheMatch"));
    EXPECT_EQ(G().NumberOfAFK1, 0);  // the opponent's idle turns are not counted here
    driver.Seconds(6);
    EXPECT_EQ(LogCount("L'adversaire s'est déconnecté"), 1);
    EXPECT_EQ(S().GetInt("OpponentLeftTheMatch"), 1);
    EXPECT_EQ(S().GetInt("MustLeaveRoom"), 1);
    // The departure closes the race: the clock stops, the menu opens on its end page.
    driver.Frames(2);
    EXPECT_EQ(Online()->ParticipantLeft, 1);
    EXPECT_EQ(Online()->RunningRoutineCount("StartChrono"), 0);
    EXPECT_TRUE(Shown(G().PanelEndOfRace));
    EXPECT_FALSE(Shown(G().SpritePlayer1));
    EXPECT_TRUE(Shown(G().SpritePlayer2));
    EXPECT_EQ(OfferedCount(2), 0);
    driver.Seconds(60);
    EXPECT_EQ(LogCount("L'adversaire s'est déconnecté"), 1);
}

// On the player-2 device the opponent's move does not change `Round`: it is the timer's restart
// that ends the grace.
TEST_F(OnlineTimer, AMoveWithinTheGraceGivesNoVerdict) {
    FreshOnline(false);
    LoadTrack(1);
    S().SetInt("OpponentReadyToPlay", 1);
    driver.Frames(1);
    driver.Seconds(35);
    S().SetInt("ReceivePlay", 2);
    driver.Frames(1);
    Settle();
    driver.Seconds(10);
    EXPECT_FALSE(S().HasKey("OpponentLeftTheMatch"));
    EXPECT_FALSE(S().HasKey("MustLeaveRoom"));
    EXPECT_EQ(G().NumberOfMoves1, 1);
}

TEST_F(OnlineTimer, NextGameAndQuitLeaveTheRoom) {
    StartAsCreator();
    G().NEXT_TRACK();
    EXPECT_EQ(Out("MustLeaveRoom"), 1);
    EXPECT_EQ(Out("MustStartMatchmaking"), 1);
    EXPECT_TRUE(Shown(G().LoadingScreen));
    S().DeleteKey("MustLeaveRoom");
    G().QUIT_THE_GAME();
    EXPECT_EQ(Out("MustLeaveRoom"), 1);
    EXPECT_EQ(Out("LastSceneWasATrack"), 1);
    driver.Frames(3);
    EXPECT_EQ(device.activeScene()->name(), "MainMenu");
}

// A rematch asked alone: after 12 s the device gives up and looks for another player.
TEST_F(OnlineTimer, ARematchNotAnsweredTurnsIntoANewSearch) {
    StartAsCreator();
    G().RESTART_THE_GAME();
    EXPECT_EQ(Out("MustRestartMatchmaking"), 1);
    EXPECT_EQ(Out("SendRestartMatchmaking"), 1);
    EXPECT_TRUE(Shown(G().LoadingScreen));
    driver.Seconds(12.5);
    EXPECT_EQ(Out("MustLeaveRoom"), 1);
    EXPECT_EQ(Out("MustStartMatchmaking"), 1);
    EXPECT_FALSE(Online()->ButtonRestartOnline->GetComponent<Button>()->interactable);
    // With the opponent gone, a rematch is a new search at once.
    S().DeleteKey("MustLeaveRoom");
    S().SetInt("OpponentLeftTheMatch", 1);
    G().RESTART_THE_GAME();
    EXPECT_EQ(Out("MustLeaveRoom"), 1);
}

}  // namespace
}  // namespace gr::testing
