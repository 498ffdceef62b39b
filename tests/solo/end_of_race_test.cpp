// The end of a solo race on real tracks: the medal against the computer cars, the best medal and
// the unlock of the next level, the awards, the end screens, and the next track.

#include <unistd.h>

#include "solo_fixture.hpp"

namespace gr::testing {
namespace {

using EndOfRace = SoloTest;

// Races on "Track1" with more and more moves, on one store: the medal is the number of computer
// cars whose moves are at least player 1's (or that have not finished); the best medal of the
// level is kept; the first medal opens the next level; the awards follow the level's formulas
// and are saved at once.
TEST_F(EndOfRace, MedalBestMedalUnlockAndAwards) {
    const TrackData t = ReadTrack(1);
    const std::vector<Vec2>& line = LineOf(1);
    ASSERT_FALSE(line.empty());
    const int base = static_cast<int>(line.size()) - 1;
    std::vector<int> cars = ComputerMoves(t);
    std::sort(cars.begin(), cars.end());
    // The track's own line beats every computer car; each detour costs two moves.
    ASSERT_LE(base, cars[0]);
    ASSERT_LT(cars[0], cars[1]);
    auto beaten = [&](int moves) {
        int n = 0;
        for (int c : cars) n += c >= moves ? 1 : 0;
        return n;
    };
    FreshPlayer();
    struct Race {
        int detours;
        int best_after;  // the stored best medal after the race
        int unlocked_after;
    };
    // Bronze first (opens level 2), then nothing (keeps bronze), silver, gold, and a tie.
    int detours_for[4] = {-1, -1, -1, -1};
    for (int d = 0; d <= 8; ++d) {
        const int b = beaten(base + 2 * d);
        if (detours_for[b] < 0) detours_for[b] = d;
    }
    for (int b = 0; b <= 3; ++b) ASSERT_GE(detours_for[b], 0) << "no race beats " << b << " cars";
    const Race races[] = {{detours_for[1], 1, 2},
                          {detours_for[0], 1, 2},
                          {detours_for[2], 2, 2},
                          {detours_for[3], 3, 2}};
    int xp_total = 0, coins_total = 0;
    for (const Race& r : races) {
        const int moves = base + 2 * r.detours;
        SCOPED_TRACE("race of " + std::to_string(moves) + " moves");
        device.log().Clear();
        StartTrack(1);
        RaceWithDetours(1, r.detours);
        if (HasFatalFailure()) return;
        WaitForEnd();
        Gameplay& g = G();
        EXPECT_EQ(g.NumberOfMoves1, moves);
        const int score = beaten(moves);
        EXPECT_EQ(g.Score, score);
        ValueStore& s = device.store();
        EXPECT_EQ(s.GetInt("ScoreRacingDayLevel1"), r.best_after);
        EXPECT_EQ(s.GetInt("RacingDayLevelsUnlocked"), r.unlocked_after);
        EXPECT_EQ(LogCount("Test"), &r == &races[0] ? 1 : 0);
        // Awards on level 1: XP = 1 + score + [5, 10); coins = bonus + XP + 1 + score + 1.
        EXPECT_GE(g.XP - 1 - score, 5);
        EXPECT_LT(g.XP - 1 - score, 10);
        const int shortest = static_cast<int>(std::min(
            {t.computer_paths[0].size(), t.computer_paths[1].size(), t.computer_paths[2].size()}));
        const int bonus = std::max(0, (2 * shortest - moves) / 2);
        EXPECT_EQ(g.Coins, bonus + g.XP + 1 + score + 1);
        EXPECT_EQ(g.TextXP->text, std::to_string(g.XP));
        EXPECT_EQ(g.TextCoins->text, std::to_string(g.Coins));
        xp_total += g.XP;
        coins_total += g.Coins;
        EXPECT_EQ(s.GetInt("XP"), xp_total);
        EXPECT_EQ(s.GetInt("Coins"), coins_total);
        // The finish was written and taken by the race achievement reporter, which sets it back.
        EXPECT_EQ(g.FinishTheGamePlayed, 1);
        EXPECT_EQ(s.GetInt("FinishTheGamePlayed"), 0);
        // The end screens: the giant medal of the race when it has one, then the end screen.
        EXPECT_EQ(Shown(g.GiantBronzeMedal), score == 1);
        EXPECT_EQ(Shown(g.GiantSilverMedal), score == 2);
        EXPECT_EQ(Shown(g.GiantGoldMedal), score == 3);
        EXPECT_EQ(Shown(g.EndScreen), score == 0);
        EXPECT_EQ(Shown(g.BronzeMedal), r.best_after == 1);
        CloseEndScreens();
        EXPECT_EQ(Cam().MenuIsDisplayed, 1);
        // After the finish the candidate buttons may be drawn, but they move nothing.
        const int round = g.Round;
        g.PLAY_1_5();
        driver.Frames(3);
        EXPECT_EQ(g.Round, round);
        EXPECT_EQ(LogCount("move refused: the race of player 1 is over"), 1);
    }
}

TEST_F(EndOfRace, RewardsAreSavedWhenGranted) {
    // One file per process, so that runs side by side never share it.
    const std::string path =
        ::testing::TempDir() + "solo_rewards_" + std::to_string(::getpid()) + ".db";
    std::remove(path.c_str());
    DeviceOptions o;
    o.store_path = path;
    Device dev(o);
    Driver drv(dev);
    RegisterRaceScenes(dev, TracksDir());
    WriteFirstRunDefaults(dev.store());
    dev.store().SetString("Gamemode", "Racing");
    ASSERT_FALSE(drv.Load("Track1"));
    ASSERT_FALSE(drv.Tap("ButtonFullScreen"));
    GameplayRacing* racing =
        dev.activeScene()->FindPath("TrackTemplate/Scripts")->GetComponent<GameplayRacing>();
    // The race ends on the notice of the idle turns, outside any frame.
    racing->HIDE_NO_MORE_AFK();
    EXPECT_FALSE(dev.store().IsDirty());
    auto reread = ValueStore::Open(path, {});
    EXPECT_EQ(reread->GetInt("XP"), dev.store().GetInt("XP"));
    EXPECT_EQ(reread->GetInt("Coins"), dev.store().GetInt("Coins"));
    EXPECT_TRUE(reread->HasKey("XP"));
}

// A race ended on the idle-turn notice on level 3: experience points and coins are each a draw
// in [0, 3) followed by one in [0, 5), in that order, and the coins are then scaled by the
// vehicle's award improvement (x 1.5 at 5, x 2 at 10, truncated).
TEST_F(EndOfRace, AnUnfinishedRaceEarnsTwoDrawsScaledByTheAwardImprovement) {
    struct Case {
        int award;
        uint64_t seed;
    };
    // Seeds whose coins before the scaling are odd at 5 (the half is cut) and never 0 or 1.
    const Case cases[] = {{0, 11}, {0, 20}, {5, 17}, {5, 16}, {10, 15}, {10, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE("award " + std::to_string(c.award) + ", seed " + std::to_string(c.seed));
        device.store().DeleteAll();
        FreshPlayer();
        device.store().SetInt("Vehicle1AwardAmelioration", c.award);
        StartTrack(3);
        ASSERT_EQ(G().Level, 3);
        Random draws(c.seed);
        const int xp_share = draws.Range(0, 3);
        const int xp = xp_share + draws.Range(0, 5);
        const int coins_share = draws.Range(0, 3);
        const int coins = coins_share + draws.Range(0, 5);
        const int scaled = coins * (10 + c.award) / 10;
        device.log().Clear();
        device.random().Seed(c.seed);
        Racing()->HIDE_NO_MORE_AFK();
        EXPECT_EQ(G().Score, 0);
        EXPECT_EQ(G().XP, xp);
        EXPECT_EQ(G().Coins, scaled);
        EXPECT_EQ(device.log().lines(),
                  (std::vector<std::string>{"Coins: " + std::to_string(coins),
                                            "Coins: " + std::to_string(scaled)}));
        EXPECT_EQ(G().TextCoins->text, std::to_string(scaled));
        EXPECT_EQ(device.store().GetInt("XP"), xp);
        EXPECT_EQ(device.store().GetInt("Coins"), scaled);
    }
}

TEST_F(EndOfRace, NextTrackChargesOilOrRefuses) {
    struct Case {
        const char* what;
        int oil, shield;
        bool loads;
        const char* panel;
    };
    const int moves = static_cast<int>(LineOf(1).size()) - 1;
    const int cost = moves / 10;
    ASSERT_GE(cost, 1);
    const Case cases[] = {
        {"oil enough", cost + 1, 3, true, nullptr},
        {"oil used up by this race", cost, 3, false, "PanelNoMoreOilToRace"},
        {"no shield", 10, 0, false, "PanelNoMoreShieldToRace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.store().DeleteAll();
        FreshPlayer();
        device.store().SetInt("Vehicle1OilLevel", c.oil);
        device.store().SetInt("Vehicle1ShieldLevel", c.shield);
        StartTrack(1);
        RaceWithDetours(1, 0);
        if (HasFatalFailure()) return;
        WaitForEnd();
        CloseEndScreens();
        Tap("ButtonNextTrack");
        driver.Frames(3);
        if (c.loads) {
            EXPECT_EQ(device.activeSceneName(), "Track2");
            EXPECT_EQ(device.store().GetInt("Vehicle1OilLevel"), c.oil - cost);
            EXPECT_EQ(device.store().GetString("Gamemode"), "Racing");
            EXPECT_EQ(G().Level, 2);
        } else {
            EXPECT_EQ(device.activeSceneName(), "Track1");
            EXPECT_EQ(device.store().GetInt("Vehicle1OilLevel"), c.oil);
            EXPECT_TRUE(Shown(c.panel == std::string("PanelNoMoreOilToRace")
                                  ? G().PanelNoMoreOilToRace
                                  : G().PanelNoMoreShieldToRace));
            EXPECT_FALSE(Shown(G().PanelEndOfRace));
            // Its OK returns to the end-of-race panel.
            GameObject* panel = std::string(c.panel) == "PanelNoMoreOilToRace"
                                    ? G().PanelNoMoreOilToRace.Get()
                                    : G().PanelNoMoreShieldToRace.Get();
            Tap(panel->FindChild("ButtonOk")->Path());
            EXPECT_TRUE(Shown(G().PanelEndOfRace));
        }
    }
}

TEST_F(EndOfRace, NextTrackOfALockedLevelDoesNothing) {
    FreshPlayer();
    StartTrack(1);
    RaceWithDetours(1, 4);  // slower than every computer car: no medal, level 2 stays locked
    if (HasFatalFailure()) return;
    WaitForEnd();
    ASSERT_EQ(G().Score, 0);
    ASSERT_EQ(device.store().GetInt("RacingDayLevelsUnlocked"), 1);
    CloseEndScreens();
    Tap("ButtonNextTrack");
    driver.Frames(3);
    EXPECT_EQ(device.activeSceneName(), "Track1");
    EXPECT_EQ(device.store().GetInt("Vehicle1OilLevel"), 10);
}

TEST_F(EndOfRace, NextTrackAtTheLastLevelOfACupGoesBackToTheMenu) {
    for (int unlocked : {8, 9}) {
        SCOPED_TRACE("unlocked " + std::to_string(unlocked));
        device.store().DeleteAll();
        FreshPlayer();
        device.store().SetInt("RacingDayLevelsUnlocked", unlocked);
        device.store().SetInt("LastCup", 1);
        StartTrack(8);
        RaceWithDetours(8, 0);
        if (HasFatalFailure()) return;
        WaitForEnd();
        // No unlock at a cup's last level.
        EXPECT_EQ(device.store().GetInt("RacingDayLevelsUnlocked"), unlocked);
        CloseEndScreens();
        Tap("ButtonNextTrack");
        driver.Frames(3);
        EXPECT_EQ(device.activeSceneName(), unlocked == 9 ? "MainMenu" : "Track8");
        EXPECT_EQ(device.store().GetInt("LastCup"), unlocked == 9 ? 2 : 1);
        EXPECT_EQ(device.store().GetInt("Vehicle1OilLevel"), 10);
        if (unlocked == 9) {
            // The menu, entered back from a race, opens the solo level panel.
            bool shown = false;
            EXPECT_FALSE(driver.Active("PanelLevels", shown));
            EXPECT_TRUE(shown);
        }
    }
}

TEST_F(EndOfRace, QuitDuringTheRaceEarnsNothingAndTheMenuStartsTheNextRace) {
    FreshPlayer();
    StartTrack(1);
    Move(2);
    Tap("ButtonMenu");
    Tap("ButtonQuit");
    Tap(G().PanelQuit->FindChild("ButtonYes")->Path());
    driver.Frames(2);
    ASSERT_EQ(device.activeSceneName(), "MainMenu");
    EXPECT_EQ(device.store().GetInt("XP"), 0);
    EXPECT_FALSE(device.store().HasKey("ScoreRacingDayLevel1"));
    // Back in the menu's solo level panel (under the reward of level 1), a level button starts
    // its track as a solo race.
    Tap("RewardCanvas/PanelNewLevel/ButtonOk");
    Tap("ButtonCup1Level2");
    driver.Frames(2);
    EXPECT_EQ(device.activeSceneName(), "Track2");
    EXPECT_EQ(device.store().GetString("Gamemode"), "Racing");
}

TEST_F(EndOfRace, FreshPlayerFromTheMenuHasFullTanks) {
    ASSERT_FALSE(driver.Load("MainMenu"));
    for (const char* control :
         {"ButtonFullScreen", "ButtonPlay", "ButtonSolo", "ButtonLevels", "ButtonCup1Level1"})
        Tap(control);
    driver.Frames(2);
    ASSERT_EQ(device.activeSceneName(), "Track1");
    EXPECT_EQ(device.store().GetInt("VehicleNumber"), 1);
    EXPECT_EQ(device.store().GetInt("Vehicle1OilLevel"), 10);
    EXPECT_EQ(device.store().GetInt("Vehicle1ShieldLevel"), 10);
    EXPECT_EQ(device.store().GetInt("RacingDayLevelsUnlocked"), 4);
    EXPECT_NE(Racing(), nullptr);
}

}  // namespace
}  // namespace gr::testing
