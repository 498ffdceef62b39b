// Achievement and leaderboard reporting: every identifier reported or incremented, flags set
// aside while signed out and delivered after the next sign-in, the online-victories score, and
// the once-per-scene blocks.

#include "online/gpgs_ids.hpp"
#include "online_fixture.hpp"

namespace gr::testing {
namespace {

namespace ids = GPGSIds;

class Achievements : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        MakeA({1});
    }
    int Flag(std::string_view key) { return a->store().GetInt(key); }
    bool Unlocked(std::string_view id) { return hub.Unlocked("alice", std::string(id)); }
    int Steps(std::string_view id) { return hub.Steps("alice", std::string(id)); }
    void SignOut() {
        if (a->service().IsSignedIn()) a->service().SignOut();
    }
    void Race() {
        ASSERT_FALSE(a->driver.Load("Track1"));
        Frames(3);
    }
};

TEST_F(Achievements, MenuFlagsAreReportedOrSetAsideUntilTheNextSignIn) {
    const std::string_view flags[] = {keys::kAchievementInvestment, keys::kAchievementUpgrade,
                                      keys::kAchievementStomt};
    const std::string_view names[] = {ids::achievement_investment, ids::achievement_upgrade,
                                      ids::achievement_stomt};
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);  // the silent sign-in answers
    ASSERT_TRUE(a->service().IsSignedIn());
    for (auto f : flags) a->store().SetInt(f, 1);
    Frames(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Flag(flags[i]), 2) << flags[i];
        EXPECT_TRUE(Unlocked(names[i])) << names[i];
    }

    // Signed out: a flag of 1 is set aside; 0 and 2 stay.
    a->Tap("ButtonLogout");
    Frames(1);
    a->store().SetInt(flags[0], 1);
    a->store().SetInt(flags[1], 0);
    Frames(2);
    EXPECT_EQ(Flag(flags[0]), 3);
    EXPECT_EQ(Flag(flags[1]), 0);
    EXPECT_EQ(Flag(flags[2]), 2);
    // Signing in again delivers it.
    hub.SetReportsFail(true);  // a failed report counts as answered all the same
    a->Tap("ButtonLogin");
    Frames(4);
    EXPECT_EQ(Flag(flags[0]), 2);

    // Set aside earlier, taken up again when the menu next starts.
    hub.SetReportsFail(false);
    a->store().SetInt(flags[2], 3);
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    EXPECT_EQ(Flag(flags[2]), 2);
    EXPECT_TRUE(Unlocked(names[2]));
}

TEST_F(Achievements, AFinishedRaceAndAnOnlineWinAreReportedOncePerScene) {
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    for (int g = 1; g <= 8; ++g) a->store().SetInt(ScoreKey(g), 3);
    a->store().SetInt(keys::kIncreaseStayOnTrack, 10);
    a->store().SetInt(keys::kFinishTheGamePlayed, 1);
    a->store().SetInt(keys::kPlayerWonTheGame, 1);
    Race();
    EXPECT_EQ(Flag(keys::kFinishTheGamePlayed), 0);
    EXPECT_EQ(Flag(keys::kPlayerWonTheGame), 0);
    for (auto id : {ids::achievement_beginner, ids::achievement_confirmed_player,
                    ids::achievement_advanced_player, ids::achievement_online_player,
                    ids::achievement_winner, ids::achievement_geek, ids::achievement_cheater})
        EXPECT_EQ(Steps(id), 1) << id;
    EXPECT_TRUE(Unlocked(ids::achievement_beginner));  // one step is all it takes
    EXPECT_FALSE(Unlocked(ids::achievement_winner));
    EXPECT_TRUE(Unlocked(ids::achievement_100));
    EXPECT_TRUE(Unlocked(ids::achievement_stay_on_track));
    EXPECT_EQ(Flag(keys::kAchievement100), 2);
    EXPECT_EQ(Flag(keys::kAchievementStayOnTrack), 2);
    EXPECT_TRUE(a->device.log().Contains("Achievement Beginner incremented"));
    auto board = hub.Leaderboard(std::string(ids::leaderboard_online_victories));
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0], (std::pair<std::string, int64_t>{"Alice", 1}));

    // A second finish and win in the same scene are not reported.
    a->store().SetInt(keys::kFinishTheGamePlayed, 1);
    a->store().SetInt(keys::kPlayerWonTheGame, 1);
    Frames(3);
    EXPECT_EQ(Steps(ids::achievement_beginner), 1);
    EXPECT_EQ(Flag(keys::kFinishTheGamePlayed), 1);

    // The next race: the score counts the wins the client knew of, plus this one; 11 clean
    // wins do not report stay-on-track again.
    a->store().SetInt(keys::kIncreaseStayOnTrack, 11);
    a->store().SetInt(keys::kAchievementStayOnTrack, 0);
    Race();
    EXPECT_EQ(Steps(ids::achievement_cheater), 2);
    EXPECT_EQ(hub.Leaderboard(std::string(ids::leaderboard_online_victories))[0].second, 2);
    EXPECT_EQ(Flag(keys::kAchievementStayOnTrack), 0);

    // Signed out, the events are used up and never reported.
    SignOut();
    Race();
    a->store().SetInt(keys::kFinishTheGamePlayed, 1);
    a->store().SetInt(keys::kPlayerWonTheGame, 1);
    Frames(2);
    EXPECT_EQ(Flag(keys::kFinishTheGamePlayed), 0);
    EXPECT_EQ(Flag(keys::kPlayerWonTheGame), 0);
    EXPECT_EQ(Steps(ids::achievement_cheater), 2);
}

TEST_F(Achievements, ReadyToRaceIsReportedFromATutorialRace) {
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    a->store().SetInt(keys::kAchievementReadyToRace, 1);
    a->store().SetString(keys::kGamemode, "Racing");
    Race();
    EXPECT_EQ(Flag(keys::kAchievementReadyToRace), 1);  // waits for a tutorial race
    a->store().SetString(keys::kGamemode, "Tutorial");
    Frames(2);
    EXPECT_EQ(Flag(keys::kAchievementReadyToRace), 2);
    EXPECT_TRUE(Unlocked(ids::achievement_ready_to_race));
    // Signed out it is set aside, and the next race scene takes it up again.
    SignOut();
    a->store().SetInt(keys::kAchievementReadyToRace, 1);
    Frames(1);
    EXPECT_EQ(Flag(keys::kAchievementReadyToRace), 3);
    a->service().SignInInteractive({});
    Race();
    EXPECT_EQ(Flag(keys::kAchievementReadyToRace), 2);
}

TEST_F(Achievements, NoRecordOfTheWinsMeansNoScore) {
    GameServiceHub bare;  // a registration without the game's achievements
    InstallGameService(a->device, bare.Connect(a->device, {"alice", "Alice", true}));
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    a->store().SetInt(keys::kPlayerWonTheGame, 1);
    a->store().SetInt(keys::kIncreaseStayOnTrack, 10);
    Race();
    EXPECT_EQ(bare.Steps("alice", std::string(ids::achievement_cheater)), 1);
    EXPECT_TRUE(bare.Leaderboard(std::string(ids::leaderboard_online_victories)).empty());
    EXPECT_FALSE(bare.Unlocked("alice", std::string(ids::achievement_stay_on_track)));
}

}  // namespace
}  // namespace gr::testing
