// The test driver and the automation runner, on a small scene of our own and on "Demo".

#include "platform/driver/driver.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "engine_fixture.hpp"
#include "platform/driver/script.hpp"
#include "scenes/registry.hpp"

namespace gr::testing {
namespace {

// Controls in every state a tap can fail on, and a probe whose fields are read back.
class DriverScene : public ::testing::Test {
  protected:
    // Each test starts from a freshly loaded "Controls" scene. The builder lambda only describes
    // the scene and fills in hits; driver.Load at the end makes it active. The four tests below
    // rely on the names, positions and starting values set here, so a new control must not reuse a
    // name or lie over another one.
    void SetUp() override {
        rig.device.RegisterScene("Controls", [&](Scene& s) {
            hits = rig.AddProbe(s.CreateObject("Data"));
            hits->log = nullptr;
            GameObject* canvas = AddCanvas(s, "Canvas");
            Button* open = AddButton(s, canvas, "Open", {100, 100}, {80, 80}, hits);
            // Created and then switched off, so that a tap finds the object by name but has to
            // refuse it as hidden.
            AddButton(s, canvas, "Hidden", {300, 100}, {80, 80}, hits)
                ->gameObject()
                .SetActive(false);
            AddButton(s, canvas, "Covered", {500, 100}, {80, 80}, hits);
            // Cover comes after Covered under the same canvas and is larger, so it lies on top and
            // takes the touch meant for the button. Creating it first would let the tap through.
            AddRect(s, canvas, "Cover", {500, 100}, {200, 200})->AddComponent<Image>();
            Button* inert = AddButton(s, canvas, "Inert", {700, 100}, {80, 80}, hits);
            inert->interactable = false;
            // Both Twins stay shown, so the bare name is ambiguous even for a tap. Of the two
            // Pairs below one is hidden, which leaves a single candidate for a tap, while a text
            // query still counts both.
            AddButton(s, canvas, "Twin", {900, 100}, {80, 80}, hits);
            AddButton(s, canvas, "Twin", {1100, 100}, {80, 80}, hits);
            AddButton(s, canvas, "Pair", {100, 400}, {80, 80}, hits);
            AddButton(s, canvas, "Pair", {300, 400}, {80, 80}, hits)->gameObject().SetActive(false);
            // An image without a button: it can be found and is on a canvas, yet there is nothing
            // on it to tap.
            AddRect(s, canvas, "Plain", {500, 400}, {80, 80})->AddComponent<Image>();
            // The caption is a child of Open. This lets a tap on "Caption" end up at the button,
            // and a text query on "Open" find "Go" one level down.
            GameObject* caption = AddRect(s, &open->gameObject(), "Caption", {0, 0}, {80, 80});
            caption->AddComponent<Text>()->text = "Go";
            // A button that a pan covers as soon as a finger is down, as a moving view would.
            AddButton(s, canvas, "Runaway", {100, 600}, {80, 80}, hits);
            // Placed over Runaway but inactive, so the press still lands on the button. It must
            // come after Runaway to lie on top once it is shown.
            GameObject* pan_cover = AddRect(s, canvas, "PanCover", {100, 600}, {200, 200});
            pan_cover->AddComponent<Image>();
            pan_cover->SetActive(false);
            Probe* watch = rig.AddProbe(s.CreateObject("Watch"));
            watch->log = nullptr;
            // Runs once per frame and notes how many fingers are down, which gives the gesture
            // test its timeline. With pan set, the first frame with a finger also raises the
            // cover, so the press and the release of one tap meet different objects.
            watch->on_update = [this, pan_cover](Probe& p) {
                const int n = p.device().input().touchCount();
                touches_per_frame.push_back(n);
                if (n > 0 && pan) pan_cover->SetActive(true);
            };
            // The count starts at 3 rather than 0, so reading "3" back proves that the field was
            // really read. Each tap that reaches a button wired to this probe adds one, and the
            // tests expect totals from this base, such as 3 + 4 taps = 7.
            hits->count = 3;
            hits->value = 1.25f;
            hits->target = &open->gameObject();
            // The order matters: items[0] is read back as Open, and items[1] as Inert until that
            // object is destroyed.
            hits->items = {&open->gameObject(), &inert->gameObject()};
        });
        // Load gives an error text on failure and nullopt on success. A fatal failure in SetUp
        // makes GoogleTest skip the test body, so no test goes on with hits still null.
        ASSERT_EQ(driver.Load("Controls"), std::nullopt);
    }
    // Must be declared before driver, which is constructed from rig.device; members are
    // initialised in the order of their declaration.
    Rig rig;
    Driver driver{rig.device};
    // Not owned: the probe belongs to the loaded scene and is set by the builder lambda in SetUp.
    Probe* hits = nullptr;
    std::vector<int> touches_per_frame;
    // Read by the Watch probe in each frame, so a test can switch the cover trick on and off
    // between gestures.
    bool pan = false;
};

TEST_F(DriverScene, ATapThatMissesItsControlFailsAndGesturesNeverRunTogether) {
    pan = true;
    EXPECT_EQ(driver.Tap("Runaway"),
              std::optional<std::string>("Runaway did not get the tap: the release missed it"));
    // The press alone must not count as a click: the count is still at its starting value.
    EXPECT_EQ(hits->count, 3);
    pan = false;

    // Two taps, a drag and a pinch in a row: each gesture is followed by a frame without
    // touches, so that a touch reader (the race camera) never sees one finger jump.
    touches_per_frame.clear();
    EXPECT_EQ(driver.Tap("Open"), std::nullopt);
    EXPECT_EQ(driver.Tap("Open"), std::nullopt);
    // The arguments are the start, the end and the seconds the finger takes; for the pinch they
    // are the centre, the first and last finger distance, and the seconds.
    driver.Drag({10, 20}, {110, 20}, 0.05);
    driver.Pinch({640, 360}, 100, 300, 0.05);
    EXPECT_EQ(hits->count, 5);
    int gestures = 0;
    // A gesture starts where the count rises from 0, so a pinch is one start although it has two
    // fingers. For example 1 1 0 1 0 1 1 0 2 0 gives three rises here, at indices 3, 5 and 8.
    // Without the 0 between two gestures they would merge and the total would fall short.
    for (size_t i = 1; i < touches_per_frame.size(); ++i) {
        if (touches_per_frame[i] > 0 && touches_per_frame[i - 1] == 0) ++gestures;
    }
    EXPECT_EQ(touches_per_frame.back(), 0);
    // The loop starts at index 1 and can't see a gesture that begins in the very first frame, so
    // that one is added here: 3 + 1 = 4 in the example above.
    EXPECT_EQ(gestures + (touches_per_frame.front() > 0 ? 1 : 0), 4)
        << ::testing::PrintToString(touches_per_frame);
}

TEST_F(DriverScene, TapFailsClearly) {
    struct Case {
        const char* what;
        const char* error;
    };
    // Each row fails for a different reason, and the whole message is compared. A name with a
    // slash is looked up as a path, which is why the two Nobody rows differ in wording.
    const Case cases[] = {
        {"Hidden", "Hidden is hidden"},
        {"Covered", "Covered is covered by Canvas/Cover"},
        {"Inert", "Inert is not interactable"},
        {"Twin", "Twin names 2 objects: Canvas/Twin Canvas/Twin"},
        {"Nobody", "no object named Nobody"},
        {"Canvas/Nobody", "no object at path Canvas/Nobody"},
        {"Plain", "Plain is not tappable"},
        {"Data", "Data is not a control on a canvas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(driver.Tap(c.what), std::optional<std::string>(c.error)) << c.what;
    }
    EXPECT_EQ(hits->count, 3) << "no failed tap reached a control";
}

TEST_F(DriverScene, TapReachesTheControlByNamePathOrFace) {
    EXPECT_EQ(driver.Tap("Open"), std::nullopt);
    EXPECT_EQ(driver.Tap("Canvas/Open"), std::nullopt);
    EXPECT_EQ(driver.Tap("Caption"), std::nullopt);  // the text on the button's face
    EXPECT_EQ(driver.Tap("Pair"), std::nullopt) << "unique among the shown objects";
    EXPECT_EQ(hits->count, 7);
    std::string text;
    // Unlike a tap, reading a text doesn't narrow the choice to shown objects, so the hidden Pair
    // makes the name ambiguous.
    EXPECT_EQ(driver.Text("Pair", text),
              std::optional<std::string>("Pair names 2 objects: Canvas/Pair Canvas/Pair"));
    EXPECT_EQ(driver.Text("Open", text), std::nullopt);
    EXPECT_EQ(text, "Go");
    // Starts as true, so that the false expected below can only come from the driver having
    // written it.
    bool active = true;
    EXPECT_EQ(driver.Active("Hidden", active), std::nullopt);
    EXPECT_FALSE(active);
}

TEST_F(DriverScene, FieldsReadAsText) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;
    };
    // One row for each kind of value: integer, float, object reference, array length, array
    // element and the enabled flag. An object reads as its path and a flag as 0 or 1.
    const Case cases[] = {
        {"Probe", "count", "3"},
        {"Probe", "value", "1.25"},
        {"Probe", "target", "Canvas/Open"},
        {"Probe", "items.Length", "2"},
        {"Probe", "items[0]", "Canvas/Open"},
        {"Probe", "items[1]", "Canvas/Inert"},
        {"Probe", "enabled", "1"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(driver.Field("Data", c.component, c.field, out), std::nullopt) << c.field;
        EXPECT_EQ(out, c.value) << c.field;
    }
    std::string out;
    EXPECT_EQ(driver.Field("Data", "Probe", "nope", out),
              std::optional<std::string>("Probe has no field nope"));
    EXPECT_EQ(driver.Field("Data", "Nope", "count", out),
              std::optional<std::string>("Data has no component Nope"));
    // A reference to a component reads as the object's path, a dot and the component's name, where
    // a reference to an object is the path alone.
    EXPECT_EQ(driver.Field("Canvas/Open", "Button", "onClick[0].target", out), std::nullopt);
    EXPECT_EQ(out, "Data.Probe");
    EXPECT_EQ(driver.Field("Canvas/Inert", "Button", "interactable", out), std::nullopt);
    EXPECT_EQ(out, "0");
    // A reference whose target is gone reads as null.
    rig.device.activeScene()->Destroy(rig.device.activeScene()->FindPath("Canvas/Inert"));
    // A frame passes between the destruction and the read. The array keeps its slot, so items[1]
    // is still a valid field and gives "null" instead of an error.
    driver.Frames(1);
    EXPECT_EQ(driver.Field("Data", "Probe", "items[1]", out), std::nullopt);
    EXPECT_EQ(out, "null");
}

TEST_F(DriverScene, DragAndPinchFeedFingers) {
    std::vector<Touch> seen;
    // Collects one entry per finger and frame: a drag adds one entry a frame, a pinch two. The
    // indices counted from the end below depend on this.
    hits->on_update = [&](Probe& p) {
        for (const Touch& t : p.device().input().touches()) seen.push_back(t);
    };
    driver.Drag({10, 20}, {110, 20}, 0.1);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().phase, TouchPhase::Began);
    EXPECT_EQ(seen.front().position, (Vec2{10, 20}));
    // The last entry is the release, so the one before it is the last move. It must already be at
    // the end point: the drag arrives before the finger lifts.
    EXPECT_EQ(seen[seen.size() - 2].position, (Vec2{110, 20}));
    EXPECT_EQ(seen[seen.size() - 2].phase, TouchPhase::Moved);
    EXPECT_EQ(seen.back().phase, TouchPhase::Ended);

    seen.clear();
    driver.Pinch({640, 360}, 100, 300, 0.1);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[1].position.x - seen[0].position.x, 100);
    // The last two entries are both fingers lifting, so the two before them are the last frame of
    // movement. With the centre at x = 640 and a distance of 300 the fingers are at 490 and 790,
    // whose mean is 640 again.
    const Touch& a = seen[seen.size() - 4];
    const Touch& b = seen[seen.size() - 3];
    EXPECT_FLOAT_EQ(b.position.x - a.position.x, 300);
    EXPECT_FLOAT_EQ((a.position.x + b.position.x) / 2, 640);
    EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
}

TEST(DriverLoad, RefusesUnknownScenes) {
    Device d;
    Driver driver(d);
    EXPECT_EQ(driver.Load("Nowhere"), std::optional<std::string>("no scene named Nowhere"));
    d.RegisterScene("A", [](Scene&) {});
    EXPECT_EQ(driver.Load("A"), std::nullopt);
    EXPECT_EQ(d.activeSceneName(), "A");
}

// The automation runner on the demonstration scene.
class Scripts : public ::testing::Test {
  protected:
    // Only registers the scenes; a script has to load "Demo" itself before it can use the controls
    // there.
    Scripts() { RegisterGameScenes(device); }
    // Empties the output first, so out holds the text of the latest run only. The device is not
    // reset: stored keys and the active scene carry over from one Run to the next within a test.
    ScriptResult Run(const std::string& text) {
        std::istringstream in(text);
        out.str("");
        return RunScript(driver, in, out);
    }
    Device device;
    Driver driver{device};
    std::ostringstream out;
};

TEST_F(Scripts, EveryCommandOnTheDemoScene) {
    // The order of the script matters. The second print-int A comes after the delete and shows 0
    // for a missing key, the two taps must precede each check for 2, and waits of 0 seconds pass
    // because their condition already holds. The double space in "hello  world" has to survive
    // both the storing and the comparison.
    const ScriptResult r = Run(R"(# a comment, then a blank line

set-int A 5
set-float F 1.5
set-string S hello  world
print-int A
print-float F
print-string S
delete A
print-int A
load Demo
tap ButtonTap
tap Canvas/ButtonTap
expect-int DemoTaps 2
print-text Label
expect-field Scripts DemoController Taps 2
wait-field Scripts DemoController Taps 2 1
wait-int DemoTaps 2 0
wait-active ButtonTap 1 0
print-field Scripts DemoController Label
expect-active HiddenButton 0
print-active ButtonTap
frames 3
seconds 2
expect-field Scripts DemoController Hits 1
enable Scripts DemoController 0
expect-field Scripts DemoController enabled 0
enable Scripts DemoController 1
expect-field Scripts DemoController enabled 1
print-position Scripts
drag 100 100 200 200 0.1
pinch 640 360 100 200 0.1
expect-float F 1.5
expect-string S hello  world
log
log
)");
    EXPECT_TRUE(r.ok) << r.line << ": " << r.error;
    const std::string o = out.str();
    for (const char* want :
         {"A = 5\n", "F = 1.5\n", "S = hello  world\n", "A = 0\n", "Label text = Taps: 2\n",
          "Scripts DemoController.Label = Canvas/Label.Text\n", "ButtonTap active = 1\n",
          "Scripts position = 0 0 0\n", "log: tap 1\nlog: tap 2\n", "log: car touched Out\n"}) {
        EXPECT_NE(o.find(want), std::string::npos) << want << "\nin:\n" << o;
    }
    // The first and the last occurrence are at the same place, so there is exactly one. The loop
    // above has already shown that the text is present, which rules out both searches simply
    // finding nothing.
    EXPECT_EQ(o.find("log: tap 1"), o.rfind("log: tap 1")) << "a second log prints only new lines";
}

TEST_F(Scripts, BadLinesGiveTheirNumberAndWhy) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The rows mix lines refused for their form, such as a wrong argument count or a number out of
    // range, with lines that fail only when they run against the scene. "Main  Camera" with two
    // spaces is not found because inner spaces belong to the name. Waiting for a field of an
    // absent object runs out of time and reports "(absent)" rather than stopping with a lookup
    // error. No row taps a button successfully, so DemoTaps stays 0 throughout.
    const Case cases[] = {
        {"frobnicate 1", "unknown command: frobnicate"},
        {"frames many", "not a 32-bit integer: many"},
        {"frames -1", "frames: -1 lies outside 0 .. 36000"},
        {"frames 1000000000", "frames: 1000000000 lies outside 0 .. 36000"},
        {"seconds", "usage: seconds S (0 <= S <= 600)"},
        {"seconds 1e300", "seconds: 1e300 lies outside 0 .. 600"},
        {"drag 0 0 1 1 1e7", "drag: 1e7 lies outside 0 .. 60"},
        {"drag 0 1e9 1 1 1", "drag: 1e9 lies outside -100000 .. 100000"},
        {"set-float K 1e300", "set-float: 1e300 lies outside -3.40282e+38 .. 3.40282e+38"},
        {"expect-float K -1e39", "expect-float: -1e39 lies outside -3.40282e+38 .. 3.40282e+38"},
        {"print-field \"Main Camera Camera orthographicSize", "usage: print-field NAME-OR-PATH COMPONENT FIELD"},
        {"set-int K 1.5", "not a 32-bit integer: 1.5"},
        {"set-int K 99999999999", "not a 32-bit integer: 99999999999"},
        {"set-float K abc", "not a number: abc"},
        {"set-float K nan", "not a number: nan"},
        {"set-int K", "usage: set-int KEY VALUE"},
        {"tap", "usage: tap NAME-OR-PATH"},
        {"tap HiddenButton", "tap HiddenButton: HiddenButton is hidden"},
        {"tap Nobody", "tap Nobody: no object named Nobody"},
        {"expect-int DemoTaps 3", "DemoTaps is 0, expected 3"},
        {"expect-float Nope 0.5", "Nope is 0, expected 0.5"},
        {"expect-string Nope x", "Nope is \"\", expected \"x\""},
        {"expect-active ButtonTap 2", "expect-active takes 0 or 1"},
        {"expect-active ButtonTap 0", "ButtonTap is shown, expected hidden"},
        {"expect-active ButtonTap", "usage: expect-active NAME-OR-PATH 0|1"},
        {"print-active Main  Camera", "no object named Main  Camera"},
        {"expect-field Scripts DemoController Taps 1",
         "DemoController.Taps of Scripts is 0, expected 1"},
        {"print-field Scripts DemoController Nope", "DemoController has no field Nope"},
        {"print-field Scripts", "usage: print-field NAME-OR-PATH COMPONENT FIELD"},
        {"drag 1 2 3", "usage: drag X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 3 4 x", "not a number: x"},
        {"pinch 1 2 0 4 1", "pinch: distances must be > 0"},
        {"load Nowhere", "no scene named Nowhere"},
        {"log now", "usage: log"},
        {"enable Scripts DemoController on", "enable takes 0 or 1"},
        {"enable Scripts Nothing 0", "Scripts has no component Nothing"},
        {"wait-int DemoTaps 3 0.5", "DemoTaps is 0, expected 3 within 0.5 s"},
        {"wait-field Scripts DemoController Taps 1 0.25",
         "DemoController.Taps of Scripts is 0, expected 1 within 0.25 s"},
        {"wait-field Nobody DemoController Taps 1 0", "DemoController.Taps of Nobody is (absent), expected 1 within 0 s"},
        {"wait-int DemoTaps 3 1000", "wait-int: 1000 lies outside 0 .. 600"},
        {"wait-active HiddenButton 1 0.5", "HiddenButton is hidden, expected shown within 0.5 s"},
        {"wait-active ButtonTap 2 1", "wait-active takes 0 or 1"},
        {"wait-active ButtonTap 1", "usage: wait-active NAME-OR-PATH 0|1 SECONDS"},
    };
    for (const Case& c : cases) {
        // The store outlives each run, so a key left by an earlier row would spoil the check that
        // After is still 0.
        device.store().DeleteKey("After");
        const ScriptResult r =
            Run(std::string("# header\n\nload Demo\n") + c.line + "\nset-int After 1\n");
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.line, 4) << c.line;
        EXPECT_EQ(r.error, c.error) << c.line;
        EXPECT_EQ(device.store().GetInt("After"), 0)
            << "nothing runs after the failed line: " << c.line;
    }
}

TEST_F(Scripts, MalformedLinesAreRefusedBeforeAnythingRuns) {
    // The bad number is on the last line, yet the first line must leave no trace: the form of the
    // whole script is checked before its first command runs. A line that fails only while running,
    // such as a tap on a hidden button, comes after the effects of the lines before it.
    const ScriptResult r = Run("set-int Before 1\nframes 2\nframes 99999999\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 3);
    EXPECT_FALSE(device.store().HasKey("Before"));
}

TEST_F(Scripts, AByteOrderMarkStartingTheFileIsSkipped) {
    // A hex escape in C++ takes in every hex digit that follows. Here "s" ends it, but a command
    // starting with a to f, such as drag, would need the literal split after \xBF.
    const ScriptResult r = Run("\xEF\xBB\xBFset-int A 5\nexpect-int A 5\n");
    EXPECT_TRUE(r.ok) << r.line << ": " << r.error;
    // Only at the very start: anywhere else it is part of the line.
    EXPECT_EQ(Run("log\n\xEF\xBB\xBFlog\n").line, 2);
}

TEST_F(Scripts, NamesWithSpacesAreWholeArguments) {
    // Without quotes, print-position takes the rest of the line as the name, and expect-active
    // takes all but the final 0 or 1. The field commands have more arguments after the name, so
    // the name is quoted there.
    const ScriptResult r = Run(
        "load Demo\nprint-position Main Camera\nexpect-active Main Camera 1\n"
        "tap \"ButtonTap\"\nexpect-active \"Main Camera\" 1\n"
        "print-field \"Main Camera\" Camera orthographicSize\n"
        "expect-field \"Main Camera\" Camera enabled 1\n");
    EXPECT_TRUE(r.ok) << r.line << ": " << r.error;
    for (const char* want :
         {"Main Camera position = 1.5 1.5 -10\n", "Main Camera Camera.orthographicSize = "}) {
        EXPECT_NE(out.str().find(want), std::string::npos) << want << " in\n" << out.str();
    }
    // The quoted tap must have reached the button, and just once.
    EXPECT_EQ(device.store().GetInt("DemoTaps"), 1);
}

}  // namespace
}  // namespace gr::testing
