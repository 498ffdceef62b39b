// The end of a solo race and the turn timer against stored values and clocks that broke them:
// experience and coins near 2^31, improvement levels and medals out of range, a kill between the
// end of race's writes, and turn timers started at any moment.

#include "solo_fixture.hpp"

#include <limits>

namespace gr::testing {
namespace {

using RaceHardening = SoloTest;

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// XP and coins are added in 64 bits and stop at the largest int instead of wrapping negative;
// an award improvement stored far out of its range scales the coins as its nearest allowed level
// would (never negative coins, never a float past int range).
TEST_F(RaceHardening, RewardsSaturateAndOutOfRangeImprovementsAreClamped) {
    struct Case {
        int32_t xp, coins, award;
        int32_t award_used;  // the clamped level
    };
    const Case cases[] = {
        {kIntMax - 1, kIntMax - 2, 0, 0},
        {kIntMax, kIntMax, 2147483647, 10},
        {5, 7, -100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("award " + std::to_string(c.award));
        device.store().DeleteAll();
        FreshPlayer();
        device.store().SetInt("XP", c.xp);
        device.store().SetInt("Coins", c.coins);
        device.store().SetInt("Vehicle1AwardAmelioration", c.award);
        StartTrack(3);
        device.random().Seed(11);
        Racing()->HIDE_NO_MORE_AFK();
        EXPECT_GE(G().Coins, 0);
        const int64_t want_xp = std::min<int64_t>(int64_t{c.xp} + G().XP, kIntMax);
        const int64_t want_coins = std::min<int64_t>(int64_t{c.coins} + G().Coins, kIntMax);
        EXPECT_EQ(device.store().GetInt("XP"), want_xp);
        EXPECT_EQ(device.store().GetInt("Coins"), want_coins);
        if (c.award != c.award_used) {
            EXPECT_TRUE(device.log().Contains("\"Vehicle1AwardAmelioration\" holds " +
                                              std::to_string(c.award)));
        }
    }
}

// Everything the end of a race grants (the best medal and the experience and coins) reaches
// the file in one commit, so that no kill can keep the medal and lose the rewards.
TEST_F(RaceHardening, TheEndOfARaceIsOneCommit) {
    const std::string path = ::testing::TempDir() + "solo_one_commit.db";
    std::remove(path.c_str());
    DeviceOptions o;
    o.store_path = path;
    Device dev(o);
    Driver drv(dev);
    RegisterGameScenes(dev);
    WriteFirstRunDefaults(dev.store());
    dev.store().SetString("Gamemode", "Racing");
    ASSERT_FALSE(drv.Load("Track1"));
    ASSERT_FALSE(drv.Tap("ButtonFullScreen"));
    ASSERT_TRUE(dev.store().Save());
    const uint64_t before = dev.store().Commits();
    dev.activeScene()
        ->FindPath("TrackTemplate/Scripts")
        ->GetComponent<GameplayRacing>()
        ->HIDE_NO_MORE_AFK();
    EXPECT_EQ(dev.store().Commits(), before + 1);
    EXPECT_FALSE(dev.store().IsDirty());
    auto reread = ValueStore::Open(path, {});
    EXPECT_TRUE(reread->HasKey("ScoreRacingDayLevel1"));
    EXPECT_EQ(reread->GetInt("XP"), dev.store().GetInt("XP"));
}

// The turn timer counts exactly 30 s: 1800 frames at 60 frames a second, whatever the game time
// at which the turn began.
TEST_F(RaceHardening, TheTurnTimerIsExactly1800FramesFromAnyStart) {
    for (int warm_up : {0, 7, 13, 26, 61, 119, 239, 3600}) {
        SCOPED_TRACE("race started after " + std::to_string(warm_up) + " frames");
        device.store().DeleteAll();
        FreshPlayer();
        driver.Frames(warm_up);
        StartTrack(1);
        const int before = G().NumberOfAFK1;
        int frames = 0;
        while (G().NumberOfAFK1 == before && frames < 1900) {
            driver.Frames(1);
            ++frames;
        }
        // The turn begins in the frame that releases the start tap; the tap's touch-free frame
        // after it is the turn's first counted frame.
        EXPECT_EQ(frames, 1800 - 1);
    }
}

}  // namespace
}  // namespace gr::testing

namespace gr::testing {
namespace {

// The race's destination marker destroyed mid-race: the race goes on (the move, having nowhere
// to go, ends where the car stands and the next turn is offered), and each call that needed it
// says so in the debug log instead of placing things silently at the origin.
TEST_F(RaceHardening, ALostDestinationMarkerIsLoggedAtEachUseAndTheMoveEnds) {
    FreshPlayer();
    StartTrack(1);
    device.activeScene()->Destroy(G().Destination1.Get());
    driver.Frames(1);
    device.log().Clear();
    TapCandidate(2);
    driver.Frames(10);
    const int lines =
        device.log().Count("call through an empty reference to Cars/Destination1 skipped");
    EXPECT_GE(lines, 1);
    EXPECT_EQ(static_cast<size_t>(lines), device.log().lines().size())
        << "nothing else went wrong";
    FinishTurn();
    driver.Frames(120);
    EXPECT_TRUE(CandidateShown(5)) << "the next turn is offered";
}

}  // namespace
}  // namespace gr::testing
