// The menu's start, its panels and BACK, the return from a race, the tutorial offer and the
// scene loads it starts.

#include "menu_fixture.hpp"
#include "keys/key_table.hpp"

namespace gr::testing {
namespace {

TEST_F(MenuTest, FirstStartShowsTheTitleThenTheTutorialOfferTwoSecondsAfterTheTap) {
    device.store().SetInt("SendPlay", 3);  // left over from an online match of the last run
    device.store().SetString("Coins", "12");
    LoadMenu();
    // The start-up work of a run: the mailbox is cleared and wrongly kinded keys are reported.
    EXPECT_FALSE(device.store().HasKey("SendPlay"));
    EXPECT_TRUE(device.log().Contains("\"Coins\" is stored as"));
    EXPECT_TRUE(device.log().Contains("XP: 0"));
    EXPECT_EQ(device.store().GetFloat("ColorPlayer1R"), 47.0f);
    EXPECT_EQ(Menu().ActualMenu, "MainMenu");
    EXPECT_EQ(device.store().GetInt("Level"), 1);
    EXPECT_TRUE(Shown("ButtonFullScreen"));
    EXPECT_TRUE(Menu().Anim.Get()->GetBool("DisplayTitle"));
    EXPECT_FALSE(Shown("PanelNewLevel"));  // no reward on a cold start

    Tap("ButtonFullScreen");
    EXPECT_FALSE(Shown("ButtonFullScreen"));
    EXPECT_TRUE(Shown("PanelMenu"));
    driver.Seconds(1.9);
    EXPECT_FALSE(Shown("PanelTutorial"));
    driver.Seconds(0.2);
    EXPECT_TRUE(Shown("PanelTutorial"));
    EXPECT_TRUE(Shown("ButtonFullScreenTutorial"));
    Tap("ButtonSkipTutorial");
    EXPECT_EQ(device.store().GetInt("TutorialPassed"), 1);
    EXPECT_FALSE(Shown("PanelTutorial"));
    EXPECT_FALSE(Shown("ButtonFullScreenTutorial"));

    // The next start offers no tutorial, nor does one after it was done; the start-up work ran
    // once for the run.
    for (const char* flag : {"TutorialPassed", "TutorialDone"}) {
        SCOPED_TRACE(flag);
        device.store().DeleteAll();
        device.store().SetInt(flag, 1);
        device.store().SetInt("SendPlay", 3);
        LoadMenu();
        EXPECT_TRUE(device.store().HasKey("SendPlay"));
        Tap("ButtonFullScreen");
        driver.Seconds(3);
        EXPECT_FALSE(Shown("PanelTutorial"));
    }
}

TEST_F(MenuTest, BackFromASoloRaceOpensTheLevelPanelThenTheReward) {
    Tanks();
    device.store().SetInt("LastSceneWasATrack", 1);
    device.store().SetString("Gamemode", "Racing");
    device.store().SetInt("XP", 150);
    LoadMenu();
    MainMenu& m = Menu();
    EXPECT_EQ(device.store().GetInt("LastSceneWasATrack"), 0);
    EXPECT_FALSE(Shown("ButtonFullScreen"));
    EXPECT_FALSE(Shown("TitleWordOne"));
    EXPECT_FALSE(Shown("PanelMenu"));
    EXPECT_TRUE(m.Anim.Get()->GetBool("InstantDisplayMenu"));
    EXPECT_EQ(m.ActualMenu, "Racing");
    EXPECT_EQ(device.store().GetString("Gamemode"), "Racing");
    EXPECT_TRUE(Shown("PanelLevels"));
    EXPECT_TRUE(Shown("ButtonBackLevels"));
    // Level 2 from 100 XP: the reward of level 1 first (100 coins, 1 ruby), then level 2's.
    EXPECT_TRUE(Shown("PanelNewLevel"));
    EXPECT_EQ(Text("TextNewLevel"), "1");
    EXPECT_EQ(Text("TextNewLevelCoins"), "100");
    Tap("RewardCanvas/PanelNewLevel/ButtonOk");
    EXPECT_EQ(Text("TextNewLevel"), "2");
    EXPECT_EQ(Text("TextNewLevelCoins"), "20");
    Tap("RewardCanvas/PanelNewLevel/ButtonOk");
    EXPECT_FALSE(Shown("PanelNewLevel"));
    EXPECT_EQ(device.store().GetInt("Coins"), 120);
    EXPECT_EQ(device.store().GetInt("Rubies"), 3);

    // BACK: solo panel, play panel, main panel; then nothing.
    Tap("ButtonBackLevels");
    EXPECT_EQ(m.ActualMenu, "Solo");
    EXPECT_TRUE(Shown("PanelSolo"));
    Tap("ButtonBack");
    EXPECT_EQ(m.ActualMenu, "Play");
    Tap("ButtonBack");
    EXPECT_EQ(m.ActualMenu, "MainMenu");
    EXPECT_TRUE(Shown("PanelMenu"));
    EXPECT_FALSE(Shown("ButtonBack"));
    m.BACK();  // the main panel has no BACK button; the call does nothing
    EXPECT_EQ(m.ActualMenu, "MainMenu");
    EXPECT_TRUE(Shown("PanelMenu"));
}

TEST_F(MenuTest, BackFromTheTutorialAskingForTheGarageRunsTheLevelUpCheck) {
    device.store().SetInt("LastSceneWasATrack", 1);
    device.store().SetString("Gamemode", "Racing");
    device.store().SetInt("NeedToLoadGarage", 1);
    LoadMenu();
    EXPECT_EQ(device.store().GetInt("NeedToLoadGarage"), 0);
    // The garage opens over the level panel, and the reward over the garage; closing the
    // garage reopens the level panel.
    EXPECT_TRUE(Shown("PanelGarage"));
    EXPECT_FALSE(Shown("PanelLevels"));
    EXPECT_TRUE(Shown("PanelNewLevel"));
    EXPECT_EQ(Menu().ActualMenu, "Racing");
    Menu().HIDE_GARAGE();
    EXPECT_FALSE(Shown("PanelGarage"));
    EXPECT_TRUE(Shown("PanelLevels"));
}

TEST_F(MenuTest, BackFromOtherModes) {
    struct Case {
        const char* mode;
        const char* actual;
        const char* panel;
    } const cases[] = {{"OnlineDual", "Multiplayer", "PanelMultiplayer"},
                       {"LocalDual", "LocalDual", "PanelLevels"},
                       // A mode the menu has no panel for: the main panel, not a dead end.
                       {"Tutorial", "MainMenu", "PanelMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        device.store().DeleteAll();
        device.store().SetInt("LastSceneWasATrack", 1);
        device.store().SetString("Gamemode", c.mode);
        device.store().SetInt("LastReward", 5);
        LoadMenu();
        EXPECT_EQ(Menu().ActualMenu, c.actual);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(Shown("PanelMenu"), std::string(c.panel) == "PanelMenu");
    }
}

TEST_F(MenuTest, EveryPanelOpensItsOwnAndBackGoesOneStepUp) {
    device.store().SetInt("TutorialDone", 1);
    LoadMenu();
    MainMenu& m = Menu();
    struct Step {
        void (MainMenu::*open)();
        const char* actual;
        Ref<GameObject> MainMenu::*panel;
        const char* back_to;
    } const steps[] = {
        {&MainMenu::DISPLAY_PLAY, "Play", &MainMenu::PanelPlay, "MainMenu"},
        {&MainMenu::DISPLAY_OPTIONS, "Options", &MainMenu::PanelOptions, "MainMenu"},
        {&MainMenu::DISPLAY_CREDITS, "Credits", &MainMenu::PanelCredits, "MainMenu"},
        {&MainMenu::DISPLAY_SOLO, "Solo", &MainMenu::PanelSolo, "Play"},
        {&MainMenu::DISPLAY_MULTIPLAYER, "Multiplayer", &MainMenu::PanelMultiplayer, "Play"},
        {&MainMenu::DISPLAY_LEVELS_RACING, "Racing", &MainMenu::PanelLevels, "Solo"},
        {&MainMenu::DISPLAY_LOCAL, "Local", &MainMenu::PanelLocal, "Multiplayer"},
        {&MainMenu::DISPLAY_LEVELS_LOCALDUAL, "LocalDual", &MainMenu::PanelLevels, "Local"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.actual);
        (m.*s.open)();
        EXPECT_EQ(m.ActualMenu, s.actual);
        EXPECT_TRUE(Shown(m.*s.panel));
        // The profile opened over it and closed reopens it (a level panel rewrites the mode).
        device.store().SetString("Gamemode", "Tutorial");
        m.DISPLAY_PROFILE();
        EXPECT_TRUE(Shown(m.PanelProfile));
        EXPECT_FALSE(Shown(m.*s.panel));
        m.HIDE_PROFILE();
        EXPECT_EQ(m.ActualMenu, s.actual);
        EXPECT_TRUE(Shown(m.*s.panel));
        if (std::string(s.actual) == "Racing" || std::string(s.actual) == "LocalDual") {
            EXPECT_EQ(device.store().GetString("Gamemode"), s.actual);
        }
        m.BACK();
        EXPECT_EQ(m.ActualMenu, s.back_to);
        EXPECT_FALSE(Shown(m.*s.panel));
    }
}

TEST_F(MenuTest, ALevelStartsItsRaceOnceAndATrackThatCannotLoadLeavesTheMenu) {
    Tanks();
    device.store().SetInt("TutorialDone", 1);
    LoadMenu();
    Menu().DISPLAY_LEVELS_RACING();
    // Two taps before the load completes: one load, of the first level tapped.
    LevelScript(2).PLAY();
    EXPECT_TRUE(Shown("LoadingScreen"));
    LevelScript(3).PLAY();
    EXPECT_EQ(device.store().GetInt("LastCup"), 1);
    driver.Frames(1);
    EXPECT_EQ(device.activeSceneName(), "Track2");

    // The tutorial without its track: the overlay goes away and the menu stays usable.
    Device other;
    other.RegisterScene("MainMenu", BuildMainMenuScene);
    Driver d(other);
    ASSERT_FALSE(d.Load("MainMenu"));
    MainMenu* m = other.activeScene()->FindComponent<MainMenu>();
    m->PLAY_TUTORIAL();
    other.Step();
    EXPECT_EQ(other.activeSceneName(), "MainMenu");
    EXPECT_FALSE(m->LoadingScreen.Get()->activeSelf());
    EXPECT_TRUE(other.log().Contains("Track4 cannot be loaded"));
    // With it, the tutorial starts as the "Tutorial" mode.
    device.store().SetInt("LastSceneWasATrack", 0);
    LoadMenu();
    Tap("ButtonFullScreen");
    Tap("ButtonPlay");
    Tap("ButtonSolo");
    Tap("ButtonTutorial");
    driver.Frames(1);
    EXPECT_EQ(device.activeSceneName(), "Track4");
    EXPECT_EQ(device.store().GetString("Gamemode"), "Tutorial");
}

}  // namespace
}  // namespace gr::testing
