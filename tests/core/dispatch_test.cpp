// The race-scene record's dispatcher: test order, mid-dispatch mode changes, absent modes,
// routines started on the record, the load-time state, the self-removal of the modes, and the
// whole table of handlers with the modes each one tests, in order.

#include <algorithm>
#include <map>
#include <utility>

#include "core_fixture.hpp"

namespace gr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using DispatchTest = CoreTest;

// Runs one handler under the four mode names and under three values that match none. "racing" and
// "Racing " expect an empty log, which pins the comparison as exact: case and trailing spaces
// count. The empty case runs with the key deleted.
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
    // Set after `Load`, because each load creates a new `RecLocal` with the flag off.
    scene.local->switch_to_racing = true;
    // "LocalDual" is tested first; its handler hands over to "Racing", tested next.
    scene.gameplay->UpdateButton();
    // A dispatcher that read "Gamemode" once at the start would log only the first line, since the
    // stored mode was still "LocalDual" then.
    EXPECT_THAT(Log(), ElementsAre("LocalDual.UpdateButton", "Racing.UpdateButton"));
}

// Both tutorial handlers write "Racing" into "Gamemode" while the dispatch is still going on. The
// solo race must not be reached as well, which holds because both orders test it before the
// tutorial: by the time the mode changes, its test has already failed.
TEST_F(DispatchTest, TutorialQuitAndNextTrackReachOnlyTheTutorial) {
    Load("Tutorial");
    scene.gameplay->QUIT_THE_GAME();
    EXPECT_THAT(Log(), ElementsAre("Tutorial.QUIT_THE_GAME"));
    EXPECT_EQ(device.store().GetString("Gamemode"), "Racing");
    // The quit above left "Racing" in the store, so the tutorial has to be made active again
    // before the next handler.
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
    // The numbered handlers without arguments end in one handler with an index: `PLAY_1_7()`
    // arrives at the mode as `PLAY_1_(7)` and is logged as "PLAY_1_7".
    scene.gameplay->PLAY_1_7();
    EXPECT_THAT(Log(), ElementsAre("Racing.PLAY_1_7"));
}

TEST_F(DispatchTest, PassesTheMarkerIndexOnUnchanged) {
    Load("Racing");
    scene.gameplay->BackToPosition1(4);
    // Adds no line in the solo race, so the single expected line below comes from the call for car
    // 1.
    scene.gameplay->BackToPosition2(4);  // duels only
    EXPECT_THAT(Log(), ElementsAre("Racing.BackToPosition1 4"));
    Load("OnlineDual");
    scene.gameplay->BackToPosition2(3);
    EXPECT_THAT(Log(), ElementsAre("OnlineDual.BackToPosition2 3"));
}

// Routines of a mode are started on the record's component, so that is where the running count is
// asked for. The first half follows one across a frame; the second shows that the online duel
// restarts through a routine, while the solo race gets a plain call.
TEST_F(DispatchTest, StartsModeRoutinesOnTheRecord) {
    Load("Racing");
    scene.gameplay->PLAY_1();
    // The first step runs inside the call, on the record's component.
    EXPECT_THAT(Log(), ElementsAre("Racing.PLAY_1 first step"));
    // The routine is suspended at its `EndOfFrame`, so it still counts as running under the
    // handler's name.
    EXPECT_EQ(scene.gameplay->RunningRoutineCount("PLAY_1"), 1);
    // One step reaches the end of the frame, where the routine resumes and writes its second line.
    device.Step();
    EXPECT_THAT(Log(), ElementsAre("Racing.PLAY_1 second step"));

    Load("OnlineDual");
    scene.gameplay->RESTART_THE_GAME();
    EXPECT_THAT(Log(), ElementsAre("OnlineDual.RESTART_THE_GAME routine"));
    // The routine has logged its first line and now waits twelve seconds. It is counted under
    // "RESTART_THE_GAME", the name of the handler and not that of the mode's function.
    EXPECT_EQ(scene.gameplay->RunningRoutineCount("RESTART_THE_GAME"), 1);
    Load("Racing");
    scene.gameplay->RESTART_THE_GAME();  // a plain call elsewhere
    EXPECT_THAT(Log(), ElementsAre("Racing.RESTART_THE_GAME"));
}

TEST_F(DispatchTest, ArrivalWaitsStartTheModeRoutineByName) {
    Load("Racing");
    // The record's wait finds the mode's routine through the name mapped in the constructor of
    // `RecRacing`. The line is there without a step, so both routines ran inside this call.
    scene.gameplay->StartRoutine(scene.gameplay->IsMovementFinished1(), "IsMovementFinished1");
    EXPECT_THAT(Log(), ElementsAre("Racing.IsMovementFinished1"));
    // In the solo race there is no player 2: the wait ends at once, starting nothing.
    RoutineHandle h = scene.gameplay->StartRoutine(scene.gameplay->IsMovementFinished2(), "IsMovementFinished2");
    EXPECT_TRUE(h.Done());
    EXPECT_THAT(Log(), IsEmpty());
}

// The two feedback handlers differ in what happens at once and what waits for the end of the
// frame. The first hides the options, shows the menu and opens the popup inside the call, then
// shows menu and options again after the frame. The in-race one logs nothing inside the call and
// only shows the menu later.
TEST_F(DispatchTest, FeedbackHandlersReopenTheMenuAtTheEndOfTheFrame) {
    extra = [](Scene& s, CoreScene& c) {
        c.gameplay->StomtPopup = s.CreateObject("StomtPopup");
    };
    Load("Racing");
    scene.gameplay->SHOW_STOMT_WIDGET();
    EXPECT_THAT(Log(), ElementsAre("Racing.HIDE_OPTIONS", "Racing.DISPLAY_MENU"));
    EXPECT_TRUE(scene.gameplay->StomtPopup->activeSelf());
    // `Log()` has already taken the lines of the call itself, so the next check sees only what the
    // end of the frame added.
    device.Step();
    EXPECT_THAT(Log(), ElementsAre("Racing.DISPLAY_MENU", "Racing.DISPLAY_OPTIONS"));

    scene.gameplay->SHOW_STOMT_WIDGET_IN_RACE();
    EXPECT_THAT(Log(), IsEmpty());
    device.Step();
    EXPECT_THAT(Log(), ElementsAre("Racing.DISPLAY_MENU"));
}

TEST_F(DispatchTest, LoadResetsResultKeysCounterAndArrows) {
    // Both keys are stored as 1 before the load, so reading 0 afterwards proves that loading reset
    // them; an absent key could not show that.
    device.store().SetInt("FinishTheGamePlayed", 1);
    device.store().SetInt("PlayerWonTheGame", 1);
    extra = [](Scene& s, CoreScene& c) {
        // Written while the scene is being built; the later check for 0 therefore shows that the
        // reset comes after the builder.
        c.gameplay->i = 7;
        // Holds pointers to the four fields, so the assignment in the body fills the record itself
        // and not copies.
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
    // Compares the objects themselves: the first element must be the very object the builder
    // created, not one that looks like it.
    EXPECT_EQ(g.Player1Pos[0].Get(), g.DotPlayer1Pos.Get());
    EXPECT_EQ(g.ColorsForCars.size(), 1u);
    EXPECT_EQ(g.Round, 0);
    EXPECT_EQ(g.Turn, 0);
}

// Uses the real mode classes, because the recording ones replace `Start` with an empty body and
// stay in the scene. With a mode stored, exactly that component must be left; with no mode name,
// none may be.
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
        // The components are counted only after a full frame, so a removal that takes effect at
        // the end of the frame is included.
        driver.Frames(1);
        GameObject* o = device.activeScene()->FindPath("Scripts");
        std::vector<std::string> left;
        for (auto& c : o->components()) left.emplace_back(c->TypeName());
        if (mode.empty()) {
            EXPECT_THAT(left, IsEmpty());
        } else {
            // Stops this test when the count differs, so that the element read next is known to
            // exist.
            ASSERT_EQ(left.size(), 1u);
            // The cast holds because the four components added above are all race modes.
            EXPECT_EQ(static_cast<RaceMode*>(o->components()[0].get())->ModeName(), mode);
        }
    }
}

// ---- the whole forwarding table ------------------------------------------------------------

// Stand-ins that record every handler they receive and may hand "Gamemode" over to another
// mode, so that each handler's test order shows: a mode tested after the active one is reached
// too once the active one has handed over to it.
#define GR_HAND(handler) \
    void handler() override { Hand(#handler); }
// Wraps any of the mode classes, so one set of recording overrides serves all four. The base
// depends on the template parameter, hence the `this->` before inherited members.
template <class Base>
struct Handing : Base {
    std::string hand_to;  // written into "Gamemode" by the next handler this mode receives
    void Start() override {}
    // Logs first and hands over second, so the active mode's line comes before that of the mode it
    // hands over to.
    void Hand(const std::string& handler) {
        this->log().Write(std::string(this->ModeName()) + "." + handler);
        // `std::exchange` empties `hand_to` while its value is being stored, so one assignment
        // causes one handover and a second handler leaves "Gamemode" alone.
        if (!hand_to.empty()) this->store().SetString("Gamemode", std::exchange(hand_to, {}));
    }
    GR_HAND(UpdateButton)
    GR_HAND(START_THE_GAME)
    GR_HAND(MOVE_CAMERA_LEFT_1)
    GR_HAND(MOVE_CAMERA_RIGHT_1)
    GR_HAND(MOVE_CAMERA_LEFT_2)
    GR_HAND(MOVE_CAMERA_RIGHT_2)
    GR_HAND(DISPLAY_MENU)
    GR_HAND(DISPLAY_RESTART)
    GR_HAND(HIDE_RESTART)
    GR_HAND(RESTART_THE_GAME)
    GR_HAND(DISPLAY_QUIT)
    GR_HAND(DISPLAY_CHAT)
    GR_HAND(HIDE_QUIT)
    GR_HAND(QUIT_THE_GAME)
    GR_HAND(LOAD_GARAGE)
    GR_HAND(DISPLAY_OPTIONS)
    GR_HAND(HIDE_OPTIONS)
    GR_HAND(HIDE_NO_MORE_OIL_TO_RACE)
    GR_HAND(HIDE_NO_MORE_SHIELD_TO_RACE)
    GR_HAND(HIDE_LINE_CROSSED)
    GR_HAND(HIDE_NO_MORE_POSITIONS)
    GR_HAND(HIDE_NO_MORE_SHIELD)
    GR_HAND(HIDE_PLAYER_1_IS_WAITING)
    GR_HAND(HIDE_RACE_NOT_FINISHED)
    GR_HAND(HIDE_NO_MORE_AFK)
    GR_HAND(HIDE_PANELS_FINISH_THE_GAME)
    GR_HAND(HIDE_GIANT_MEDALS)
    GR_HAND(HIDE_END_SCREEN)
    GR_HAND(NEXT_TRACK)
    GR_HAND(CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA)
    GR_HAND(CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER)
    GR_HAND(REPLAY_OF_THE_RACE)
    void PLAY_1_(int k) override { Hand("PLAY_1_" + std::to_string(k)); }
    // Puts the index into the logged name, so `PLAY_1_5()` gives "PLAY_1_5", the text its table
    // row expects.
    void PLAY_2_(int k) override { Hand("PLAY_2_" + std::to_string(k)); }
    void BackToPosition1(int k) override { Hand("BackToPosition1 " + std::to_string(k)); }
    void BackToPosition2(int k) override { Hand("BackToPosition2 " + std::to_string(k)); }
    // Ends in its first step, so the line is there when the call returns and no routine carries
    // over into the next table row.
    Routine PLAY_1() override {
        Hand("PLAY_1");
        co_return;
    }
    Routine PLAY_2() override {
        Hand("PLAY_2");
        co_return;
    }
};
#undef GR_HAND
// The online duel restarts through a routine; logging it under the handler's name lets one table
// row cover all four modes.
struct HandingOnline : Handing<GameplayOnlineDual> {
    Routine RESTART_THE_GAME_ROUTINE() override {
        Hand("RESTART_THE_GAME");
        co_return;
    }
};

// Checks each handler's list of modes and also their order. The order shows only when the active
// mode hands over during the dispatch: a mode tested later is then reached as well, one tested
// earlier is not. A handler whose order changes needs its row changed here too.
TEST(DispatchTable, EveryHandlerReachesItsModesInItsOrder) {
    Device device;
    Gameplay* g = nullptr;
    // Maps a mode name to the `hand_to` field inside that mode's component, so the loop can set it
    // by name. The pointers hold as long as the scene does, and it is loaded once here.
    std::map<std::string, std::string*> hand_to;
    device.RegisterScene("Track1", [&](Scene& s) {
        GameObject* o = s.CreateObject("Scripts", s.CreateObject("TrackTemplate"));
        g = o->AddComponent<Gameplay>();
        auto* racing = o->AddComponent<Handing<GameplayRacing>>();
        auto* tutorial = o->AddComponent<Handing<GameplayTutorial>>();
        auto* local = o->AddComponent<Handing<GameplayLocalDual>>();
        auto* online = o->AddComponent<HandingOnline>();
        g->ScriptGameplayRacing = racing;
        g->ScriptGameplayTutorial = tutorial;
        g->ScriptGameplayLocalDual = local;
        g->ScriptGameplayOnlineDual = online;
        hand_to = {{"Racing", &racing->hand_to},
                   {"Tutorial", &tutorial->hand_to},
                   {"LocalDual", &local->hand_to},
                   {"OnlineDual", &online->hand_to}};
    });
    Driver driver(device);
    ASSERT_FALSE(driver.Load("Track1"));

    const std::vector<std::string> all = {"LocalDual", "Racing", "Tutorial", "OnlineDual"};
    const std::vector<std::string> duels = {"LocalDual", "OnlineDual"};
    const std::vector<std::string> local = {"LocalDual"};
    // Differs from `all` only in its first two entries. With "Racing" active and handing over to
    // "LocalDual", this order reaches both modes, whereas `all` reaches the solo race alone.
    const std::vector<std::string> racing_first = {"Racing", "LocalDual", "Tutorial", "OnlineDual"};
    const std::vector<std::string> no_local = {"Racing", "Tutorial", "OnlineDual"};
    struct Row {
        std::string handler;  // as the modes log it
        std::function<void(Gameplay&)> call;
        std::vector<std::string> order;
    };
// Makes the logged name and the call from one token, so the two cannot drift apart. Handlers that
// take an index, and the `PLAY_` ones, are written out below.
#define GR_ROW(handler, order) Row{#handler, [](Gameplay& r) { r.handler(); }, order}
    const Row rows[] = {
        GR_ROW(UpdateButton, all),
        GR_ROW(START_THE_GAME, all),
        Row{"PLAY_1", [](Gameplay& r) { r.PLAY_1(); }, all},
        Row{"PLAY_2", [](Gameplay& r) { r.PLAY_2(); }, duels},
        Row{"PLAY_1_1", [](Gameplay& r) { r.PLAY_1_1(); }, all},
        Row{"PLAY_1_5", [](Gameplay& r) { r.PLAY_1_5(); }, all},
        Row{"PLAY_1_9", [](Gameplay& r) { r.PLAY_1_9(); }, all},
        Row{"PLAY_2_1", [](Gameplay& r) { r.PLAY_2_1(); }, duels},
        Row{"PLAY_2_5", [](Gameplay& r) { r.PLAY_2_5(); }, duels},
        Row{"PLAY_2_9", [](Gameplay& r) { r.PLAY_2_9(); }, duels},
        Row{"BackToPosition1 3", [](Gameplay& r) { r.BackToPosition1(3); }, all},
        Row{"BackToPosition2 3", [](Gameplay& r) { r.BackToPosition2(3); }, duels},
        GR_ROW(MOVE_CAMERA_LEFT_1, local),
        GR_ROW(MOVE_CAMERA_RIGHT_1, local),
        GR_ROW(MOVE_CAMERA_LEFT_2, local),
        GR_ROW(MOVE_CAMERA_RIGHT_2, local),
        GR_ROW(DISPLAY_MENU, all),
        GR_ROW(DISPLAY_RESTART, all),
        GR_ROW(HIDE_RESTART, all),
        GR_ROW(RESTART_THE_GAME, all),
        GR_ROW(DISPLAY_QUIT, all),
        GR_ROW(DISPLAY_CHAT, std::vector<std::string>{"OnlineDual"}),
        GR_ROW(HIDE_QUIT, all),
        GR_ROW(QUIT_THE_GAME, all),
        GR_ROW(LOAD_GARAGE, all),
        GR_ROW(DISPLAY_OPTIONS, all),
        GR_ROW(HIDE_OPTIONS, all),
        GR_ROW(HIDE_NO_MORE_OIL_TO_RACE, all),
        GR_ROW(HIDE_NO_MORE_SHIELD_TO_RACE, all),
        GR_ROW(HIDE_LINE_CROSSED, all),
        GR_ROW(HIDE_NO_MORE_POSITIONS, all),
        GR_ROW(HIDE_NO_MORE_SHIELD, all),
        GR_ROW(HIDE_PLAYER_1_IS_WAITING, local),
        GR_ROW(HIDE_RACE_NOT_FINISHED, all),
        GR_ROW(HIDE_NO_MORE_AFK, all),
        GR_ROW(HIDE_PANELS_FINISH_THE_GAME, all),
        GR_ROW(HIDE_GIANT_MEDALS, no_local),
        GR_ROW(HIDE_END_SCREEN, no_local),
        GR_ROW(NEXT_TRACK, racing_first),
        GR_ROW(CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA, racing_first),
        GR_ROW(CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER, racing_first),
        GR_ROW(REPLAY_OF_THE_RACE, racing_first),
    };
#undef GR_ROW
    // Gives -1 for a mode that the handler does not test. Since `a` is at least 0 where the second
    // lookup is compared, an absent mode never counts as coming later.
    auto position = [](const std::vector<std::string>& order, const std::string& mode) {
        auto it = std::find(order.begin(), order.end(), mode);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    };
    // Each row runs sixteen times: four active modes, each handing over to the three others or to
    // none.
    for (const Row& row : rows) {
        for (const std::string& active : all) {
            // The active mode hands over to each other mode in turn, or to none.
            for (std::string next : {std::string("LocalDual"), std::string("Racing"),
                                     std::string("Tutorial"), std::string("OnlineDual"),
                                     std::string()}) {
                if (next == active) continue;
                SCOPED_TRACE(row.handler + " in " + active + ", handing over to '" + next + "'");
                // Set on each pass, because the handover of the pass before may have left another
                // mode in the store.
                device.store().SetString("Gamemode", active);
                // A mode that did not receive the last handler still holds its `hand_to`. Left in
                // place, it would hand over in a later pass that expects nothing of it.
                for (auto& [mode, h] : hand_to) h->clear();
                *hand_to[active] = next;
                device.log().Clear();
                row.call(*g);
                std::vector<std::string> expected;
                // With order `all` and "Racing" active, this is 1. Handing over to "OnlineDual",
                // at 3, expects two lines; handing over to "LocalDual", at 0, expects one, as its
                // test is already past.
                const int a = position(row.order, active);
                if (a >= 0) {
                    expected.push_back(active + "." + row.handler);
                    if (!next.empty() && position(row.order, next) > a)
                        expected.push_back(next + "." + row.handler);
                }
                EXPECT_EQ(device.log().TakeNew(), expected);
            }
        }
    }
}

}  // namespace
}  // namespace gr::testing
