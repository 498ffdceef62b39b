// Back-to-position markers: which taps are accepted, and the index they forward.

#include "core/markers.hpp"

#include "core_fixture.hpp"

namespace gr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds twenty marker buttons for each car to the scene; the index of a button in `car1` or `car2`
// is the position it stands for.
class MarkersTest : public CoreTest {
protected:
    std::vector<TestButtonClicked*> car1, car2;
    void SetUp() override {
        extra = [this](Scene& s, CoreScene& c) {
            // The builder runs on each load; without clearing, index 5 would still mean a button
            // of the earlier scene.
            car1.clear();
            car2.clear();
            for (int k = 0; k < 20; ++k) {
                GameObject* b1 = s.CreateObject("Button1_" + std::to_string(k));
                car1.push_back(b1->AddComponent<TestButtonClicked>());
                car1.back()->ScriptGameplay = c.gameplay;
                GameObject* b2 = s.CreateObject("Button2_" + std::to_string(k));
                car2.push_back(b2->AddComponent<TestButtonClicked>());
                car2.back()->ScriptGameplay = c.gameplay;
                // The record's lists grow in the same order as `car1` and `car2`, so entry k in
                // each of them is the same button.
                c.gameplay->ButtonPlayer1Position.emplace_back(b1);
                c.gameplay->ButtonPlayer2Position.emplace_back(b2);
            }
        };
    }
    // Car 1 at position `at` (Round1 = at + 1), out, player 1's turn.
    void OutAt(int at) {
        Gameplay& g = *scene.gameplay;
        // The round is one more than the position: `OutAt(5)` sets 6, which makes marker 5 the
        // current one and markers 0 to 4 the earlier ones.
        g.Round1 = at + 1;
        g.Player1Out = 1;
        g.Turn = 1;
    }
};

TEST_F(MarkersTest, AcceptsAnEarlierMarkerOfAnOutCar) {
    Load("Racing");
    OutAt(5);
    car1[5]->BACK_TO_POSITION_1();  // the current position
    EXPECT_THAT(Log(), IsEmpty());
    car1[2]->BACK_TO_POSITION_1();
    EXPECT_THAT(Log(), ElementsAre("Racing.BackToPosition1 2"));
}

TEST_F(MarkersTest, RefusesWhenTheCarCannotGoBack) {
    Load("Racing");
    struct Case {
        const char* what;
        std::function<void(Gameplay&)> change;
    };
    for (const Case& c : {Case{"not out", [](Gameplay& g) { g.Player1Out = 0; }},
                          Case{"move under way", [](Gameplay& g) { g.Turn = 3; }},
                          Case{"player 2's turn", [](Gameplay& g) { g.Turn = 2; }},
                          Case{"race over", [](Gameplay& g) { g.FinishTheGamePlayed = 1; }},
                          Case{"no position yet", [](Gameplay& g) { g.Round1 = 0; }},
                          Case{"past the markers", [](Gameplay& g) { g.Round1 = 99; }}}) {
        SCOPED_TRACE(c.what);
        // Restores the round, the out flag and the turn before each case, so that a case differs
        // in one value only. It does not touch `FinishTheGamePlayed`, which the end of the loop
        // resets.
        OutAt(5);
        c.change(*scene.gameplay);
        car1[2]->BACK_TO_POSITION_1();
        // Looks only for a forwarded move; other lines in the log do not fail the case.
        for (auto& line : Log()) EXPECT_EQ(line.find("BackToPosition"), std::string::npos) << line;
        scene.gameplay->FinishTheGamePlayed = 0;
    }
}

// With the car at position 19, markers 17 and 18 are both earlier ones, yet 17 is answered with
// `WrongMove` alone. Marker 18 is forwarded first, and the tutorial goes on after it.
TEST_F(MarkersTest, TutorialAcceptsOnlyPosition18) {
    Load("Tutorial");
    OutAt(19);
    car1[17]->BACK_TO_POSITION_1();
    EXPECT_THAT(Log(), ElementsAre("Tutorial.WrongMove"));
    car1[18]->BACK_TO_POSITION_1();
    EXPECT_THAT(Log(), ElementsAre("Tutorial.BackToPosition1 18", "Tutorial.PlayTutorial"));
}

TEST_F(MarkersTest, CarTwoNeedsPlayerTwosTurn) {
    Load("LocalDual");
    Gameplay& g = *scene.gameplay;
    // `OutAt` covers car 1 only, so car 2 is set by hand. Round 6 means position 5, which makes
    // marker 3 an earlier one; only the turn decides between the two taps.
    g.Round2 = 6;
    g.Player2Out = 1;
    g.Turn = 1;
    car2[3]->BACK_TO_POSITION_2();
    EXPECT_THAT(Log(), IsEmpty());
    g.Turn = 2;
    car2[3]->BACK_TO_POSITION_2();
    EXPECT_THAT(Log(), ElementsAre("LocalDual.BackToPosition2 3"));
}

}  // namespace
}  // namespace gr::testing
