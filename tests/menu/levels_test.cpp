// The level buttons: which levels open from the medals won, the medals they show, and what a tap
// on an open or a locked level does.

#include <functional>
#include <map>

#include "menu_fixture.hpp"
#include "platform/ui/carousel.hpp"

namespace gr::testing {
namespace {

// Drives the real menu scene from a seeded store: a test writes medals, unlock counts or tank
// levels, opens the level panel, then reads back markers, medal icons, refusal panels and stored
// values. Seeding comes before OpenLevels where the unlocking is under test, since opening the
// panel is what raises the stored count. Levels carry one global number with eight to a cup, so
// level 9 is the first of cup 2, and the fixture's ButtonPath does that conversion. The last test
// needs no scene and checks the button name parser alone.
class LevelsTest : public MenuTest {
  public:
    LevelsTest() : MenuTest(20) {}  // tracks 1 to 20: levels 21 to 24 do not exist
    // The medal is stored under the global level number: 1 is bronze, 2 silver and 3 gold, and the
    // same numbers are the points that count towards the next cup.
    void Medal(int g, int m) { device.store().SetInt("ScoreRacingDayLevel" + std::to_string(g), m); }
    // A mode other than "Racing" opens the local duel. Call it after seeding the store.
    void OpenLevels(const char* mode) {
        // Without this flag the tutorial offer would open over the menu two seconds after the
        // title is left.
        device.store().SetInt("TutorialDone", 1);
        LoadMenu();
        Menu().DISPLAY_UI();  // past the title
        // The conversion to std::string makes this compare the text; two char pointers would
        // compare addresses.
        if (std::string(mode) == "Racing")
            Menu().DISPLAY_LEVELS_RACING();
        else
            Menu().DISPLAY_LEVELS_LOCALDUAL();
    }
};

TEST_F(LevelsTest, LevelsOpenFromTheMedalsWon) {
    struct Case {
        const char* name;
        const char* mode;
        std::function<void(LevelsTest&)> setup;
        std::map<int, bool> open;  // level -> its marker hidden
        int unlocked;              // "RacingDayLevelsUnlocked" afterwards
    } const cases[] = {
        {"fresh store", "Racing", [](LevelsTest&) {}, {{1, false}, {4, false}, {5, false}}, 4},
        {"a bronze on level 2 opens level 5 only",
         "Racing",
         [](LevelsTest& t) { t.Medal(2, 1); },
         {{5, true}, {6, false}},
         5},
        {"level 8 needs medals on 4 of levels 1 to 7",
         "Racing",
         [](LevelsTest& t) {
             // Level n of cup 1 needs medals on n - 4 earlier levels: 1 for level 5, 2 for level
             // 6, 3 for level 7, 4 for level 8. Four medals therefore take the count straight to 8
             // in one opening.
             for (int g : {1, 2, 3, 5}) t.Medal(g, 1);
         },
         {{5, true}, {6, true}, {7, true}, {8, true}},
         8},
        {"a level once opened stays open",
         "Racing",
         [](LevelsTest& t) { t.device.store().SetInt("RacingDayLevelsUnlocked", 7); },
         {{7, true}, {8, false}},
         7},
        {"cup 2 stays shut below 18 points",
         "Racing",
         [](LevelsTest& t) {
             // With level 8 already unlocked, the points are the one condition left to fail.
             t.device.store().SetInt("RacingDayLevelsUnlocked", 8);
             for (int g = 1; g <= 8; ++g) t.Medal(g, g == 1 ? 3 : 2);  // 3 + 7 x 2 = 17
         },
         {{9, false}, {12, false}},
         8},
        {"cup 2 opens its first four levels at 18 points",
         "Racing",
         [](LevelsTest& t) {
             t.device.store().SetInt("RacingDayLevelsUnlocked", 8);
             // Exactly 18 must be enough, so this case and the one before it pin both sides of the
             // threshold.
             for (int g = 1; g <= 8; ++g) t.Medal(g, g <= 2 ? 3 : 2);  // 6 + 6 x 2 = 18
         },
         {{9, true}, {12, true}, {13, false}},
         12},
        {"cup 2 also needs the last level of cup 1 unlocked",
         "Racing",
         [](LevelsTest& t) {
             for (int g = 1; g <= 7; ++g) t.Medal(g, 3);  // 21 points, level 8 not unlocked
             // The seven medals raise this 4 to 8 during the same opening, which then satisfies
             // cup 2's condition on level 8.
             t.device.store().SetInt("RacingDayLevelsUnlocked", 4);
         },
         {{8, true}, {9, true}},  // level 8 opens first (passed 7 >= 4), then cup 2 in order
         12},
        {"a level whose track does not exist stays locked",
         "Racing",
         [](LevelsTest& t) { t.device.store().SetInt("RacingDayLevelsUnlocked", 24); },
         {{20, true}, {21, false}},
         24},
        {"local duel on a fresh store",
         "LocalDual",
         [](LevelsTest&) {},
         {{1, false}, {4, false}, {5, false}},
         0},
        {"local duel opens level 5 from a solo medal, never cup 2 by points",
         "LocalDual",
         [](LevelsTest& t) {
             // These 24 points would open cup 2 in the solo panel; the duel stops at the end of
             // cup 1, so the count ends at 8.
             for (int g = 1; g <= 8; ++g) t.Medal(g, 3);
         },
         {{5, true}, {8, true}, {9, false}},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is shared by the cases of this loop, so medals and counts of the previous
        // case must go before the setup runs.
        device.store().DeleteAll();
        c.setup(*this);
        OpenLevels(c.mode);
        // The marker is the lock sign, hence the negation: an open level is one whose marker is
        // hidden.
        for (auto [g, open] : c.open) EXPECT_EQ(MarkerShown(g), !open) << "level " << g;
        EXPECT_EQ(device.store().GetInt("RacingDayLevelsUnlocked"), c.unlocked);
    }
}

TEST_F(LevelsTest, ButtonsShowTheBestMedalOfTheirLevel) {
    device.store().SetInt("RacingDayLevelsUnlocked", 10);
    Medal(1, 1);
    Medal(2, 2);
    Medal(3, 3);
    Medal(10, 3);
    // Level 10 is the only earlier medal in cup 2; level 14's own medal does not help to open it.
    Medal(14, 2);  // level 14 is not open (one medal in cup 2, two needed): not shown
    OpenLevels("Racing");
    EXPECT_EQ(MedalShown(1), "BronzeMedal");
    EXPECT_EQ(MedalShown(2), "SilverMedal");
    EXPECT_EQ(MedalShown(3), "GoldMedal");
    // MedalShown joins the names of the active icons, so "" means that not even the EmptyMedal
    // icon is on, and a single name above means that no second icon is.
    EXPECT_EQ(MedalShown(4), "");
    EXPECT_EQ(MedalShown(10), "GoldMedal");
    EXPECT_EQ(MedalShown(14), "");
    // The local duel shows none.
    Menu().DISPLAY_LEVELS_LOCALDUAL();
    EXPECT_EQ(MedalShown(3), "");
}

// The order of the checks matters: an empty oil tank is reported as such even when its refill is
// running, while a refill with oil left gives the reviewing panel.
TEST_F(LevelsTest, APlayThatCannotStartShowsWhy) {
    struct Case {
        const char* name;
        int oil, shield, oil_filling, shield_filling;
        const char* panel;
    } const cases[] = {
        {"no oil, even while refilling", 0, 10, 1, 0, "PanelNoMoreOil"},
        {"no shield", 5, 0, 0, 0, "PanelNoMoreShield"},
        {"oil refilling", 5, 5, 1, 0, "PanelCarReviewing"},
        {"shield refilling", 5, 5, 0, 1, "PanelCarReviewing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.store().DeleteAll();
        Tanks(c.oil, c.shield);
        device.store().SetInt("OilVehicle1Filling", c.oil_filling);
        device.store().SetInt("ShieldVehicle1Filling", c.shield_filling);
        // Nine unlocked levels make level 9 open, so the refusal comes from the tanks and not from
        // the lock.
        device.store().SetInt("RacingDayLevelsUnlocked", 9);
        OpenLevels("Racing");
        // Level 9 sits on the second page of the carousel, which has to be turned there before the
        // tap.
        ShowCup(2);
        Tap(ButtonPath(9));
        EXPECT_EQ(device.store().GetInt("LastCup"), 2);  // written even when refused
        EXPECT_TRUE(Shown(c.panel));
        // Dropping the five letters of "Panel" gives the matching full-screen button:
        // "PanelNoShield" style names become "ButtonFullScreen" plus the rest, such as
        // "ButtonFullScreenNoMoreOil".
        EXPECT_TRUE(Shown("ButtonFullScreen" + std::string(c.panel).substr(5)));
        Tap("RefusalCanvas/" + std::string(c.panel) + "/ButtonOk");
        EXPECT_FALSE(Shown(c.panel));
        // A scene load completes on a later frame, so a race started by mistake would only show
        // after stepping.
        driver.Frames(2);
        EXPECT_EQ(device.activeSceneName(), "MainMenu");
    }
}

TEST_F(LevelsTest, ALockedLevelSaysWhatOpensIt) {
    // Full tanks keep the oil and shield refusals out of the way, so what shows below comes from
    // the locks.
    Tanks();
    device.store().SetInt("RacingDayLevelsUnlocked", 6);
    OpenLevels("Racing");
    MainMenu& m = Menu();
    GameObject* level_text = m.PanelLevelLocked.Get()->FindChild("Text");
    GameObject* cup_text = m.PanelCupLocked.Get()->FindChild("Text");
    // The tap goes to the marker inside the button, not to the button that would start the level.
    auto tap_marker = [&](int g) { Tap(ButtonPath(g) + "/Lock/Marker"); };

    // Cup 1, level 7 with 6 unlocked: medals on 3 earlier levels; then level 8: 4.
    tap_marker(7);
    EXPECT_TRUE(Shown(m.PanelLevelLocked));
    EXPECT_EQ(GroupText(level_text),
              "Win a medal on 3 of the earlier levels of this cup to open this level.");
    Tap("RefusalCanvas/PanelLevelLocked/ButtonOk");
    tap_marker(8);
    EXPECT_EQ(GroupText(level_text),
              "Win a medal on 4 of the earlier levels of this cup to open this level.");
    // The spaces around the digit make sure that it stands alone as the number in the sentence.
    EXPECT_NE(GroupText(level_text, "French").find(" 4 "), std::string::npos);
    Tap("RefusalCanvas/PanelLevelLocked/ButtonOk");

    // Cups 2 and 3: 18 then 36 points needed, with the points won so far.
    device.store().SetInt("ScoreRacingDayLevel1", 3);
    for (int cup : {2, 3}) {
        SCOPED_TRACE(cup);
        ShowCup(cup);
        // The first level of a cup: 8 x 2 - 7 = 9 and 8 x 3 - 7 = 17.
        tap_marker(8 * cup - 7);
        EXPECT_TRUE(Shown(m.PanelCupLocked));
        const std::string points = std::to_string(18 * cup - 18);
        EXPECT_NE(GroupText(cup_text).find("worth " + points + " points"), std::string::npos)
            << GroupText(cup_text);
        EXPECT_NE(GroupText(cup_text, "French").find("valent " + points + " points"),
                  std::string::npos);
        // The single gold medal stored above is worth 3 points.
        EXPECT_EQ(Text("RefusalCanvas/PanelCupLocked/ButtonMedals/Text"), "3");
        Tap("RefusalCanvas/PanelCupLocked/ButtonOk");
    }
    // A level beyond the last track: it does not exist; a tap on the level itself does nothing.
    ShowCup(3);
    // The fixture registers 20 tracks, so level 21 gets the panel for a missing level instead of
    // cup 3's points.
    tap_marker(21);
    EXPECT_TRUE(Shown(m.PanelLevelDoesNotExist));
    Tap("RefusalCanvas/PanelLevelDoesNotExist/ButtonOk");
    // Calls the button's script directly, so the refusal is checked in PLAY itself and not only in
    // what the marker covers.
    LevelScript(21).PLAY();
    driver.Frames(2);
    EXPECT_EQ(device.activeSceneName(), "MainMenu");
    EXPECT_FALSE(Shown("LoadingScreen"));

    // The local duel has its own explanation.
    Menu().DISPLAY_LEVELS_LOCALDUAL();
    // The loop above left the carousel on cup 3, and level 7 is on the first page.
    ShowCup(1);
    tap_marker(7);
    EXPECT_TRUE(Shown(m.PanelLevelLockedLocal));
}

// A valid name has a cup of at least 1, possibly with several digits, and a level from 1 to 8; a
// missing number or a different word is refused.
TEST(LevelButtonName, CupAndLevelAreReadFromTheName) {
    struct Case {
        const char* name;
        bool ok;
        int cup, level;
    } const cases[] = {{"ButtonCup1Level1", true, 1, 1},   {"ButtonCup3Level8", true, 3, 8},
                       {"ButtonCup12Level4", true, 12, 4}, {"ButtonCup1Level9", false, 0, 0},
                       {"ButtonCup0Level1", false, 0, 0},  {"ButtonCupLevel1", false, 0, 0},
                       {"ButtonCup1Lvl1", false, 0, 0},    {"Button1", false, 0, 0}};
    for (const Case& c : cases) {
        int cup = 0, level = 0;
        EXPECT_EQ(ParseLevelButtonName(c.name, cup, level), c.ok) << c.name;
        // The outputs are compared only on success; what they hold after a refusal is not part of
        // the contract tested here.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(cup, level), std::make_pair(c.cup, c.level)) << c.name;
        }
    }
}

}  // namespace
}  // namespace gr::testing
