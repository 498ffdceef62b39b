// The tutorial's prelude before the race, its move gate and hints, and its tank gauges.

#include <set>

#include "platform/audio/audio.hpp"
#include "tutorial_fixture.hpp"

namespace gr::testing {
namespace {

TEST_F(TutorialTest, PreludeBringsTheRivalsInAndShutsTheMenuUntilStepSix) {
    StartLesson();
    const Gameplay& g = G();
    ExpectStep(1);
    EXPECT_EQ(g.Round, 0);
    for (const ObjectRef* o : {&g.ButtonFullScreen, &g.EmptyMedal, &g.BronzeMedal, &g.SilverMedal,
                               &g.GoldMedal, &g.Player3, &g.Player4, &g.Player5,
                               &g.Player3Positions})
        EXPECT_FALSE(Shown(*o)) << (*o)->name();
    EXPECT_FALSE(g.ButtonRestart->activeSelf());  // the in-race menu's restart
    // Car 2's objects are hidden, and kept.
    ASSERT_NE(g.Player2.Get(), nullptr);
    EXPECT_FALSE(Shown(g.Player2));
    Dismiss();
    ExpectStep(2);
    Dismiss();
    ExpectStep(3);
    Dismiss();
    ExpectNoText();
    // Steps 3 to 5: the menu stays shut.
    Tap("ButtonMenu");
    EXPECT_FALSE(Shown(g.Menu));
    // A pinch's start request does not start the race before step 6.
    Cam().MustStartTheGame = 1;
    driver.Seconds(1.9);
    EXPECT_EQ(g.Round, 0);
    ExpectNoText();
    driver.Seconds(0.15);
    ExpectStep(4);
    Dismiss();
    // The rivals come in 0.7 s apart, each with a click; step 5 at 3.0 s.
    AudioSource* click = g.SoundClick1->GetComponent<AudioSource>();
    const int clicks = click->playCount();
    double t = 0;
    auto at = [&](double when) {
        driver.Seconds(when - t);
        t = when;
    };
    const ObjectRef* cars[] = {&g.Player3, &g.Player4, &g.Player5};
    const ObjectRef* markers[] = {&g.Player3Positions, &g.Player4Positions, &g.Player5Positions};
    for (int c = 0; c < 3; ++c) {
        at(0.7 * (c + 1) - 0.05);
        EXPECT_FALSE(Shown(*cars[c])) << c;
        at(0.7 * (c + 1) + 0.05);
        EXPECT_TRUE(Shown(*cars[c])) << c;
        EXPECT_TRUE(Shown(*markers[c])) << c;
        EXPECT_EQ(click->playCount(), clicks + c + 1);
    }
    at(2.95);
    ExpectNoText();
    at(3.05);
    ExpectStep(5);
    Dismiss();
    Tap("ButtonMenu");
    EXPECT_FALSE(Shown(g.Menu));
    EXPECT_TRUE(Shown(g.TimeCounter));
    driver.Seconds(0.75);
    EXPECT_FALSE(Shown(g.TimeCounter));
    driver.Seconds(1.3);
    ExpectStep(6);
    Dismiss();
    EXPECT_EQ(g.Round, 1);
    EXPECT_EQ(g.Turn, 1);
    // From step 6 on the menu opens and closes.
    Tap("ButtonMenu");
    EXPECT_TRUE(Shown(g.Menu));
    TapIn(g.PanelMenu, "ButtonResume");
    EXPECT_FALSE(Shown(g.Menu));
    // No turn clock: a turn left alone never times out.
    driver.Seconds(35);
    EXPECT_EQ(g.Round, 1);
    EXPECT_EQ(g.NumberOfAFK1, 0);
    EXPECT_FALSE(Shown(g.PanelNoMoreAFK));
    EXPECT_EQ(Tut()->RunningRoutineCount("StartChrono"), 0);
}

TEST_F(TutorialTest, OtherModesRemoveTheLessonPanel) {
    FreshPlayer();
    LoadTrack(4);
    EXPECT_EQ(device.activeScene()->FindPath("TrackTemplate/TutorialCanvas/PanelTutorial"),
              nullptr);
    EXPECT_EQ(Tut(), nullptr);
}

// The gate by button, as the lesson teaches it: the rounds each button is accepted in, and
// those it needs round 17's choice for (`Separation` 1 after button 2, 2 after button 3).
bool GateByButton(int round, int k, int sep) {
    const std::set<int> rounds[10] = {{},
                                      {12, 14},
                                      {1, 2, 3, 11, 17, 18, 19},
                                      {15, 16, 17, 18},
                                      {13, 21},
                                      {},
                                      {},
                                      {8, 9, 10},
                                      {7},
                                      {4, 5, 6}};
    if (rounds[k].count(round)) return true;
    if (k == 3 && round == 19) return sep == 1;
    if ((k == 5 || k == 6) && round == 21) return sep == 1 || sep == 2;
    return false;
}

TEST_F(TutorialTest, GateAndHintForEveryRoundButtonAndSeparation) {
    StartLesson();
    // The hint's velocity by round; rounds 0, 20 and 22 on have none.
    const int expected[22][2] = {{0, 0},   {1, 0},   {2, 0},  {3, 0},   {2, -1}, {1, -2},
                                 {0, -3},  {-1, -3}, {-2, -2}, {-3, -1}, {-4, 0}, {-3, 0},
                                 {-2, 1},  {-2, 2},  {-1, 3}, {0, 2},   {1, 1},  {2, 1},
                                 {3, 0},   {4, 0},   {0, 0},  {3, 0}};
    for (int round = 0; round <= 23; ++round) {
        for (int sep = 0; sep <= 2; ++sep)
            for (int k = 1; k <= 9; ++k)
                EXPECT_EQ(GameplayTutorial::TaughtMove(round, k, sep), GateByButton(round, k, sep))
                    << "round " << round << " button " << k << " separation " << sep;
        if (round == GameplayTutorial::kOutRound) continue;
        // The hint shown in this round, twice: each starts from the scene's texts.
        G().Round = round;
        for (int twice = 0; twice < 2; ++twice) {
            Tut()->WrongMove();
            const int x = round < 22 ? expected[round][0] : 0;
            const int y = round < 22 ? expected[round][1] : 0;
            EXPECT_EQ(ShownTexts(), std::vector<int>{0}) << round;
            EXPECT_EQ(TextOf(0), "Not this point! The lesson wants a speed of " +
                                     std::to_string(x) + " across and " + std::to_string(y) +
                                     " up. Try again.")
                << "round " << round;
        }
        // Dismissing a hint leaves the lesson where it was.
        Dismiss();
        EXPECT_EQ(Tut()->TutorialCount, 1);
        ExpectNoText();
    }
    // The car is out in round 20: the round's own text, placeholders untouched.
    G().Round = GameplayTutorial::kOutRound;
    Tut()->WrongMove();
    EXPECT_EQ(ShownTexts(), std::vector<int>{38});
    GameObject* hint_en = Texts()->GetChild(0)->FindChild("English");
    EXPECT_NE(hint_en->GetComponent<Text>()->text.find("-X-"), std::string::npos);
}

TEST_F(TutorialTest, GaugesShowTheStoredTankLevel) {
    StartLesson();
    struct Case {
        int vehicle, improvement, level;
        bool shield;
        int lit;
    };
    // Vehicle 1 without improvement: a tank of 10, 2 a square; vehicle 3 with shield
    // improvement 2: 26, 5 a square.
    const Case cases[] = {{1, 0, 10, false, 5}, {1, 0, 9, false, 5}, {1, 0, 8, false, 4},
                          {1, 0, 1, false, 1},   {1, 0, 0, false, 0}, {1, 0, -3, false, 0},
                          {3, 2, 20, true, 4},   {3, 2, 21, true, 5}, {1, 0, 7, true, 4}};
    ValueStore& s = device.store();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vehicle << " " << c.level << " " << c.shield);
        s.SetInt("VehicleNumber", c.vehicle);
        const std::string tank = c.shield ? "Shield" : "Oil";
        s.SetInt("Vehicle" + std::to_string(c.vehicle) + tank + "Level", c.level);
        s.SetInt("Vehicle" + std::to_string(c.vehicle) + (c.shield ? "Shield" : "Tank") +
                     "Amelioration",
                 c.improvement);
        G().CounterSelected = c.shield ? 1 : 0;
        Tut()->UpdateButton();
        const auto& shown = c.shield ? G().ShieldCounterSquare : G().MovesCounterSquare;
        const auto& other = c.shield ? G().MovesCounterSquare : G().ShieldCounterSquare;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Shown(shown[static_cast<size_t>(k)]), k < c.lit) << k;
            EXPECT_FALSE(Shown(other[static_cast<size_t>(k)])) << k;
        }
    }
    // The gauge button switches gauges and draws the level of the one it switches to.
    s.SetInt("VehicleNumber", 1);
    s.SetInt("Vehicle1OilLevel", 3);
    G().CounterSelected = 1;
    Tut()->CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER();
    EXPECT_EQ(G().CounterSelected, 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Shown(G().MovesCounterSquare[k]), k < 2) << k;
    Tut()->CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Shown(G().ShieldCounterSquare[k]), k < 4) << k;
}

}  // namespace
}  // namespace gr::testing
