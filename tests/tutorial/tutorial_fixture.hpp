#pragma once
// Scenario tests of the tutorial on the real "Track4": the solo race's fixture with the lesson's
// own helpers (the texts shown, dismissing them, moves by candidate button, the lesson played
// along one of its accepted move sequences).

#include <string>
#include <vector>

#include "../solo/solo_fixture.hpp"
#include "modes/tutorial/gameplay_tutorial.hpp"

namespace gr::testing {

// One accepted move sequence of the lesson: the buttons of rounds 17, 18, 19 and 21.
struct LessonPath {
    int r17, r18, r19, r21;
};

class TutorialTest : public SoloTest {
  protected:
    // A fresh player who took the tutorial offer: "Track4" in tutorial mode, step 1 up.
    void StartLesson() {
        FreshPlayer();
        device.store().SetString("Gamemode", "Tutorial");
        LoadTrack(4);
        ASSERT_NE(Tut(), nullptr);
    }

    GameplayTutorial* Tut() {
        Scene* s = device.activeScene();
        GameObject* o = s ? s->FindPath("TrackTemplate/Scripts") : nullptr;
        return o ? o->GetComponent<GameplayTutorial>() : nullptr;
    }
    GameObject* Texts() { return Tut()->PanelTutorialTexts.Get(); }

    // The indexes of the texts shown under `PanelTutorialTexts` (0 the hint, 1..37 the steps,
    // 38 the round-20 text); empty while the panel is hidden.
    std::vector<int> ShownTexts() {
        std::vector<int> shown;
        for (size_t k = 0; k < Texts()->childCount(); ++k)
            if (Texts()->GetChild(k)->activeInHierarchy()) shown.push_back(static_cast<int>(k));
        return shown;
    }
    // The English text of child k, as shown.
    std::string TextOf(int k) {
        GameObject* en = Texts()->GetChild(static_cast<size_t>(k))->FindChild("English");
        return en && en->activeInHierarchy() ? en->GetComponent<Text>()->text : std::string();
    }
    // Asserts that lesson step n alone is up, with its text, and `TutorialCount` says so.
    void ExpectStep(int n) {
        ASSERT_EQ(ShownTexts(), std::vector<int>{n}) << "step " << n << " expected";
        EXPECT_EQ(Texts()->GetChild(static_cast<size_t>(n))->name(), "Step" + std::to_string(n));
        EXPECT_FALSE(TextOf(n).empty());
        EXPECT_EQ(Tut()->TutorialCount, n);
        EXPECT_TRUE(Shown(Tut()->PanelTutorial));
    }
    void ExpectNoText() {
        EXPECT_EQ(ShownTexts(), std::vector<int>{});
        EXPECT_FALSE(Shown(Tut()->PanelTutorial));
    }
    void Dismiss() { Tap("PanelTutorial"); }
    // Taps the control `name` of a panel (names repeat from panel to panel).
    void TapIn(const ObjectRef& panel, const std::string& name) {
        ASSERT_NE(panel.Get(), nullptr);
        GameObject* o = panel->FindChild(name);
        ASSERT_NE(o, nullptr) << name;
        Tap(o->Path());
    }

    // Taps candidate k and runs frames until the turn routine has taken its last step.
    void LessonMove(int k) {
        TapCandidate(k);
        if (::testing::Test::HasFatalFailure()) return;
        for (int f = 0; f < 1200 && Tut()->RunningRoutineCount("PLAY_1") > 0; ++f)
            driver.Frames(1);
        ASSERT_EQ(Tut()->RunningRoutineCount("PLAY_1"), 0) << "the move never ended";
    }

    // Dismisses steps 1 to 6: the prelude's timed steps run their course, the race starts.
    void ThroughThePrelude() {
        for (int n = 1; n <= 5; ++n) {
            ExpectStep(n);
            Dismiss();
            if (n >= 3) driver.Seconds(3.1);
        }
        ExpectStep(6);
        Dismiss();
        ASSERT_EQ(G().Round, 1);
    }

    // Plays the lesson from step 1 along `p` to the end of race, checking the step shown after
    // every tap and every move; with `detours`, a wrong button in round 1 and a wrong marker in
    // round 20 first, each answered by its hint.
    void PlayLesson(LessonPath p, bool detours = false) {
        ThroughThePrelude();
        if (::testing::Test::HasFatalFailure()) return;
        // Each entry: the round's button, and the steps then dismissed one by one, from the one
        // the move brings up (none: the move brings none up).
        struct Round {
            int button;
            std::vector<int> steps;
        };
        const std::vector<Round> rounds = {
            {2, {7, 8, 9}}, {2, {10}},     {2, {11, 12}},         {9, {13, 14, 15, 16, 17, 18}},
            {9, {19, 20, 21, 22}}, {9, {23, 24}}, {8, {25}},      {7, {}},
            {7, {}},        {7, {26}},     {2, {27}},             {1, {28}},
            {4, {29}},      {1, {30}},     {3, {}},               {3, {}},
            {p.r17, {31}},  {p.r18, {}}};
        for (size_t r = 0; r < rounds.size(); ++r) {
            SCOPED_TRACE("round " + std::to_string(r + 1));
            if (r == 0 && detours) {
                TapCandidate(1);
                ASSERT_EQ(ShownTexts(), std::vector<int>{0});
                EXPECT_EQ(TextOf(0), "Not this point! The lesson wants a speed of 1 across and 0 "
                                     "up. Try again.");
                EXPECT_EQ(G().Turn, 1);
                Dismiss();
                ExpectNoText();
                EXPECT_EQ(Tut()->TutorialCount, 6);
            }
            LessonMove(rounds[r].button);
            if (::testing::Test::HasFatalFailure()) return;
            if (rounds[r].steps.empty()) ExpectNoText();
            for (int n : rounds[r].steps) {
                ExpectStep(n);
                if (::testing::Test::HasFatalFailure()) return;
                Dismiss();
            }
            ExpectNoText();
        }
        EXPECT_EQ(Tut()->Separation, p.r17 == 2 ? 1 : 2);
        // Round 19 leaves the track; step 32 comes up while the car is still on its way.
        TapCandidate(p.r19);
        driver.Frames(2);
        ExpectStep(32);
        EXPECT_NE(CarAt().x, G().Destination1->position().x);
        for (int f = 0; f < 1200 && Tut()->RunningRoutineCount("PLAY_1") > 0; ++f)
            driver.Frames(1);
        ASSERT_EQ(G().Player1Out, 1);
        EXPECT_EQ(G().Round, 20);
        Dismiss();
        driver.Seconds(1.0);  // the camera settles on the last position on the track
        if (detours) {
            BackByTapRefused(17);
            ASSERT_EQ(ShownTexts(), std::vector<int>{38});
            Dismiss();
            ExpectNoText();
            EXPECT_EQ(Tut()->TutorialCount, 32);
        }
        driver.Frames(2);  // a moment after the last tap, as a player's next tap comes
        BackByTap(GameplayTutorial::kLessonBackPosition);
        ASSERT_EQ(G().Round, 21);
        ExpectStep(33);
        Dismiss();
        LessonMove(p.r21);
        EXPECT_EQ(G().Player1Finish, 1);
        EXPECT_EQ(G().FinishTheGamePlayed, 1);
        ExpectStep(34);
        Dismiss();
        for (const char* key : {"TutorialDone", "NeedToLoadGarage"})
            EXPECT_EQ(device.store().GetInt(key), 1) << key;
        // Earned: 1, or 3 once the race's achievement reporter set it aside (signed out).
        const int ready = device.store().GetInt("AchievementReadyToRace");
        EXPECT_TRUE(ready == 1 || ready == 3) << ready;
        for (int n = 35; n <= 37; ++n) {
            ExpectStep(n);
            Dismiss();
        }
        ExpectNoText();
        EXPECT_EQ(Tut()->TutorialCount, 37);
    }

    // Taps position l's marker, which the tutorial answers with a hint: the round stays.
    void BackByTapRefused(int l) {
        GameObject* marker = G().ButtonPlayer1Position[static_cast<size_t>(l)].Get();
        ASSERT_NE(marker, nullptr);
        const Vec3 screen = device.mainCamera()->WorldToScreenPoint(marker->position());
        const int before = G().Round;
        driver.TouchAt({screen.x, screen.y});
        driver.Frames(1);
        ASSERT_EQ(G().Round, before);
    }

    // From the end screens (under the lesson panel until step 37) to the end-of-race panel.
    void ToEndOfRacePanel() { CloseEndScreens(); }
};

}  // namespace gr::testing
