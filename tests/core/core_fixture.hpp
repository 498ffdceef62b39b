/*
 * Builds a small race scene in memory and records which mode script each call on the `Gameplay`
 * record reaches. A test first sets `extra` if it needs more objects, then calls `Load`, which
 * stores the mode, builds and loads the scene and empties the log. After that it calls handlers on
 * `scene.gameplay`; the recording modes write a line for each call, and `Log()` returns the lines
 * added since it was last read. The store and the log belong to the device and outlive a `Load`,
 * while the pointers in `CoreScene` are replaced by each build, so they must be read again
 * afterwards.
 */
#pragma once
// A minimal race scene for the core's tests: `Gameplay` on "TrackTemplate/Scripts", the four
// mode scripts as recording stand-ins, and whatever a test adds through its own builder step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/gameplay.hpp"
#include "modes/localduel/gameplay_local_dual.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "modes/solo/gameplay_racing.hpp"
#include "modes/tutorial/gameplay_tutorial.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"

namespace gr::testing {

// Each recording mode writes "<Mode>.<handler>[ arg]" to the log for the handlers it overrides.
#define GR_RECORD(handler) \
    void handler() override { log().Write(std::string(ModeName()) + "." #handler); }
// The stand-ins stay in the scene whatever the mode, so that every test order is visible.
#define GR_RECORDING_HANDLERS                                                          \
    void Start() override {}                                                           \
    GR_RECORD(START_THE_GAME)                                                          \
    GR_RECORD(DISPLAY_MENU)                                                            \
    GR_RECORD(DISPLAY_OPTIONS)                                                         \
    GR_RECORD(HIDE_OPTIONS)                                                            \
    GR_RECORD(HIDE_GIANT_MEDALS)                                                       \
    GR_RECORD(MOVE_CAMERA_LEFT_1)                                                      \
    GR_RECORD(RESTART_THE_GAME)                                                        \
    void PLAY_1_(int k) override {                                                     \
        log().Write(std::string(ModeName()) + ".PLAY_1_" + std::to_string(k));         \
    }                                                                                  \
    void PLAY_2_(int k) override {                                                     \
        log().Write(std::string(ModeName()) + ".PLAY_2_" + std::to_string(k));         \
    }                                                                                  \
    void BackToPosition1(int k) override {                                             \
        log().Write(std::string(ModeName()) + ".BackToPosition1 " + std::to_string(k)); \
    }                                                                                  \
    void BackToPosition2(int k) override {                                             \
        log().Write(std::string(ModeName()) + ".BackToPosition2 " + std::to_string(k)); \
    }                                                                                  \
    Routine PLAY_1() override {                                                        \
        log().Write(std::string(ModeName()) + ".PLAY_1 first step");                   \
        co_await EndOfFrame{};                                                         \
        log().Write(std::string(ModeName()) + ".PLAY_1 second step");                  \
    }

struct RecRacing : GameplayRacing {
    GR_RECORDING_HANDLERS
    GR_RECORD(UpdateButton)
    // The racing quit leaves "Gamemode" alone.
    GR_RECORD(QUIT_THE_GAME)
    GR_RECORD(NEXT_TRACK)
    Routine Arrival() {
        log().Write("Racing.IsMovementFinished1");
        // The `co_return` makes this body a coroutine; it never suspends, so the routine is
        // finished after its first step.
        co_return;
    }
    // Binds the routine name to `Arrival`, so the record's wait for car 1 can start it by name and
    // leave a line in the log.
    RecRacing() { MapRoutine("IsMovementFinished1", &RecRacing::Arrival); }
};
struct RecTutorial : GameplayTutorial {
    GR_RECORDING_HANDLERS
    GR_RECORD(UpdateButton)
    // The tutorial's quit and next track hand the game back to the solo race.
    void QUIT_THE_GAME() override {
        log().Write("Tutorial.QUIT_THE_GAME");
        // The handover happens inside the handler, so a dispatcher that reads "Gamemode" again for
        // its next test already sees "Racing".
        store().SetString("Gamemode", "Racing");
    }
    void NEXT_TRACK() override {
        log().Write("Tutorial.NEXT_TRACK");
        store().SetString("Gamemode", "Racing");
    }
    void PlayTutorial() override { log().Write("Tutorial.PlayTutorial"); }
    void WrongMove() override { log().Write("Tutorial.WrongMove"); }
};
struct RecLocal : GameplayLocalDual {
    GR_RECORDING_HANDLERS
    bool switch_to_racing = false;  // UpdateButton then hands "Gamemode" to the solo race
    void UpdateButton() override {
        // The line is written before the mode changes, so the log shows the local duel first even
        // when the solo race is reached in the same dispatch. The flag stays set, so each later
        // call hands over again.
        log().Write("LocalDual.UpdateButton");
        if (switch_to_racing) store().SetString("Gamemode", "Racing");
    }
    GR_RECORD(QUIT_THE_GAME)
};
struct RecOnline : GameplayOnlineDual {
    GR_RECORDING_HANDLERS
    GR_RECORD(UpdateButton)
    GR_RECORD(QUIT_THE_GAME)
    Routine RESTART_THE_GAME_ROUTINE() override {
        log().Write("OnlineDual.RESTART_THE_GAME routine");
        // Splits the routine in two: the first line appears inside the starting call, and the
        // routine then counts as running until twelve seconds have passed.
        co_await WaitSeconds{12};
        log().Write("OnlineDual.RESTART_THE_GAME routine end");
    }
};
#undef GR_RECORD
#undef GR_RECORDING_HANDLERS

// Plain pointers into the scene last built. They are null before the first build, and nothing here
// deletes what they point to.
struct CoreScene {
    Gameplay* gameplay = nullptr;
    RecRacing* racing = nullptr;
    RecTutorial* tutorial = nullptr;
    RecLocal* local = nullptr;
    RecOnline* online = nullptr;
    GameObject* scripts = nullptr;
};

// Builds "TrackTemplate/Scripts" with the record and the four modes, then `extra`.
inline void BuildCoreScene(Scene& s, CoreScene& out,
                           const std::function<void(Scene&, CoreScene&)>& extra = {}) {
    GameObject* root = s.CreateObject("TrackTemplate");
    out.scripts = s.CreateObject("Scripts", root);
    out.gameplay = out.scripts->AddComponent<Gameplay>();
    out.racing = out.scripts->AddComponent<RecRacing>();
    out.tutorial = out.scripts->AddComponent<RecTutorial>();
    out.local = out.scripts->AddComponent<RecLocal>();
    out.online = out.scripts->AddComponent<RecOnline>();
    Gameplay* g = out.gameplay;
    // The links go both ways: the record needs each mode to forward to it, and each mode gets the
    // record back through `ScriptGameplay` below.
    g->ScriptGameplayRacing = out.racing;
    g->ScriptGameplayTutorial = out.tutorial;
    g->ScriptGameplayLocalDual = out.local;
    g->ScriptGameplayOnlineDual = out.online;
    for (RaceMode* m : std::initializer_list<RaceMode*>{out.racing, out.tutorial, out.local, out.online})
        m->ScriptGameplay = g;
    // Runs last, so the added step can already use `out.gameplay` and the modes. The check is
    // needed because calling an empty `std::function` throws.
    if (extra) extra(s, out);
}

// A device with one scene "Track1" built as above, loaded in the given mode.
class CoreTest : public ::testing::Test {
protected:
    // Must stay declared before `driver`, which is constructed from it; members are initialised in
    // declaration order.
    Device device;
    Driver driver{device};
    CoreScene scene;
    std::function<void(Scene&, CoreScene&)> extra;

    void Load(const std::string& mode) {
        // An empty mode means that the key is absent, not that an empty text is stored. The delete
        // matters on a second `Load` in one test, as the store still holds the earlier mode.
        if (mode.empty()) device.store().DeleteKey("Gamemode");
        else device.store().SetString("Gamemode", mode);
        // The builder reads `extra` when it runs, not when it is registered, so a test must set
        // `extra` before it calls `Load`.
        device.RegisterScene("Track1", [this](Scene& s) { BuildCoreScene(s, scene, extra); });
        // A failed assertion returns from `Load` only; the calling test carries on after it.
        ASSERT_FALSE(driver.Load("Track1"));
        // Drops what loading itself logged, so that a test sees only the lines its own calls
        // cause.
        device.log().Clear();
    }
    std::vector<std::string> Log() { return device.log().TakeNew(); }
};

}  // namespace gr::testing
