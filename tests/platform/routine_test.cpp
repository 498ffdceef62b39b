// Routines: starting, the name table, stopping, waiting for each other, the wait kinds and
// their timing, and the end of routines with their component.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine_fixture.hpp"

namespace gr::testing {
namespace {

// Each test starts after one frame of a scene holding Host, so a routine begun at once logs "@1"
// and its next frame is "@2".
class Routines : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.Load([&](Scene& s) { host = rig.AddProbe(s.CreateObject("Host")); });
        rig.log.clear();
        host->log = nullptr;  // only the routines write from here on
    }
    // Uses name twice: as the label in the log lines and as the name that StopRoutine and
    // RunningRoutineCount look up. Steps takes its arguments by value, so the coroutine keeps its
    // own copies across its waits.
    RoutineHandle Start(std::string name, std::vector<Wait> waits, Probe* on = nullptr) {
        return (on ? on : host)
            ->StartRoutine(Steps(&rig.log, &rig.device.clock(), name, std::move(waits)), name);
    }
    // The clear is needed because a moved-from vector has no promised content. Routines keep
    // writing to the same rig.log object, so their pointers stay valid.
    Log Take() {
        Log out = std::move(rig.log);
        rig.log.clear();
        return out;
    }
    Rig rig;
    Probe* host = nullptr;
};

TEST_F(Routines, FirstStepRunsInsideStart) {
    RoutineHandle h = Start("r", {Wait::Next, Wait::Next});
    EXPECT_EQ(Take(), (Log{"r 0 @1"}));
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(host->RunningRoutineCount("r"), 1);
    rig.device.Step();
    rig.device.Step();
    EXPECT_EQ(Take(), (Log{"r 1 @2", "r 2 @3"}));
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(h.Done());
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

// A base that runs "Intro" through its table, and modes that override or drop it.
class Base : public Cloneable<Base> {
  public:
    std::string_view TypeName() const override { return "Base"; }
    Log* log = nullptr;
    // Intro is not virtual. A subclass changes it by mapping the name again in its own
    // constructor, which runs after this one, so the later entry wins.
    Base() { MapRoutine("Intro", &Base::Intro); }

  protected:
    Routine Intro() {
        log->push_back("base intro");
        co_return;
    }
};
class Override : public Base {
  public:
    Override() { MapRoutine("Intro", &Override::MyIntro); }

  private:
    Routine MyIntro() {
        log->push_back("override intro");
        co_return;
    }
};
class Silent : public Base {
  public:
    // An empty factory takes over the name, so starting it returns an empty handle and Base::Intro
    // does not run.
    Silent() { MapRoutine("Intro", RoutineFactory{}); }
};

TEST_F(Routines, StartByNameGoesThroughTheTable) {
    Scene& s = *rig.device.activeScene();
    Base* base = s.CreateObject("B")->AddComponent<Base>();
    Override* over = s.CreateObject("O")->AddComponent<Override>();
    Silent* silent = s.CreateObject("S")->AddComponent<Silent>();
    // Intro writes through log without a null check, so log must be set before a start.
    for (Base* c : {base, static_cast<Base*>(over), static_cast<Base*>(silent)}) c->log = &rig.log;

    base->StartRoutine("Intro");
    over->StartRoutine("Intro");
    EXPECT_TRUE(silent->StartRoutine("Intro").empty());
    EXPECT_EQ(Take(), (Log{"base intro", "override intro"}));

    const size_t lines = rig.device.log().lines().size();
    EXPECT_TRUE(base->StartRoutine("Missing").empty());
    EXPECT_GT(rig.device.log().lines().size(), lines) << "an unknown name is logged";
    EXPECT_TRUE(rig.log.empty());
}

TEST_F(Routines, StopByNameFromInsideFinishesTheStepAndNeverResumes) {
    struct Self {
        static Routine Run(Log* log, Component* host) {
            log->push_back("before stop");
            // Stopping does not cut off the running step: the lines up to the next co_await still
            // run, though the handle reads as not running once StartRoutine returns.
            host->StopRoutine("Self");
            log->push_back("after stop");
            co_await NextFrame{};
            log->push_back("resumed");
        }
    };
    RoutineHandle h = host->StartRoutine(Self::Run(&rig.log, host), "Self");
    EXPECT_FALSE(h.Running());
    for (int i = 0; i < 3; ++i) rig.device.Step();
    EXPECT_EQ(Take(), (Log{"before stop", "after stop"}));
}

TEST_F(Routines, StopByNameEndsEveryCopyOfThatNameOnly) {
    // The name given to Forever is only the log label. StopRoutine matches the one given to
    // StartRoutine, so a and b share "Loop" and c is left alone.
    host->StartRoutine(Forever(&rig.log, &rig.device.clock(), "a"), "Loop");
    host->StartRoutine(Forever(&rig.log, &rig.device.clock(), "b"), "Loop");
    host->StartRoutine(Forever(&rig.log, &rig.device.clock(), "c"), "Other");
    EXPECT_EQ(host->RunningRoutineCount("Loop"), 2);
    host->StopRoutine("Loop");
    EXPECT_EQ(host->RunningRoutineCount("Loop"), 0);
    Take();
    rig.device.Step();
    EXPECT_EQ(Take(), (Log{"c @2"}));
    host->StopAllRoutines();
    rig.device.Step();
    EXPECT_TRUE(Take().empty());
}

// Logs once before and once after the wait, so a missing "resumed" line means that it never got
// past co_await.
Routine WaitFor(Log* log, RoutineHandle other, std::string name) {
    log->push_back(name + " waits");
    co_await other;
    log->push_back(name + " resumed");
}

TEST_F(Routines, WaiterOfAStoppedRoutineNeverResumes) {
    RoutineHandle target = Start("target", {Wait::Next, Wait::Next});
    host->StartRoutine(WaitFor(&rig.log, target, "early"));
    host->StopRoutine("target");
    // Waiting begins after the stop, and after the host has moved on to other routines.
    host->StartRoutine(WaitFor(&rig.log, target, "late"));
    // filler has no waits and ends inside its start. A handle that mistook it for the stopped
    // target would let "later" resume.
    Start("filler", {});
    host->StartRoutine(WaitFor(&rig.log, target, "later"));
    for (int i = 0; i < 4; ++i) rig.device.Step();
    EXPECT_EQ(Take(),
              (Log{"target 0 @1", "early waits", "late waits", "filler 0 @1", "later waits"}));
}

TEST_F(Routines, WaiterOfARoutineThatDiedWithItsHostNeverResumes) {
    Scene& s = *rig.device.activeScene();
    Probe* other = s.CreateObject("Other")->AddComponent<Probe>();
    RoutineHandle target = Start("target", {Wait::Next, Wait::Next}, other);
    host->StartRoutine(WaitFor(&rig.log, target, "before"));
    // The destruction waits for the end of the frame, so target still runs its step in frame 2 and
    // then dies with one wait left.
    s.Destroy(&other->gameObject());
    rig.device.Step();
    EXPECT_EQ(target.Lock(), nullptr) << "the host and its routines are gone";
    // Dying with the host does not count as finishing, so a wait begun afterwards suspends for
    // good instead of passing straight through.
    EXPECT_FALSE(target.Done());
    host->StartRoutine(WaitFor(&rig.log, target, "after"));
    for (int i = 0; i < 3; ++i) rig.device.Step();
    EXPECT_EQ(Take(), (Log{"target 0 @1", "before waits", "target 1 @2", "after waits"}));
}

TEST_F(Routines, WaiterResumesRightAfterTheOthersLastStep) {
    RoutineHandle first = Start("first", {Wait::Next});
    host->StartRoutine(WaitFor(&rig.log, first, "waiter"));
    Start("second", {Wait::Next});
    rig.device.Step();
    EXPECT_EQ(Take(), (Log{"first 0 @1", "waiter waits", "second 0 @1", "first 1 @2",
                           "waiter resumed", "second 1 @2"}));
    // Already over: the wait does not suspend.
    host->StartRoutine(WaitFor(&rig.log, first, "after"));
    EXPECT_EQ(Take(), (Log{"after waits", "after resumed"}));
    // A routine that ends inside its start.
    RoutineHandle instant = Start("instant", {});
    host->StartRoutine(WaitFor(&rig.log, instant, "next"));
    EXPECT_EQ(Take(), (Log{"instant 0 @2", "next waits", "next resumed"}));
}

TEST_F(Routines, EndOfFrameWaitsResumeInOrder) {
    Start("a", {Wait::EndOfFrame});
    Start("b", {Wait::EndOfFrame, Wait::EndOfFrame});
    Start("c", {Wait::EndOfFrame});
    Take();
    rig.device.Step();
    // b's second wait is made during the end-of-frame phase: it resumes at the next frame's end.
    EXPECT_EQ(Take(), (Log{"a 1 @2", "b 1 @2", "c 1 @2"}));
    rig.device.Step();
    EXPECT_EQ(Take(), (Log{"b 2 @3"}));
}

TEST_F(Routines, EndOfFrameWaitMadeInUpdateResumesThisFrame) {
    host->on_update = [&](Probe& p) {
        // Host updates every frame, so the check on frame 2 keeps this to a single routine. Its
        // end-of-frame wait resumes in that same frame, and the next-frame wait made there resumes
        // in frame 3.
        if (rig.device.clock().frameCount() == 2)
            p.StartRoutine(
                Steps(&rig.log, &rig.device.clock(), "u", {Wait::EndOfFrame, Wait::Next}));
    };
    rig.device.Step();
    rig.device.Step();
    EXPECT_EQ(Take(), (Log{"u 0 @2", "u 1 @2", "u 2 @3"}));
}

TEST_F(Routines, ZeroSecondsStillSuspendsToTheNextFrame) {
    // Started in Update, ahead of this frame's routine phase.
    host->on_update = [&](Probe& p) {
        // The first step runs in the Update of frame 2. If a zero wait counted as already due in
        // the routine phase that follows, "z 1" would be logged @2 rather than @3.
        if (rig.device.clock().frameCount() == 2)
            p.StartRoutine(Steps(&rig.log, &rig.device.clock(), "z", {Wait::Zero, Wait::Next}));
    };
    rig.device.Step();
    EXPECT_EQ(Take(), (Log{"z 0 @2"}));
    rig.device.Step();
    rig.device.Step();
    EXPECT_EQ(Take(), (Log{"z 1 @3", "z 2 @4"}));
}

Routine Timed(Log* log, const Clock* clock, float seconds) {
    // Read before the wait, so the logged number is the count of frames the wait took.
    const uint64_t start = clock->frameCount();
    co_await WaitSeconds{seconds};
    log->push_back(std::to_string(clock->frameCount() - start));
}

TEST(RoutineTiming, WaitSecondsResumesAtTheFirstFrameThatReachesIt) {
    struct Case {
        double step;
        float seconds;
        int frames;
    };
    // The expected count is the wait divided by the step, rounded up: 0.02 s at 1/60 s gives 1.2,
    // so 2 frames. Whole multiples must not slip by one: 0.3f is slightly more than 0.3, so a bare
    // comparison in double after three steps of 0.1 s would take a fourth frame.
    const Case cases[] = {{1.0 / 60, 0.5f, 30}, {1.0 / 60, 1.0f, 60}, {1.0 / 60, 0.1f, 6},
                          {1.0 / 60, 0.01f, 1}, {1.0 / 60, 0.02f, 2}, {0.1, 0.3f, 3},
                          {0.1, 2.0f, 20},      {1.0 / 30, 1.5f, 45}};
    for (const Case& c : cases) {
        DeviceOptions o;
        o.fixed_step = c.step;
        Rig rig(o);
        Probe* host = nullptr;
        rig.Load([&](Scene& s) { host = rig.AddProbe(s.CreateObject("Host")); });
        // The loop below ends at the first log line, so the probe's own hooks must not write.
        host->log = nullptr;
        rig.log.clear();
        rig.device.RunFor(0.7);  // not at time zero
        host->StartRoutine(Timed(&rig.log, &rig.device.clock(), c.seconds));
        // Two spare frames let a late resume show its real count, while the bound still ends a
        // wait that never finishes.
        for (int i = 0; i < c.frames + 2 && rig.log.empty(); ++i) rig.device.Step();
        EXPECT_EQ(rig.log, (Log{std::to_string(c.frames)}))
            << c.seconds << " s at a step of " << c.step << " s";
    }
}

TEST_F(Routines, RoutinesEndWithTheirComponent) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Probe*)> act;
        bool deferred = false;  // takes effect at the end of the frame
    };
    // Object destruction is the one deferred case: the routine still logs one line in the
    // following frame. The others end it at once, and enabling the component again does not bring
    // it back.
    const Case cases[] = {
        {"component disabled", [](Scene&, Probe* p) { p->SetEnabled(false); }},
        {"disabled and enabled again",
         [](Scene&, Probe* p) {
             p->SetEnabled(false);
             p->SetEnabled(true);
         }},
        {"object deactivated", [](Scene&, Probe* p) { p->gameObject().SetActive(false); }},
        {"parent deactivated",
         [](Scene&, Probe* p) { p->gameObject().parent()->SetActive(false); }},
        {"object destroyed", [](Scene& s, Probe* p) { s.Destroy(&p->gameObject()); }, true},
        {"component destroyed", [](Scene& s, Probe* p) { s.Destroy(p); }},
    };
    Scene& s = *rig.device.activeScene();
    for (const Case& c : cases) {
        GameObject* parent = s.CreateObject("Parent");
        Probe* p = rig.AddProbe(s.CreateObject("Child", parent));
        p->log = nullptr;
        RoutineHandle h = p->StartRoutine(Forever(&rig.log, &rig.device.clock(), "r"));
        rig.device.Step();
        // Drops the Awake and OnEnable lines written before p->log was set to null, and the
        // routine's first two lines.
        Take();
        c.act(s, p);
        rig.device.Step();
        EXPECT_EQ(Take().size(), c.deferred ? 1u : 0u) << c.what;
        rig.device.Step();
        EXPECT_TRUE(Take().empty()) << c.what;
        EXPECT_FALSE(h.Running()) << c.what;
        s.Destroy(parent);
        rig.device.Step();
    }
}

TEST_F(Routines, StartOnAnInactiveComponentIsRefused) {
    host->SetEnabled(false);
    RoutineHandle h = Start("r", {Wait::Next});
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(rig.log.empty());
    EXPECT_TRUE(rig.device.log().Contains("cannot start routine"));
}

// Throws after `waits` next-frame waits; `then` runs first when given (a waiter's wait).
Routine Thrower(Log* log, int waits, std::string name, RoutineHandle then = {}) {
    // A default handle is empty and is skipped, so a Thrower without a target goes straight to its
    // frame waits.
    if (!then.empty()) co_await then;
    for (int i = 0; i < waits; ++i) co_await NextFrame{};
    log->push_back(name + " throws");
    throw std::runtime_error("boom in " + name);
}

// An exception thrown by a routine stops that routine, with one log line naming it and its
// component, and never leaves the frame: at its start, in the routine phase, and in a waiter
// resumed by another routine's last step.
TEST_F(Routines, AnExceptionStopsOnlyItsRoutineAndTheFrameCompletes) {
    // Turned on again so that "LateUpdate Host" can show the frame going on past the routine
    // phase.
    host->log = &rig.log;
    // With no wait it throws inside StartRoutine, yet the caller gets a handle back and no
    // exception.
    RoutineHandle first = host->StartRoutine(Thrower(&rig.log, 0, "first"), "first");
    EXPECT_FALSE(first.Running());
    RoutineHandle later = host->StartRoutine(Thrower(&rig.log, 1, "later"), "later");
    RoutineHandle target = Start("target", {Wait::Next});
    // Resumed by target's last step in frame 2, this one throws while another routine's end is
    // being handled; the rest of the frame must still run.
    host->StartRoutine(Thrower(&rig.log, 0, "waiter", target), "waiter");
    Start("eof", {Wait::EndOfFrame, Wait::Next});
    Take();
    rig.device.Step();
    const Log frame = Take();
    for (const char* want : {"later throws", "target 1 @2", "waiter throws", "LateUpdate Host",
                             "eof 1 @2"}) {
        EXPECT_NE(std::find(frame.begin(), frame.end(), want), frame.end())
            << want << " in " << ::testing::PrintToString(frame);
    }
    EXPECT_FALSE(later.Running());
    for (const char* name : {"first", "later", "waiter"}) {
        EXPECT_EQ(rig.device.log().Count(std::string("routine ") + name +
                                         " on Host.Probe stopped by an exception: boom in " + name),
                  1);
    }
    rig.device.Step();
    // Frame 3 has no line from the failed routines, while eof, whose second wait began at the end
    // of frame 2, carries on between Update and LateUpdate.
    EXPECT_EQ(Take(), (Log{"Update Host", "eof 2 @3", "LateUpdate Host"}));
}

TEST(RoutineErrors, TestsCanMakeThemFatalOnceTheFrameHasRun) {
    DeviceOptions o;
    o.routine_errors_fatal = true;
    Rig rig(o);
    Probe* host = nullptr;
    rig.Load([&](Scene& s) { host = rig.AddProbe(s.CreateObject("Host")); });
    // One wait puts the throw into the next Step rather than into this call.
    host->StartRoutine(Thrower(&rig.log, 1, "r"), "r");
    rig.log.clear();
    EXPECT_THROW(rig.device.Step(), std::runtime_error);
    // The exception leaves Step only after LateUpdate has run, and it is raised once: the next
    // Step does not throw it again.
    EXPECT_EQ(rig.log.back(), "LateUpdate Host");
    EXPECT_NO_THROW(rig.device.Step());
}

}  // namespace
}  // namespace gr::testing
