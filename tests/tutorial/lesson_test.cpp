// The whole lesson, played along every accepted move sequence, and its exits.

#include "tutorial_fixture.hpp"

namespace gr::testing {
namespace {

class LessonPaths : public TutorialTest, public ::testing::WithParamInterface<LessonPath> {};

std::vector<LessonPath> AcceptedPaths() {
    std::vector<LessonPath> paths;
    for (int r17 : {2, 3})
        for (int r18 : {2, 3})
            for (int r19 : {2, 3}) {
                if (r19 == 3 && r17 != 2) continue;
                for (int r21 : {4, 5, 6}) paths.push_back({r17, r18, r19, r21});
            }
    return paths;
}

TEST_P(LessonPaths, PlaysEveryStepToTheEndOfRace) {
    StartLesson();
    PlayLesson(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Track4, LessonPaths, ::testing::ValuesIn(AcceptedPaths()),
                         [](const auto& info) {
                             const LessonPath& p = info.param;
                             return "r17_" + std::to_string(p.r17) + "_r18_" +
                                    std::to_string(p.r18) + "_r19_" + std::to_string(p.r19) +
                                    "_r21_" + std::to_string(p.r21);
                         });

constexpr LessonPath kReference{2, 3, 2, 5};

TEST_F(TutorialTest, ReferencePathWithHintsEndsWithTheRewardsOfTheLesson) {
    StartLesson();
    ValueStore& s = device.store();
    s.SetInt("XP", 100);
    s.SetInt("Coins", 50);
    PlayLesson(kReference, /*detours=*/true);
    if (HasFatalFailure()) return;
    const Gameplay& g = G();
    EXPECT_EQ(g.NumberOfMoves1, 21);
    // Level 4: XP = 4 + 4 x Score + [5, 10).
    EXPECT_GE(g.XP, 4 + 4 * g.Score + 5);
    EXPECT_LE(g.XP, 4 + 4 * g.Score + 9);
    EXPECT_EQ(s.GetInt("XP"), 100 + g.XP);
    EXPECT_EQ(s.GetInt("Coins"), 50 + g.Coins);
    EXPECT_EQ(s.GetInt("Vehicle1ShieldLevel"), 9);  // one unit at the end; the exit was free
    EXPECT_EQ(s.GetInt("ScoreRacingDayLevel4"), 0);
    EXPECT_EQ(s.GetInt("FinishTheGamePlayed"), 0);
    EXPECT_EQ(s.GetInt("RacingDayLevelsUnlocked"), 1);
    EXPECT_FALSE(Shown(g.PanelFinishLineCrossed));
    EXPECT_EQ(LogCount("Wrong move"), 2);
    // The candidate buttons are not drawn once the race is over.
    driver.Frames(5);
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(CandidateShown(k)) << k;
}

TEST_F(TutorialTest, QuitBeforeTheEndMarksTheLessonPassed) {
    StartLesson();
    ThroughThePrelude();
    Tap("ButtonMenu");
    TapIn(G().PanelMenu, "ButtonQuit");
    TapIn(G().PanelQuit, "ButtonYes");
    ValueStore& s = device.store();
    EXPECT_EQ(s.GetString("Gamemode"), "Racing");
    EXPECT_EQ(s.GetInt("TutorialPassed"), 1);
    EXPECT_EQ(s.GetInt("LastSceneWasATrack"), 0);
    EXPECT_EQ(s.GetInt("TutorialDone"), 0);
    EXPECT_EQ(s.GetInt("Vehicle1ShieldLevel"), 10);
    driver.Frames(3);
    EXPECT_EQ(device.activeSceneName(), "MainMenu");
}

// The exits of the end-of-race panel once the lesson is over.
TEST_F(TutorialTest, ExitsAfterTheEnd) {
    // A stand-in menu, so that what the race leaves for the menu is still there to read (the
    // real menu takes it up when it starts).
    device.RegisterScene("MainMenu", [](Scene& scene) { scene.CreateObject("MenuStandIn"); });
    struct Case {
        const char* button;
        int need_to_load_garage;  // -1: the lesson starts again
    };
    for (const Case& c : {Case{"ButtonNextTrack", 0}, Case{"ButtonQuit", 1},
                          Case{"ButtonRestart", -1}}) {
        SCOPED_TRACE(c.button);
        StartLesson();
        PlayLesson(kReference);
        ToEndOfRacePanel();
        if (HasFatalFailure()) return;
        TapIn(G().PanelEndOfRace, c.button);
        if (c.need_to_load_garage == 1) TapIn(G().PanelQuit, "ButtonYes");
        if (c.need_to_load_garage < 0) TapIn(G().PanelRestart, "ButtonYes");
        driver.Frames(3);
        ValueStore& s = device.store();
        if (c.need_to_load_garage < 0) {
            EXPECT_EQ(device.activeSceneName(), "Track4");
            EXPECT_EQ(s.GetString("Gamemode"), "Tutorial");
            ExpectStep(1);
            EXPECT_EQ(G().Round, 0);
            continue;
        }
        EXPECT_EQ(device.activeSceneName(), "MainMenu");
        EXPECT_EQ(s.GetString("Gamemode"), "Racing");
        EXPECT_EQ(s.GetInt("TutorialDone"), 1);
        // Earned: 1, or 3 once the race's achievement reporter set it aside (signed out).
        const int ready = s.GetInt("AchievementReadyToRace");
        EXPECT_TRUE(ready == 1 || ready == 3) << ready;
        EXPECT_EQ(s.GetInt("NeedToLoadGarage"), c.need_to_load_garage);
        EXPECT_EQ(s.GetInt("LastSceneWasATrack"), 1);
        EXPECT_EQ(s.GetInt("TutorialPassed"), 0);
        // Not the next level's race: no oil was charged.
        EXPECT_EQ(s.GetInt("Vehicle1OilLevel"), 10);
    }
}

}  // namespace
}  // namespace gr::testing
