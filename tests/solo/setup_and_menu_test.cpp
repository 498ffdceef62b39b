// The solo race's set-up at load (mode gate, car colours and vehicles, the level's medal) and the
// in-race menu's panels and toggles.

#include "solo_fixture.hpp"

namespace gr::testing {
namespace {

using SetUpAndMenu = SoloTest;

TEST_F(SetUpAndMenu, OtherModesRemoveTheSoloRace) {
    for (const char* mode : {"Tutorial", "LocalDual", "OnlineDual"}) {
        SCOPED_TRACE(mode);
        FreshPlayer();
        device.store().SetString("Gamemode", mode);
        ASSERT_FALSE(driver.Load("Track1"));
        driver.Frames(1);
        EXPECT_EQ(Racing(), nullptr);
        EXPECT_EQ(G().Round, 0);
    }
}

TEST_F(SetUpAndMenu, ComputerCarsGetThreeOtherColoursAndTheStoredMedalIsShown) {
    FreshPlayer();
    device.store().SetInt("ScoreRacingDayLevel1", 2);
    device.log().Clear();
    LoadTrack(1);
    Gameplay& g = G();
    const Color c1 = g.ColorPlayer1;
    EXPECT_NEAR(c1.r, 47 / 255.0f, 1e-6);
    const Color others[] = {g.ColorPlayer3, g.ColorPlayer4, g.ColorPlayer5};
    for (int a = 0; a < 3; ++a) {
        EXPECT_FALSE(SameColor(others[a], c1)) << a;
        for (int b = a + 1; b < 3; ++b) EXPECT_FALSE(SameColor(others[a], others[b])) << a << b;
    }
    int draws = 0;
    for (const std::string& l : device.log().lines()) draws += l.rfind("Temp: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(draws, 3);
    EXPECT_TRUE(Shown(g.SilverMedal));
    EXPECT_FALSE(Shown(g.EmptyMedal));
    EXPECT_FALSE(Shown(g.GoldMedal));
    // Player 2's objects are gone; the start overlay is up, no candidate is offered.
    EXPECT_EQ(g.Player2.Get(), nullptr);
    EXPECT_TRUE(Shown(g.ButtonFullScreen));
}

TEST_F(SetUpAndMenu, MenuPanelsReturnWhereTheyCameFrom) {
    FreshPlayer();
    StartTrack(1);
    Gameplay& g = G();
    Tap("ButtonMenu");
    EXPECT_TRUE(Shown(g.PanelMenu));
    EXPECT_EQ(Cam().MenuIsDisplayed, 1);
    Tap(g.PanelMenu->FindChild("ButtonRestart")->Path());
    EXPECT_TRUE(Shown(g.PanelRestart));
    EXPECT_FALSE(Shown(g.PanelMenu));
    Tap(g.PanelRestart->FindChild("ButtonNo")->Path());
    EXPECT_TRUE(Shown(g.PanelMenu));
    Tap(g.PanelMenu->FindChild("ButtonResume")->Path());
    EXPECT_FALSE(Shown(g.Menu));
    EXPECT_EQ(Cam().MenuIsDisplayed, 0);
    EXPECT_EQ(Cam().DeplacementIsActived, 0);  // on the track: no panning

    // The gauge toggle twice is back where it started.
    const int selected = g.CounterSelected;
    g.CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER();
    EXPECT_NE(g.CounterSelected, selected);
    EXPECT_TRUE(Shown(g.ShieldCounterSquare[0]) != Shown(g.MovesCounterSquare[0]));
    g.CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER();
    EXPECT_EQ(g.CounterSelected, selected);

    // Restart reloads the same race, unchanged mode, nothing earned.
    Move(2);
    Tap("ButtonMenu");
    Tap(g.PanelMenu->FindChild("ButtonRestart")->Path());
    Tap(G().PanelRestart->FindChild("ButtonYes")->Path());
    driver.Frames(2);
    EXPECT_EQ(device.activeSceneName(), "Track1");
    EXPECT_EQ(G().Round, 0);
    EXPECT_EQ(device.store().GetString("Gamemode"), "Racing");
    EXPECT_EQ(device.store().GetInt("XP"), 0);
}

}  // namespace
}  // namespace gr::testing
