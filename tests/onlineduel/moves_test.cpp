// The online duel's start and moves on one device, with the inbox written and the outbox read
// directly: own moves and back steps are posted, the opponent's are applied and never posted
// back, and the opponent's car moves only by its messages on its own turn.

#include "online_fixture.hpp"

namespace gr::testing {
namespace {

using OnlineMoves = OnlineTest;

TEST_F(OnlineMoves, TheCreatorPostsItsMovesAndAppliesTheOpponentsWithoutPostingThemBack) {
    FreshOnline(true);
    LoadTrack(1);
    ASSERT_NE(Online(), nullptr);
    EXPECT_FALSE(Shown(G().Pseudo1));
    EXPECT_FALSE(Shown(G().Pseudo2));

    Tap("ButtonFullScreen");
    EXPECT_EQ(Out("SendMyReadyToPlay"), 1);
    EXPECT_FALSE(Shown(G().Pseudo1));
    EXPECT_FALSE(Shown(G().Pseudo2));
    EXPECT_EQ(G().Turn, 1);

    // The opponent's car is driven from the other device only.
    G().PLAY_2_2();
    EXPECT_EQ(G().NumberOfMoves2, 0);
    EXPECT_GE(LogCount("move refused: car 2 is driven on the other device"), 1);

    // An opponent move that comes before its turn waits in the inbox.
    S().SetInt("ReceivePlay", 3);
    driver.Frames(2);
    EXPECT_TRUE(S().HasKey("ReceivePlay"));
    EXPECT_EQ(G().NumberOfMoves2, 0);

    TapOf(1, 2);
    EXPECT_EQ(Out("SendPlay"), 2);
    EXPECT_TRUE(Shown(G().Pseudo2));
    S().DeleteKey("SendPlay");
    Settle();
    driver.Frames(2);
    Settle();
    // Applied once player 1's move is over, as car 2's candidate 3, and not posted back.
    EXPECT_FALSE(S().HasKey("ReceivePlay"));
    EXPECT_EQ(G().NumberOfMoves2, 1);
    EXPECT_FALSE(S().HasKey("SendPlay"));
    EXPECT_FALSE(Shown(G().Pseudo2));
    EXPECT_FALSE(Online()->PlayInstruction);
    EXPECT_EQ(G().Turn, 1);
    EXPECT_EQ(G().Round, 2);
}

TEST_F(OnlineMoves, TheOtherDeviceDrivesCarTwoAndShowsTheCreatorsLabelWhileWaiting) {
    FreshOnline(false);
    LoadTrack(1);
    // The opponent's ready came first: the race starts on it, with no ready posted.
    S().SetInt("OpponentReadyToPlay", 1);
    driver.Frames(1);
    EXPECT_FALSE(S().HasKey("OpponentReadyToPlay"));
    EXPECT_FALSE(S().HasKey("SendMyReadyToPlay"));
    EXPECT_TRUE(Online()->isGameStarted);
    EXPECT_TRUE(Shown(G().Pseudo1));

    // Own car 2 cannot move on player 1's turn; player 1 cannot be tapped here at all.
    G().PLAY_1_2();
    EXPECT_EQ(G().NumberOfMoves1, 0);
    S().SetInt("ReceivePlay", 2);
    driver.Frames(1);
    EXPECT_EQ(G().NumberOfMoves1, 1);
    EXPECT_FALSE(Shown(G().Pseudo1));
    Settle();
    EXPECT_EQ(G().Turn, 2);
    TapOf(2, 1);
    EXPECT_EQ(Out("SendPlay"), 1);
    EXPECT_TRUE(Shown(G().Pseudo1));
}

// A move and the ready that arrive together while the start overlay is shown: the race starts
// this frame and the move is applied the next.
TEST_F(OnlineMoves, AMoveWaitsForTheStartThatTheReadyBrings) {
    FreshOnline(false);
    LoadTrack(1);
    S().SetInt("ReceivePlay", 5);  // out of range for a first move, but kept while not started
    driver.Frames(3);
    EXPECT_TRUE(S().HasKey("ReceivePlay"));
    S().SetInt("ReceivePlay", 2);
    S().SetInt("OpponentReadyToPlay", 1);
    driver.Frames(1);
    EXPECT_TRUE(Online()->isGameStarted);
    EXPECT_TRUE(S().HasKey("ReceivePlay"));
    EXPECT_EQ(G().NumberOfMoves1, 0);
    driver.Frames(1);
    EXPECT_FALSE(S().HasKey("ReceivePlay"));
    EXPECT_EQ(G().NumberOfMoves1, 1);
}

}  // namespace
}  // namespace gr::testing
