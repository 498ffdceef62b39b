// The frame: the order of its phases, the clock, the random source, scenes and devices.

#include <gtest/gtest.h>

#include <set>

#include "engine_fixture.hpp"

namespace gr::testing {
namespace {

// One recording scene, two frames: the load frame, then a frame in which every phase has
// something to do. Each hook writes its name, so the log is the frame's order.
TEST(Frame, PhasesRunInContractOrder) {
    Rig rig;
    Device& d = rig.device;
    // This runs 60 frames with no scene loaded, so the load frame below is 61 and the one after it
    // 62, the numbers the routines log.
    d.RunFor(1.0);  // past the autosave interval, so that a changed store saves this frame
    Probe *a = nullptr, *b = nullptr;
    GameObject *obj_a = nullptr, *obj_d = nullptr;
    rig.device.onRender = [&](Device&) { rig.log.push_back("Render"); };
    d.input().SetFinger(1, {640, 360});  // pressed in the load frame, released in the next
    Scene& s = rig.Load([&](Scene& sc) {
        obj_a = sc.CreateObject("A");
        a = rig.AddProbe(obj_a);
        obj_a->AddComponent<TriggerBox2D>();
        // Clear of the wall, which runs from (0, -1) to (0, 1), so the load frame logs no trigger.
        // The later move to the origin makes the two meet and gives "Trigger A Wall".
        obj_a->SetPosition({50, 50, 0});
        rig.AddProbe(sc.CreateObject("A1", obj_a));
        b = rig.AddProbe(sc.CreateObject("B"));
        GameObject* wall = sc.CreateObject("Wall");
        wall->AddComponent<Collider2D>(
            ColliderShape{ColliderShape::Kind::Segment, {{0, -1}, {0, 1}}});
        GameObject* canvas = AddCanvas(sc, "Canvas");
        // The button sits at the point where finger 1 is down. Its click calls b->Hit() and comes
        // only with the release, so the load frame has no Hit line.
        AddButton(sc, canvas, "Btn", {640, 360}, {200, 100}, b);
        obj_d = sc.CreateObject("D");
        rig.AddProbe(obj_d);
    });
    // The load phase: every Awake, then every OnEnable, before any Start.
    const Log load = {
        "Awake A",      "Awake A1",     "Awake B",  "Awake D",  "OnEnable A",   "OnEnable A1",
        "OnEnable B",   "OnEnable D",   "Start A",  "Start A1", "Start B",      "Start D",
        "Update A",     "Update A1",    "Update B", "Update D", "LateUpdate A", "LateUpdate A1",
        "LateUpdate B", "LateUpdate D", "Render"};
    EXPECT_EQ(rig.log, load);
    rig.log.clear();

    // Between frames: a component created now gets Awake and OnEnable at once.
    rig.AddProbe(s.CreateObject("C"));
    EXPECT_EQ(rig.log, (Log{"Awake C", "OnEnable C"}));
    rig.log.clear();
    d.Post([&] { rig.log.push_back("Callback"); });
    d.input().LiftFinger(1);
    obj_a->SetPosition({0, 0, 0});  // onto the wall
    a->StartRoutine(Steps(&rig.log, &d.clock(), "next", {Wait::Next}));
    a->StartRoutine(Steps(&rig.log, &d.clock(), "eof", {Wait::EndOfFrame}));
    EXPECT_EQ(rig.log, (Log{"next 0 @61", "eof 0 @61"}));  // first steps ran inside the starts
    rig.log.clear();
    // Destroy on an object only queues it: D still gets Update and LateUpdate in the coming frame,
    // and its OnDisable and OnDestroy run after the end-of-frame routines. That is why its probe
    // can still be fetched below.
    s.Destroy(obj_d);
    d.store().SetInt("k", 1);
    // Probe notes "OnDestroy" before it calls this, so the store line follows "OnDestroy D". A 1
    // there shows that the save has not happened by the destroy phase.
    obj_d->GetComponent<Probe>()->on_destroy = [&](Probe& p) {
        rig.log.push_back(std::string("store dirty ") + (p.store().IsDirty() ? "1" : "0"));
    };

    d.Step();
    // The order is: posted callbacks, pending Starts, triggers, Updates, UI clicks, routines
    // waiting for the next frame, LateUpdates, render, end-of-frame routines, destruction. C was
    // created last and so comes last in its hook groups.
    const Log frame = {"Callback",     "Start C",      "Trigger A Wall", "Update A",
                       "Update A1",    "Update B",     "Update D",       "Update C",
                       "Hit B",        "next 1 @62",   "LateUpdate A",   "LateUpdate A1",
                       "LateUpdate B", "LateUpdate D", "LateUpdate C",   "Render",
                       "eof 1 @62",    "OnDisable D",  "OnDestroy D",    "store dirty 1"};
    EXPECT_EQ(rig.log, frame);
    EXPECT_FALSE(d.store().IsDirty()) << "the changed store saves after the destroy phase";
}

// With the option set, a posted callback moves from the front of the frame to after LateUpdate.
// The load frame's lines are cleared first, so the log holds one frame.
TEST(Frame, CallbacksAfterUpdatesWhenAsked) {
    DeviceOptions o;
    o.callbacks_after_updates = true;
    Rig rig(o);
    rig.Load([&](Scene& s) { rig.AddProbe(s.CreateObject("A")); });
    rig.log.clear();
    rig.device.Post([&] { rig.log.push_back("Callback"); });
    rig.device.Step();
    EXPECT_EQ(rig.log, (Log{"Update A", "LateUpdate A", "Callback"}));
}

TEST(Clock, FixedStepAdvancesGameTime) {
    DeviceOptions o;
    o.fixed_step = 0.02;
    Device d(o);
    // 50 steps of 0.02 s make 1.0 s. The clamped step then adds 0.1 s instead of 5, and
    // RunFor(0.5) adds 25 steps, so the time ends at 1.0 + 0.1 + 0.5 = 1.6 s.
    for (int i = 0; i < 50; ++i) d.Step();
    EXPECT_EQ(d.clock().frameCount(), 50u);
    EXPECT_FLOAT_EQ(d.clock().deltaTime(), 0.02f);
    EXPECT_NEAR(d.clock().timeExact(), 1.0, 1e-9);
    d.Step(5.0);  // one long frame is clamped
    EXPECT_FLOAT_EQ(d.clock().deltaTime(), 0.1f);
    d.RunFor(0.5);
    EXPECT_NEAR(d.clock().timeExact(), 1.6, 1e-9);
}

TEST(Clock, FixedStepIsKeptWithinLimits) {
    // A step below 1/360 s (or zero, which would never advance time) is raised to 1/360 s.
    for (double step : {0.0, 1e-6, -1.0}) {
        DeviceOptions o;
        o.fixed_step = step;
        Device d(o);
        // At 1/360 s this takes about 36 frames. With a step of zero or below, game time would
        // never reach the target.
        d.RunFor(0.1);  // must end
        EXPECT_FLOAT_EQ(d.clock().deltaTime(), static_cast<float>(1.0 / 360)) << step;
        EXPECT_EQ(d.options().fixed_step, 1.0 / 360) << step;
    }
}

TEST(Clock, WallClockCanBeReplaced) {
    Device d;
    const auto fixed = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365));
    d.clock().SetWallClock([&] { return fixed; });
    EXPECT_EQ(d.clock().Now(), fixed);
}

TEST(RandomSource, RangeIsHalfOpenAndEmptyYieldsLowerBound) {
    Random r(7);
    std::set<int> seen;
    // 2000 draws over five values make a missed value practically impossible, and the fixed seed
    // makes each run draw the same numbers.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(r.Range(4, 4), 4);
    // Reversed bounds count as an empty range too, and the first argument comes back.
    EXPECT_EQ(r.Range(9, 2), 9);
    EXPECT_EQ(r.Range(0, 1), 0);
}

TEST(Devices, TwoDevicesShareNothing) {
    DeviceOptions o;
    o.seed = 42;
    Device one(o), two(o);
    one.store().SetInt("Coins", 5);
    EXPECT_EQ(two.store().GetInt("Coins"), 0);
    EXPECT_FALSE(two.store().HasKey("Coins"));
    one.log().Write("only on one");
    EXPECT_FALSE(two.log().Contains("only on one"));
    // Same seed, same draws, and drawing on one does not move the other.
    const int first = two.random().Range(0, 1000000);
    for (int i = 0; i < 10; ++i) one.random().Range(0, 1000000);
    Device three(o);
    EXPECT_EQ(three.random().Range(0, 1000000), first);
    EXPECT_EQ(two.random().Range(0, 1000000), three.random().Range(0, 1000000));
    one.Step();
    EXPECT_EQ(two.clock().frameCount(), 0u);
    // Scenes are per device.
    one.RegisterScene("Only", [](Scene& s) { s.CreateObject("X"); });
    EXPECT_TRUE(one.CanLoadScene("Only"));
    EXPECT_FALSE(two.CanLoadScene("Only"));
}

// What outlives scenes.
struct Controller {
    // Resident<Controller>() is called without arguments and passes its own Device to this
    // constructor; the resident test below checks the pointer.
    explicit Controller(Device& d) : device(&d) {}
    Device* device;
    int value = 0;
};

TEST(Scenes, LoadIsAsynchronousAndOneAtATime) {
    Rig rig;
    Device& d = rig.device;
    for (const char* name : {"First", "Second", "Third"}) {
        // The builder runs later, inside Step, so it copies name, whose loop variable is gone by
        // then. rig lives to the end of the test and can be held by reference.
        d.RegisterScene(name, [&rig, name](Scene& s) { rig.AddProbe(s.CreateObject(name)); });
    }
    EXPECT_TRUE(d.LoadScene("First"));
    EXPECT_EQ(d.activeScene(), nullptr);
    d.Step();
    ASSERT_EQ(d.activeSceneName(), "First");

    EXPECT_TRUE(d.LoadScene("Second"));
    EXPECT_FALSE(d.LoadScene("Third")) << "a second request while one is pending is ignored";
    EXPECT_TRUE(d.loadPending());
    EXPECT_EQ(d.activeSceneName(), "First") << "the load happens at the next frame";
    d.Step();
    EXPECT_EQ(d.activeSceneName(), "Second");
    EXPECT_FALSE(d.loadPending());
    // One more frame shows that the refused request for Third was dropped, not queued behind
    // Second.
    d.Step();
    EXPECT_EQ(d.activeSceneName(), "Second");

    const size_t before = d.log().lines().size();
    EXPECT_FALSE(d.CanLoadScene("Nowhere"));
    EXPECT_FALSE(d.LoadScene("Nowhere"));
    EXPECT_FALSE(d.loadPending());
    ASSERT_GT(d.log().lines().size(), before);
    EXPECT_NE(d.log().lines().back().find("Nowhere"), std::string::npos);
}

TEST(Scenes, EverythingDiesWithItsSceneButResidents) {
    Rig rig;
    Device& d = rig.device;
    // Set before any scene exists and read again after three loads, so the 7 shows that a resident
    // belongs to the device.
    d.Resident<Controller>().value = 7;
    Ref<GameObject> old_object;
    Ref<Probe> old_probe;
    RoutineHandle routine;
    int builds = 0;
    d.RegisterScene("Level", [&](Scene& s) {
        ++builds;
        GameObject* o = s.CreateObject("Thing");
        Probe* p = rig.AddProbe(o);
        // Start runs after the builder returns, so the callback can be set once the component is
        // added. A rebuild overwrites routine, old_object and old_probe, so the test must copy
        // what it wants to compare before the next load.
        p->on_start = [&](Probe& self) {
            routine = self.StartRoutine(Forever(&rig.log, &d.clock(), "loop"));
        };
        old_object = o;
        old_probe = p;
    });
    d.RegisterScene("Menu", [](Scene&) {});
    d.LoadScene("Level");
    d.Step();
    d.Step();
    ASSERT_TRUE(routine.Running());
    const RoutineHandle first_routine = routine;
    GameObject* first_object = old_object.Get();

    // Reload builds the scene anew.
    d.ReloadActiveScene();
    // The reload waits for the next Step, so clearing the log here loses none of its lines.
    rig.log.clear();
    d.Step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(d.activeSceneName(), "Level");
    EXPECT_FALSE(first_routine.Running());
    EXPECT_TRUE(routine.Running()) << "the new scene's own routine";
    EXPECT_EQ(rig.log.front(), "OnDisable Thing") << "the old scene's components go first";
    EXPECT_NE(old_object.Get(), first_object);

    // A load of another scene ends every object, component and routine of this one.
    Ref<GameObject> keep_object = old_object;
    Ref<Probe> keep_probe = old_probe;
    RoutineHandle keep_routine = routine;
    d.LoadScene("Menu");
    rig.log.clear();
    d.Step();
    EXPECT_FALSE(keep_object);
    EXPECT_FALSE(keep_probe);
    EXPECT_FALSE(keep_routine.Running());
    EXPECT_EQ(keep_routine.Lock(), nullptr);
    EXPECT_EQ(rig.log, (Log{"OnDisable Thing", "OnDestroy Thing"}));
    d.Step();
    EXPECT_EQ(rig.log.size(), 2u) << "no routine of the old scene runs again";

    EXPECT_EQ(d.Resident<Controller>().value, 7);
    EXPECT_EQ(d.Resident<Controller>().device, &d);
}

TEST(Scenes, QuitRunsQuitHooksOnce) {
    int quits = 0;
    struct Quitter : Component {
        std::string_view TypeName() const override { return "Quitter"; }
        int* quits = nullptr;
        void OnApplicationQuit() override { ++*quits; }
    };
    {
        // The inner block ends the device's life before the last check, while quits, declared
        // outside it, is still there for the hook to count into.
        Device d;
        d.RegisterScene(
            "Q", [&](Scene& s) { s.CreateObject("Q")->AddComponent<Quitter>()->quits = &quits; });
        d.LoadScene("Q");
        d.Step();
        d.Quit();
        d.Quit();
        EXPECT_EQ(quits, 1);
    }
    EXPECT_EQ(quits, 1) << "the device's teardown does not quit twice";
}

}  // namespace
}  // namespace gr::testing
