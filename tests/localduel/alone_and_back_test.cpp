// A player who keeps the turn once the other has finished, going back to an earlier position for
// each car, and browsing an out car's positions with the camera arrows, on "Track1".

#include "duel_fixture.hpp"

namespace gr::testing {
namespace {

using DuelAlone = DuelTest;

// The slow player plays on alone: the turn stays with it, `Round` grows by one a move and the
// finished player's round index stays; the result goes by move count.
class PlaysOnAlone : public DuelTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlaysOnAlone, UntilItFinishesAndTheFewerMovesWin) {
    const int slow = GetParam(), fast = 3 - slow;
    StartDuel(1);
    auto finished = [this, fast] { return (fast == 1 ? G().Player1Finish : G().Player2Finish) == 1; };
    RaceBoth(1, slow, DetoursToLose(1, slow), finished);
    ASSERT_TRUE(finished());
    ASSERT_EQ(G().Turn, slow);
    if (OutOf(slow) == 1) {
        TapMarker(slow, RoundOf(slow) - 2);
        Settle();
    }
    const int fast_round = RoundOf(fast);
    const std::vector<Vec2>& line = CarLine(1, slow);
    // Two moves of the slow player on its own line, the turn kept all the while.
    for (int m = 0; m < 2 && G().FinishTheGamePlayed == 0; ++m) {
        const int round = G().Round;
        const int k = ButtonOf(slow, line[static_cast<size_t>(RoundOf(slow))]);
        if (k == 0) break;  // the rest of the line is the race below
        TapOf(slow, k);
        EXPECT_EQ(G().Turn, fast);  // handed over at the tap, back on arrival
        Settle();
        driver.Frames(10);
        if (G().FinishTheGamePlayed == 1) break;
        EXPECT_EQ(G().Turn, slow);
        EXPECT_EQ(G().Round, round + 1);
        EXPECT_EQ(RoundOf(fast), fast_round);
        EXPECT_GT(OfferedCount(slow), 0);
        EXPECT_EQ(OfferedCount(fast), 0);
    }
    RaceBoth(1);
    ASSERT_EQ(G().FinishTheGamePlayed, 1);
    EXPECT_LT(MovesOf(fast), MovesOf(slow));
    EXPECT_TRUE(Shown(fast == 1 ? G().PanelVictory1 : G().PanelVictory2));
    EXPECT_EQ(LogCount(fast == 1 ? "Le joueur 1 gagne !" : "Le joueur 2 gagne !"), 1);
    // Both cars stand on their finishing markers.
    for (int n = 1; n <= 2; ++n) {
        const Vec2 last = MarkerOf(n, RoundOf(n));
        EXPECT_NEAR(SpriteAt(n).x, last.x, 1e-4) << n;
        EXPECT_NEAR(SpriteAt(n).y, last.y, 1e-4) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(EitherPlayer, PlaysOnAlone, ::testing::Values(1, 2));

TEST_F(DuelAlone, EqualMoveCountsDraw) {
    StartDuel(1);
    RaceBoth(1);
    ASSERT_EQ(G().FinishTheGamePlayed, 1);
    ASSERT_EQ(G().NumberOfMoves1, G().NumberOfMoves2) << "the two lines differ in length";
    EXPECT_TRUE(Shown(G().PanelEgality));
    EXPECT_EQ(LogCount("Égalité !"), 1);
    EXPECT_EQ(OfferedCount(1) + OfferedCount(2), 0);
}

// Car n leaves the track: on its turn it is offered no candidate, only the faces of its markers
// on the track and the camera arrows; going back costs a move, cuts the later markers and hands
// the turn over.
class GoesBack : public DuelTest, public ::testing::WithParamInterface<int> {};

TEST_P(GoesBack, ToAnEarlierMarkerByTapAfterBrowsing) {
    const int n = GetParam(), other = 3 - n;
    const TrackData t = ReadTrack(1);
    StartDuel(1);
    const std::vector<Vec2>& line = CarLine(1, other);
    for (int turns = 0; !(G().Turn == n && OutOf(n) == 1); ++turns) {
        ASSERT_LT(turns, 40) << "car " << n << " never left the track";
        if (G().Turn == n) {
            const int k = ExitOf(n, t);
            MoveOf(n, k ? k : 1);
        } else {
            MoveTo(other, line[static_cast<size_t>(RoundOf(other))]);
        }
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        driver.Frames(5);
    }
    const int r = RoundOf(n);  // the newest marker, r - 1, is where the car left the track
    ASSERT_GE(r, 3);
    EXPECT_EQ(OfferedCount(n), 0);
    EXPECT_EQ((n == 1 ? G().PosSelected1 : G().PosSelected2), r - 2);
    const std::string N = std::to_string(n);
    ASSERT_TRUE(Shown(n == 1 ? G().ButtonArrowLeft1 : G().ButtonArrowLeft2));
    EXPECT_FALSE(Shown(other == 1 ? G().ButtonArrowLeft1 : G().ButtonArrowLeft2));

    // Browsing: left steps back a marker, right stops at the newest; the camera target follows.
    auto& selected = n == 1 ? G().PosSelected1 : G().PosSelected2;
    auto target = [this] { return G().DestinationCamera1->position().xy(); };
    Tap("ButtonArrowLeft" + N);
    EXPECT_EQ(selected, r - 3);
    EXPECT_NEAR(target().x, MarkerOf(n, r - 3).x, 1e-5);
    Tap("ButtonArrowRight" + N);
    Tap("ButtonArrowRight" + N);
    Tap("ButtonArrowRight" + N);
    EXPECT_EQ(selected, r - 1);
    EXPECT_NEAR(target().y, MarkerOf(n, r - 1).y, 1e-5);

    // The newest marker (off the track) refuses the tap; the one before it takes the car back.
    const int moves = MovesOf(n), round = G().Round, other_round = RoundOf(other);
    const int l = r - 3;
    TapMarker(n, l);
    Settle();
    EXPECT_EQ(MovesOf(n), moves + 1);
    EXPECT_EQ(RoundOf(n), l);
    EXPECT_EQ(G().Turn, other);
    EXPECT_EQ(RoundOf(other), other_round + 1);
    EXPECT_EQ(G().Round, round + (n == 2 ? 1 : 0));
    EXPECT_EQ(OutOf(n), 0);
    EXPECT_NEAR(SpriteAt(n).x, MarkerOf(n, l).x, 1e-5);
    driver.Frames(1);
    EXPECT_EQ(Markers(n).size(), static_cast<size_t>(l + 2));  // cut, then one free entry
    EXPECT_FALSE(Shown(n == 1 ? G().ButtonArrowLeft1 : G().ButtonArrowLeft2));
    EXPECT_GT(OfferedCount(other), 0);
    // The car starts again with the velocity it first reached marker l with.
    MoveTo(other, line[static_cast<size_t>(RoundOf(other))]);
    ASSERT_EQ(G().Turn, n);
    const Vec2 a = MarkerOf(n, l), b = MarkerOf(n, l - 1);
    EXPECT_NEAR(CandidatePos(n, 5).x, 2 * a.x - b.x, 1e-4);
    EXPECT_NEAR(CandidatePos(n, 5).y, 2 * a.y - b.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(EitherCar, GoesBack, ::testing::Values(1, 2));

}  // namespace
}  // namespace gr::testing
