// The start of a solo race, the candidate buttons and the move rule, leaving the track and going
// back, and the turn timer's idle turns, on "Track1".

#include "solo_fixture.hpp"

namespace gr::testing {
namespace {

using TurnLoop = SoloTest;

TEST_F(TurnLoop, FirstMoveOffersThreeButtonsThenNineAroundTheProjectedPoint) {
    FreshPlayer();
    LoadTrack(1);
    // Before the start no candidate is offered.
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(CandidateShown(k)) << k;
    Tap("ButtonFullScreen");
    EXPECT_FALSE(Shown(G().ButtonFullScreen));
    EXPECT_EQ(G().Round, 1);
    EXPECT_EQ(G().Round1, 1);
    const Vec2 start = CarAt();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(CandidateShown(k)) << k;
        EXPECT_NEAR(CandidateAt(k).x, start.x + 1, 1e-4);
        EXPECT_NEAR(CandidateAt(k).y, start.y + (2 - k), 1e-4);
    }
    for (int k = 4; k <= 9; ++k) EXPECT_FALSE(CandidateShown(k)) << k;

    // The frame of the tap: the move is counted and the turn is player 1's again at once, with
    // every candidate hidden and car 1's area covered until the move's last step.
    TapCandidate(2);
    EXPECT_EQ(G().NumberOfMoves1, 1);
    EXPECT_EQ(G().Turn, 1);
    EXPECT_EQ(G().Round, 2);
    EXPECT_EQ(G().Round3, 1);
    EXPECT_TRUE(Shown(G().AntiClick1));
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(CandidateShown(k)) << k;
    FinishTurn();
    EXPECT_NEAR(CarAt().x, start.x + 1, 1e-5);
    EXPECT_NEAR(CarAt().y, start.y, 1e-5);
    EXPECT_FALSE(Shown(G().AntiClick1));
    // Nine candidates around P = 2 x (1, 0) - (0, 0), button k at P + its offset.
    const int dx[] = {1, 1, 1, 0, 0, 0, -1, -1, -1}, dy[] = {1, 0, -1, 1, 0, -1, 1, 0, -1};
    for (int k = 1; k <= 9; ++k) {
        ASSERT_TRUE(CandidateShown(k)) << k;
        EXPECT_NEAR(CandidateAt(k).x, start.x + 2 + dx[k - 1], 1e-4) << k;
        EXPECT_NEAR(CandidateAt(k).y, start.y + dy[k - 1], 1e-4) << k;
    }
    // The computer cars took their first step with player 1's move.
    EXPECT_EQ(G().NumberOfMoves3, 1);
    EXPECT_EQ(G().NumberOfMoves4, 1);
    EXPECT_EQ(G().NumberOfMoves5, 1);
}

TEST_F(TurnLoop, RepeatingAMoveKeepsTheVelocity) {
    FreshPlayer();
    StartTrack(1);
    const Vec2 s = CarAt();
    Move(2);
    Move(5);
    Move(5);
    for (int k = 0; k <= 3; ++k) {
        EXPECT_NEAR(MarkerAt(k).x, s.x + static_cast<float>(k), 1e-5) << k;
        EXPECT_NEAR(MarkerAt(k).y, s.y, 1e-5) << k;
    }
    EXPECT_EQ(G().NumberOfMoves1, 3);
    EXPECT_EQ(G().Round, 4);
    EXPECT_EQ(G().Round1, 4);
    // Each marker array keeps one empty entry for the next marker.
    EXPECT_EQ(G().Player1Pos.size(), 5u);
    EXPECT_EQ(G().ButtonPlayer1Position.size(), 5u);
    EXPECT_EQ(G().Player1Pos.back().Get(), nullptr);
    // Player 1's trail runs through its markers; the computer cars' through theirs.
    ASSERT_EQ(G().LinePlayer1->positionCount(), 4);
    EXPECT_NEAR(G().LinePlayer1->GetPosition(3).x, s.x + 3, 1e-5);
    EXPECT_FLOAT_EQ(G().LinePlayer1->GetPosition(3).z, -1.4f);
}

TEST_F(TurnLoop, LeavingTheTrackShowsTheEarlierMarkersAndGoingBackCostsAMove) {
    FreshPlayer();
    const TrackData t = ReadTrack(1);
    StartTrack(1);
    Move(2);
    Move(5);
    // Accelerate sideways until a move leaves the track.
    int moves = 2;
    while (G().Player1Out == 0 && moves < 12) {
        const int k = OutButton(t);
        Move(k ? k : 1);
        ++moves;
    }
    ASSERT_EQ(G().Player1Out, 1);
    const int round1 = G().Round1;
    EXPECT_EQ(device.store().GetInt("Vehicle1ShieldLevel"), 9);
    EXPECT_TRUE(device.log().Contains("Sortie de piste du joueur 1 !"));
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(CandidateShown(k)) << k;
    // The faces of every earlier marker are up, not the one of the position that is out.
    for (int k = 0; k <= round1 - 2; ++k)
        EXPECT_TRUE(Shown(G().ButtonPlayer1Position[k]->GetChild(0))) << k;
    EXPECT_FALSE(Shown(G().ButtonPlayer1Position[round1 - 1]->GetChild(0)));
    EXPECT_EQ(G().PosSelected1, round1 - 2);
    EXPECT_EQ(Cam().DeplacementIsActived, 1);
    // The car does not drive on while it is out.
    const Vec2 at = CarAt();
    driver.Frames(30);
    EXPECT_EQ(CarAt().x, at.x);

    // Back to marker 1: the later markers go, the car stands on marker 1 with the velocity it had
    // when it first got there, and the turn is counted everywhere.
    const int round = G().Round, moves1 = G().NumberOfMoves1, round3 = G().Round3;
    const Vec2 m0 = MarkerAt(0), m1 = MarkerAt(1);
    BackByTap(1);
    EXPECT_EQ(G().Player1Out, 0);
    EXPECT_EQ(G().Round1, 2);
    EXPECT_EQ(G().Round, round + 1);
    EXPECT_EQ(G().NumberOfMoves1, moves1 + 1);
    EXPECT_EQ(G().Round3, round3 + 1);
    // Cut after marker 1; the next frame added the empty entry for the next marker.
    EXPECT_EQ(G().Player1Pos.size(), 3u);
    EXPECT_EQ(G().ButtonPlayer1Position.size(), 3u);
    EXPECT_EQ(G().Player1Pos[2].Get(), nullptr);
    EXPECT_NEAR(CarAt().x, m1.x, 1e-5);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CandidateShown(k)) << k;
    EXPECT_NEAR(CandidateAt(5).x, 2 * m1.x - m0.x, 1e-4);
    EXPECT_NEAR(CandidateAt(5).y, 2 * m1.y - m0.y, 1e-4);
    EXPECT_FALSE(Shown(G().ButtonPlayer1Position[0]->GetChild(0)));
    // The position gone back to is not tested again: the car can drive on from there.
    Move(5);
    EXPECT_EQ(G().Player1Out, 0);
    EXPECT_EQ(G().Round1, 3);
}

TEST_F(TurnLoop, BackToTheStartOffersTheFirstMoveAgain) {
    FreshPlayer();
    const TrackData t = ReadTrack(1);
    StartTrack(1);
    Move(2);
    DriveOffTheTrack(t);
    ASSERT_EQ(G().Player1Out, 1);
    BackByTap(0);
    EXPECT_EQ(G().Round1, 1);
    EXPECT_EQ(G().Player1Pos.size(), 2u);
    EXPECT_EQ(G().Player1Pos[1].Get(), nullptr);
    EXPECT_FLOAT_EQ(G().SpritePlayer1->rotation(), 0.0f);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(CandidateShown(k)) << k;
    for (int k = 4; k <= 9; ++k) EXPECT_FALSE(CandidateShown(k)) << k;
}

TEST_F(TurnLoop, RefusedRequestsChangeNothing) {
    FreshPlayer();
    StartTrack(1);
    Move(2);
    const int round = G().Round;
    // A second start (the overlay and a pinch together) does nothing.
    G().START_THE_GAME();
    Cam().MustStartTheGame = 1;
    driver.Frames(2);
    EXPECT_EQ(G().Round, round);
    EXPECT_EQ(G().Round1, 2);
    EXPECT_GE(LogCount("START_THE_GAME refused: the race has already started"), 2);
    // Indexes outside the candidates and the markers are refused with a log line.
    G().BackToPosition1(-1);
    G().BackToPosition1(40);
    G().BackToPosition1(1);  // the current position
    Racing()->PLAY_1_(0);
    Racing()->PLAY_1_(10);
    driver.Frames(2);
    EXPECT_EQ(G().Round, round);
    EXPECT_EQ(G().NumberOfMoves1, 1);
    EXPECT_EQ(LogCount("back-to-position refused: car 1 has no position -1 to go back to"), 1);
    EXPECT_EQ(LogCount("back-to-position refused: car 1 has no position 40 to go back to"), 1);
    EXPECT_EQ(LogCount("move refused: there is no candidate 10"), 1);
}

TEST_F(TurnLoop, APinchBeforeTheStartStartsTheRaceOnce) {
    FreshPlayer();
    LoadTrack(1);
    Cam().MustStartTheGame = 1;
    driver.Frames(1);
    EXPECT_EQ(G().Round, 1);
    EXPECT_FALSE(Shown(G().ButtonFullScreen));
    EXPECT_EQ(LogCount("START_THE_GAME refused: the race has already started"), 0);
}

TEST_F(TurnLoop, IdleTurnsPlayTheMoveAndTheFourthEndsTheRace) {
    FreshPlayer();
    StartTrack(1);
    const Vec2 s = CarAt();
    // The first idle turn plays button 2, the next ones button 5.
    driver.Seconds(30.5);
    EXPECT_EQ(G().NumberOfAFK1, 1);
    FinishTurn();
    EXPECT_NEAR(CarAt().x, s.x + 1, 1e-5);
    EXPECT_EQ(G().NumberOfMoves1, 1);

    // The menu holds the clock: opened 12 s into the turn for a minute, the turn goes on from
    // 12 s.
    driver.Seconds(12.0 - 1.5);
    Tap("ButtonMenu");
    const float used = G().TimeOfChrono;
    driver.Seconds(60);
    EXPECT_EQ(G().NumberOfAFK1, 1);
    EXPECT_FLOAT_EQ(G().TimeOfChrono, used);
    EXPECT_NEAR(G().ImageTimeCounter->fillAmount, (30 - used) / 30, 1e-6);
    Tap("ButtonResume");
    driver.Seconds(30 - used + 0.5);
    EXPECT_EQ(G().NumberOfAFK1, 2);
    FinishTurn();
    EXPECT_NEAR(CarAt().x, s.x + 2, 1e-5);

    driver.Seconds(30.5);
    FinishTurn();
    EXPECT_EQ(G().NumberOfAFK1, 3);
    EXPECT_NEAR(CarAt().x, s.x + 3, 1e-5);
    EXPECT_EQ(G().NumberOfMoves1, 3);

    // The fourth plays nothing: its notice ends the race once it is closed.
    driver.Seconds(30.5);
    EXPECT_EQ(G().NumberOfAFK1, 4);
    EXPECT_EQ(G().NumberOfMoves1, 3);
    EXPECT_TRUE(Shown(G().PanelNoMoreAFK));
    EXPECT_EQ(G().FinishTheGamePlayed, 0);
    Tap(G().PanelNoMoreAFK->FindChild("ButtonOk")->Path());
    EXPECT_EQ(G().FinishTheGamePlayed, 1);
    EXPECT_EQ(G().Score, 0);
    EXPECT_EQ(device.store().GetInt("FinishTheGamePlayed"), 0);
    EXPECT_TRUE(device.store().HasKey("ScoreRacingDayLevel1"));
    EXPECT_EQ(device.store().GetInt("ScoreRacingDayLevel1"), 0);
    // Closing it again only hides it; no timer runs any more.
    const int xp = device.store().GetInt("XP");
    Racing()->HIDE_NO_MORE_AFK();
    driver.Seconds(40);
    EXPECT_EQ(device.store().GetInt("XP"), xp);
    EXPECT_EQ(G().NumberOfAFK1, 4);
}

TEST_F(TurnLoop, AnIdleTurnWhileOutGoesBackToTheLastPosition) {
    FreshPlayer();
    const TrackData t = ReadTrack(1);
    StartTrack(1);
    Move(2);
    DriveOffTheTrack(t);
    ASSERT_EQ(G().Player1Out, 1);
    const int round1 = G().Round1;
    const Vec2 from = MarkerAt(round1 - 2);
    driver.Seconds(30.5);
    EXPECT_EQ(G().NumberOfAFK1, 1);
    EXPECT_EQ(G().Player1Out, 0);
    EXPECT_EQ(G().Round1, round1 - 1);
    EXPECT_NEAR(CarAt().x, from.x, 1e-5);
    EXPECT_NEAR(CarAt().y, from.y, 1e-5);
}

}  // namespace
}  // namespace gr::testing
