// The player level from the experience points, and the level-up rewards.

#include <climits>
#include <filesystem>

#include "menu_fixture.hpp"

namespace gr::testing {
namespace {

// Each case writes XP and LastReward to the store, loads the menu, then starts the level-up check
// by hand. The check opens one panel for each level above LastReward, and hiding a panel brings up
// the next until the player's level is reached.
TEST_F(MenuTest, ExperienceGivesTheLevelAndEachLevelItsReward) {
    struct Reward {
        int level, coins, rubies;
    };
    // Level 2 starts at 100 XP and each later bound is three times the last: 300, 900, 2700, up to
    // 1434890700 for level 17. The next, 4304672100, does not fit an int, so level 17 keeps a full
    // bar. The bar is the share of the current level: 350 is 50 past 300, out of 600.
    struct Case {
        int xp, last_reward;
        int level;
        float bar;
        std::vector<Reward> rewards;  // the chain of panels of one level-up check
    } const cases[] = {
        {0, 0, 1, 0.0f, {{1, 100, 1}}},
        {99, 1, 1, 0.99f, {}},
        {100, 1, 2, 0.0f, {{2, 200, 2}}},
        {350, 1, 3, 50.0f / 600, {{2, 200, 2}, {3, 30, 3}}},
        {2700, 5, 5, 0.0f, {}},
        {1434890700, 17, 17, 1.0f, {}},  // the last level
        {INT_MAX, 16, 17, 1.0f, {{17, 1700, 17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XP " + std::to_string(c.xp));
        // The cases share one device, so coins, rubies and LastReward from the previous case must
        // go first.
        device.store().DeleteAll();
        device.store().SetInt("XP", c.xp);
        device.store().SetInt("LastReward", c.last_reward);
        device.store().SetInt("TutorialDone", 1);
        LoadMenu();
        MainMenu& m = Menu();
        // A cold start shows the level and no reward.
        EXPECT_EQ(device.store().GetInt("Level"), c.level);
        EXPECT_EQ(Text("TextLevel"), std::to_string(c.level));
        EXPECT_NEAR(m.ImageXPCounter.Get()->fillAmount, c.bar, 1e-6);
        EXPECT_FALSE(Shown(m.PanelNewLevel));

        m.DISPLAY_PANEL_NEW_LEVEL();
        // The sums may start at zero because the store was wiped; they then follow the balance
        // across the chain.
        int coins = 0, rubies = 0;
        for (const Reward& r : c.rewards) {
            ASSERT_TRUE(Shown(m.PanelNewLevel));
            EXPECT_EQ(Text("TextNewLevel"), std::to_string(r.level));
            EXPECT_EQ(Text("TextNewLevelCoins"), std::to_string(r.coins));
            EXPECT_EQ(Text("TextNewLevelRuby"), std::to_string(r.rubies));
            coins += r.coins;
            rubies += r.rubies;
            EXPECT_EQ(device.store().GetInt("Coins"), coins);  // granted when shown
            EXPECT_EQ(device.store().GetInt("Rubies"), rubies);
            m.HIDE_PANEL_NEW_LEVEL();
        }
        EXPECT_FALSE(Shown(m.PanelNewLevel));
        // LastReward moves up to the level reached and stays put when nothing was due, as with 17
        // at level 17.
        EXPECT_EQ(device.store().GetInt("LastReward"), std::max(c.last_reward, c.level));
    }
}

TEST_F(MenuTest, TheProfileShowsTheRewardItsOpeningGranted) {
    device.store().SetInt("TutorialDone", 1);
    LoadMenu();
    Menu().DISPLAY_UI();
    Tap("ButtonProfile");  // the level-up check grants level 1's reward over the profile
    EXPECT_TRUE(Shown("PanelNewLevel"));
    driver.Frames(1);
    EXPECT_EQ(Text("TextCoins"), "100");
    EXPECT_EQ(Text("TextRubies"), "1");
}

TEST(MenuRewards, AGrantedRewardIsSavedAtOnce) {
    const TempFolder dir("gridrally-menu-reward");
    {
        Device device(dir.Store());
        device.RegisterScene("MainMenu", BuildMainMenuScene);
        Driver driver(device);
        ASSERT_FALSE(driver.Load("MainMenu"));
        device.activeScene()->FindComponent<MainMenu>()->DISPLAY_PANEL_NEW_LEVEL();
        // Read back from the file while this device still runs.
        Device reader(dir.Store());
        // A second device on the same folder sees what is on disk, not the first device's memory.
        EXPECT_EQ(reader.store().GetInt("Coins"), 100);
        EXPECT_EQ(reader.store().GetInt("LastReward"), 1);
    }
}

}  // namespace
}  // namespace gr::testing
