// Turns of the local duel on "Track1": the start, the alternation with its round counters and the
// move rule, taps refused out of turn, and the ten-move rule once player 1 has finished.

#include "duel_fixture.hpp"
#include "online/achievement_reporters.hpp"

namespace gr::testing {
namespace {

using DuelTurns = DuelTest;

TEST_F(DuelTurns, TurnsAlternateAndEachPlayerIsRefusedOnTheOthersTurn) {
    FreshDuel();
    LoadTrack(1);
    EXPECT_EQ(OfferedCount(1) + OfferedCount(2), 0);
    Tap("ButtonFullScreen");
    EXPECT_EQ(G().Round, 1);
    EXPECT_EQ(G().Round1, 1);
    EXPECT_EQ(G().Round2, 0);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(Offered(1, k), k <= 3) << k;
    EXPECT_EQ(OfferedCount(2), 0);
    const Vec2 s1 = SpriteAt(1), s2 = SpriteAt(2);

    // Player 2 cannot move on player 1's turn, whatever reaches the handler.
    G().PLAY_2_2();
    driver.Frames(2);
    EXPECT_EQ(G().NumberOfMoves2, 0);
    EXPECT_EQ(G().Turn, 1);

    // The tap hands the turn over at once; a second tap of player 1 is refused.
    TapOf(1, 2);
    EXPECT_EQ(G().Turn, 2);
    EXPECT_EQ(G().NumberOfMoves1, 1);
    EXPECT_EQ(G().Round2, 1);
    G().PLAY_1_5();
    EXPECT_EQ(G().NumberOfMoves1, 1);
    Settle();
    EXPECT_NEAR(SpriteAt(1).x, s1.x + 1, 1e-5);
    EXPECT_EQ(OfferedCount(1), 0);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(Offered(2, k), k <= 3) << k;
    EXPECT_NEAR(CandidatePos(2, 2).x, s2.x + 1, 1e-4);
    EXPECT_NEAR(CandidatePos(2, 2).y, s2.y, 1e-4);
    EXPECT_GE(LogCount("move refused: it is not player 2's turn"), 1);
    EXPECT_GE(LogCount("move refused: it is not player 1's turn"), 1);

    // Player 2's move closes the round; player 1 gets nine candidates around its projection.
    MoveOf(2, 2);
    EXPECT_EQ(G().Round, 2);
    EXPECT_EQ(G().Round1, 2);
    EXPECT_EQ(G().Turn, 1);
    EXPECT_EQ(OfferedCount(1), 9);
    EXPECT_EQ(OfferedCount(2), 0);
    EXPECT_NEAR(CandidatePos(1, 5).x, s1.x + 2, 1e-4);
    EXPECT_NEAR(CandidatePos(1, 5).y, s1.y, 1e-4);
    // The car stays on its newest marker while its candidates ride on the projected point.
    EXPECT_NEAR(SpriteAt(1).x, s1.x + 1, 1e-5);

    MoveOf(1, 5);
    MoveOf(2, 5);
    EXPECT_EQ(G().Round, 3);
    EXPECT_EQ(G().Round1, 3);
    EXPECT_EQ(G().Round2, 2);
    EXPECT_NEAR(MarkerOf(1, 2).x, s1.x + 2, 1e-5);
    EXPECT_NEAR(MarkerOf(2, 2).x, s2.x + 2, 1e-5);
    // Each car's trail runs through its own markers; each array keeps a free last entry.
    EXPECT_NEAR(G().LinePlayer2->GetPosition(2).x, s2.x + 2, 1e-5);
    EXPECT_EQ(G().Player2Pos.back().Get(), nullptr);
    // Only the player on turn may tap its markers: the other's cover is shown.
    EXPECT_FALSE(Shown(G().AntiClick1));
    EXPECT_TRUE(Shown(G().AntiClick2));
}

TEST_F(DuelTurns, StartingTwiceStartsOnce) {
    FreshDuel();
    LoadTrack(1);
    Tap("ButtonFullScreen");
    Cam().MustStartTheGame = 1;  // a pinch after the overlay was tapped
    driver.Frames(2);
    EXPECT_EQ(Cam().MustStartTheGameUsed, 1);
    EXPECT_EQ(G().Round, 1);
    EXPECT_EQ(LogCount("START_THE_GAME refused: the race has already started"), 1);
}

TEST_F(DuelTurns, TenMovesBehindEndsTheDuelOnceTheNoticeIsClosed) {
    StartDuel(1);
    // Player 2 falls behind by going off the track and back.
    RaceBoth(1, 2, DetoursToLose(1, 2), [this] { return G().Player1Finish == 1; });
    ASSERT_EQ(G().Player1Finish, 1);
    ASSERT_EQ(G().Turn, 2);
    const int m1 = G().NumberOfMoves1;
    // Ten moves behind is still in the race; eleven blocks it.
    G().NumberOfMoves2 = m1 + 10;
    driver.Frames(2);
    EXPECT_GT(OfferedCount(2), 0);
    G().NumberOfMoves2 = m1 + 11;
    driver.Frames(1);
    EXPECT_EQ(OfferedCount(2), 0);
    Duel()->UpdateButton();
    ASSERT_TRUE(Shown(G().PanelPlayer1IsWaiting));
    // The notice holds the turn timer, covers the menu button, and survives the menu opened
    // and closed by its handler.
    const float t = G().TimeOfChrono;
    driver.Seconds(40);
    EXPECT_FLOAT_EQ(G().TimeOfChrono, t);
    EXPECT_EQ(G().NumberOfAFK2, 0);
    EXPECT_TRUE(driver.Tap("ButtonMenu"));
    G().DISPLAY_MENU();
    G().DISPLAY_MENU();
    ASSERT_TRUE(Shown(G().PanelPlayer1IsWaiting));
    Tap(G().PanelPlayer1IsWaiting->FindChild("ButtonOk")->Path());
    EXPECT_EQ(G().FinishTheGamePlayed, 1);
    EXPECT_TRUE(Shown(G().PanelVictory1));
    EXPECT_EQ(LogCount("Le joueur 1 gagne !"), 1);
    // The end of race stored the finish; the race achievement reporter took it in the same
    // tap's frames and set the key back to 0.
    EXPECT_EQ(device.store().GetInt("FinishTheGamePlayed"), 0);
    EXPECT_EQ(G().gameObject().GetComponent<UpdateGPGAchievements>()->GPGAchievementsUpdated, 1);
}

TEST_F(DuelTurns, NoTenMoveRuleWhenPlayerTwoFinishedFirst) {
    StartDuel(1);
    RaceBoth(1, 1, DetoursToLose(1, 1), [this] { return G().Player2Finish == 1; });
    ASSERT_EQ(G().Player2Finish, 1);
    G().NumberOfMoves1 = G().NumberOfMoves2 + 20;
    Duel()->UpdateButton();
    driver.Frames(2);
    EXPECT_FALSE(Shown(G().PanelPlayer1IsWaiting));
    EXPECT_EQ(G().Turn, 1);
    EXPECT_GT(OfferedCount(1), 0);
}

TEST_F(DuelTurns, OutOfRangeInputsAreRefused) {
    FreshDuel();
    device.store().SetInt("VehicleNumber", 99);
    StartTrack(1);
    EXPECT_EQ(LogCount("vehicle 99 refused: player 1 keeps the scene's car"), 1);
    MoveOf(1, 2);
    MoveOf(2, 2);
    // No position to go back to: the car is not out, and the indexes lie outside its markers.
    for (int l : {-1, 1, 50}) G().BackToPosition1(l);
    EXPECT_EQ(G().NumberOfMoves1, 1);
    EXPECT_EQ(G().Turn, 1);
    // A browsed index past the markers comes back to the newest one.
    G().PosSelected1 = 50;
    G().MOVE_CAMERA_RIGHT_1();
    EXPECT_EQ(G().PosSelected1, 1);
    G().PosSelected1 = -4;
    G().MOVE_CAMERA_LEFT_1();
    EXPECT_EQ(G().PosSelected1, 0);
    Duel()->PLAY_1_(0);
    Duel()->PLAY_1_(10);
    EXPECT_EQ(G().NumberOfMoves1, 1);
}

}  // namespace
}  // namespace gr::testing
