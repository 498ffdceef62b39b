// The race-scene record's dispatcher: test order, mid-dispatch mode changes, absent modes,
// routines started on the record, the load-time state, and the self-removal of the modes.

#include "core_fixture.hpp"

namespace gr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using DispatchTest = CoreTest;

TEST_F(DispatchTest, ForwardsToTheActiveModeOnly) {
    struct Case {
        std::string mode;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{"Racing", {"Racing.UpdateButton"}},
                          Case{"Tutorial", {"Tutorial.UpdateButton"}},
                          Case{"LocalDual", {"LocalDual.UpdateButton"}},
                          Case{"OnlineDual", {"OnlineDual.UpdateButton"}},
                          Case{"", {}}, Case{"racing", {}}, Case{"Racing ", {}}}) {
        SCOPED_TRACE(c.mode);
        Load(c.mode);
        scene.gameplay->UpdateButton();
        EXPECT_EQ(Log(), c.expected);
    }
}

TEST_F(DispatchTest, ReadsTheModeAgainForEveryTest) {
    Load("LocalDual");
    scene.local->switch_to_racing = true;
    // "LocalDual" is tested first; its handler hands over to "Racing", tested next.
    scene.gameplay->UpdateButton();
    EXPECT_THAT(Log(), ElementsAre("LocalDual.UpdateButton", "Racing.UpdateButton"));
}

TEST_F(DispatchTest, TutorialQuitAndNextTrackReachOnlyTheTutorial) {
    Load("Tutorial");
    scene.gameplay->QUIT_THE_GAME();
    EXPECT_THAT(Log(), ElementsAre("Tutorial.QUIT_THE_GAME"));
    EXPECT_EQ(device.store().GetString("Gamemode"), "Racing");
    device.store().SetString("Gamemode", "Tutorial");
    scene.gameplay->NEXT_TRACK();
    EXPECT_THAT(Log(), ElementsAre("Tutorial.NEXT_TRACK"));
}

TEST_F(DispatchTest, HandlersSkipModesOutsideTheirTestOrder) {
    Load("LocalDual");
    scene.gameplay->HIDE_GIANT_MEDALS();  // not a local-duel handler
    EXPECT_THAT(Log(), IsEmpty());
    Load("Racing");
    scene.gameplay->PLAY_2_5();  // player 2 exists in the duels only
    scene.gameplay->MOVE_CAMERA_LEFT_1();
    EXPECT_THAT(Log(), IsEmpty());
    scene.gameplay->PLAY_1_7();
    EXPECT_THAT(Log(), ElementsAre("Racing.PLAY_1_7"));
}

TEST_F(DispatchTest, PassesTheMarkerIndexOnUnchanged) {
    Load("Racing");
    scene.gameplay->BackToPosition1(4);
    scene.gameplay->BackToPosition2(4);  // duels only
    EXPECT_THAT(Log(), ElementsAre("Racing.BackToPosition1 4"));
    Load("OnlineDual");
    scene.gameplay->BackToPosition2(3);
    EXPECT_THAT(Log(), ElementsAre("OnlineDual.BackToPosition2 3"));
}

TEST_F(DispatchTest, StartsModeRoutinesOnTheRecord) {
    Load("Racing");
    scene.gameplay->PLAY_1();
    // The first step runs inside the call, on the record's component.
    EXPECT_THAT(Log(), ElementsAre("Racing.PLAY_1 first step"));
    EXPECT_EQ(scene.gameplay->RunningRoutineCount("PLAY_1"), 1);
    device.Step();
    EXPECT_THAT(Log(), ElementsAre("Racing.PLAY_1 second step"));

    Load("OnlineDual");
    scene.gameplay->RESTART_THE_GAME();
    EXPECT_THAT(Log(), ElementsAre("OnlineDual.RESTART_THE_GAME routine"));
    EXPECT_EQ(scene.gameplay->RunningRoutineCount("RESTART_THE_GAME"), 1);
    Load("Racing");
    scene.gameplay->RESTART_THE_GAME();  // a plain call elsewhere
    EXPECT_THAT(Log(), ElementsAre("Racing.RESTART_THE_GAME"));
}

TEST_F(DispatchTest, ArrivalWaitsStartTheModeRoutineByName) {
    Load("Racing");
    scene.gameplay->StartRoutine(scene.gameplay->IsMovementFinished1(), "IsMovementFinished1");
    EXPECT_THAT(Log(), ElementsAre("Racing.IsMovementFinished1"));
    // In the solo race there is no player 2: the wait ends at once, starting nothing.
    RoutineHandle h = scene.gameplay->StartRoutine(scene.gameplay->IsMovementFinished2(), "IsMovementFinished2");
    EXPECT_TRUE(h.Done());
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(DispatchTest, FeedbackHandlersReopenTheMenuAtTheEndOfTheFrame) {
    extra = [](Scene& s, CoreScene& c) {
        c.gameplay->StomtPopup = s.CreateObject("StomtPopup");
    };
    Load("Racing");
    scene.gameplay->SHOW_STOMT_WIDGET();
    EXPECT_THAT(Log(), ElementsAre("Racing.HIDE_OPTIONS", "Racing.DISPLAY_MENU"));
    EXPECT_TRUE(scene.gameplay->StomtPopup->activeSelf());
    device.Step();
    EXPECT_THAT(Log(), ElementsAre("Racing.DISPLAY_MENU", "Racing.DISPLAY_OPTIONS"));

    scene.gameplay->SHOW_STOMT_WIDGET_IN_RACE();
    EXPECT_THAT(Log(), IsEmpty());
    device.Step();
    EXPECT_THAT(Log(), ElementsAre("Racing.DISPLAY_MENU"));
}

TEST_F(DispatchTest, LoadResetsResultKeysCounterAndArrows) {
    device.store().SetInt("FinishTheGamePlayed", 1);
    device.store().SetInt("PlayerWonTheGame", 1);
    extra = [](Scene& s, CoreScene& c) {
        c.gameplay->i = 7;
        for (ObjectRef* arrow : {&c.gameplay->ButtonArrowRight1, &c.gameplay->ButtonArrowRight2,
                                 &c.gameplay->ButtonArrowLeft1, &c.gameplay->ButtonArrowLeft2})
            *arrow = s.CreateObject("Arrow");
        c.gameplay->DotPlayer1Pos = s.CreateObject("DotPlayer1Pos");
    };
    Load("Racing");
    Gameplay& g = *scene.gameplay;
    EXPECT_EQ(device.store().GetInt("FinishTheGamePlayed"), 0);
    EXPECT_EQ(device.store().GetInt("PlayerWonTheGame"), 0);
    EXPECT_EQ(g.i, 0);
    EXPECT_FALSE(g.ButtonArrowRight1->activeSelf());
    EXPECT_FALSE(g.ButtonArrowLeft2->activeSelf());
    // Arrays the scene left empty start with their one first element (the solo race then keeps
    // an empty slot after it).
    ASSERT_GE(g.Player1Pos.size(), 1u);
    EXPECT_EQ(g.Player1Pos[0].Get(), g.DotPlayer1Pos.Get());
    EXPECT_EQ(g.ColorsForCars.size(), 1u);
    EXPECT_EQ(g.Round, 0);
    EXPECT_EQ(g.Turn, 0);
}

TEST(ModeSeams, EveryModeButTheStoredOneRemovesItself) {
    for (std::string mode : {"Racing", "Tutorial", "LocalDual", "OnlineDual", ""}) {
        SCOPED_TRACE(mode);
        Device device;
        device.store().SetString("Gamemode", mode);
        device.RegisterScene("Track1", [](Scene& s) {
            GameObject* o = s.CreateObject("Scripts");
            o->AddComponent<GameplayRacing>();
            o->AddComponent<GameplayTutorial>();
            o->AddComponent<GameplayLocalDual>();
            o->AddComponent<GameplayOnlineDual>();
        });
        Driver driver(device);
        ASSERT_FALSE(driver.Load("Track1"));
        driver.Frames(1);
        GameObject* o = device.activeScene()->FindPath("Scripts");
        std::vector<std::string> left;
        for (auto& c : o->components()) left.emplace_back(c->TypeName());
        if (mode.empty()) {
            EXPECT_THAT(left, IsEmpty());
        } else {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(static_cast<RaceMode*>(o->components()[0].get())->ModeName(), mode);
        }
    }
}

}  // namespace
}  // namespace gr::testing
