// The race camera: touch drags and pinches move the destination within the track's limits, the
// follow step glides the camera to it and runs the opening zoom.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"

namespace gr {
namespace {

// Reads ints and floats by name, and collects every name listed.
class FieldDump : public FieldVisitor {
public:
    // Ints and floats share one float map, so a test can compare flags and speeds from a single
    // table; the flags checked here are 0 or 1, which a float holds exactly.
    void OnInt(std::string_view n, int& v) override { Put(n, static_cast<float>(v)); }
    void OnFloat(std::string_view n, float& v) override { Put(n, v); }
    // Only the name of a reference is kept: the tests can check that it is listed, not what it
    // points at.
    void OnRef(std::string_view n, RefBase&) override { names.insert(std::string(n)); }
    std::map<std::string, float> values;
    std::set<std::string> names;

private:
    void Put(std::string_view n, float v) {
        values[std::string(n)] = v;
        names.insert(std::string(n));
    }
};

// 1280 x 720 screen, size 5: 72 pixels of drag are one world unit (5 / 720 x 2).
constexpr Vec2 kCentre{640, 360};

// Builds a small race scene by hand: a camera object carrying both scripts, a separate destination
// object and the movement toggle. TouchCamera moves the destination and sets the size, and
// CameraFollow brings the camera to it, so tests of the touch side switch the follow off and read
// the destination directly. The camera and destination start at the same point, and the size of 5
// gives the 72 pixels per unit that the expected values rely on.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder runs again on each load and replaces the object pointers below, so tests
        // that loop over cases reload to get fresh state; settings made before a reload are lost.
        device_.RegisterScene("Race", [this](Scene& s) {
            cam_object = s.CreateObject("Camera1");
            cam_object->SetPosition({0, 0, -13});
            cam = cam_object->AddComponent<Camera>();
            cam->orthographicSize = 5;
            touch = cam_object->AddComponent<TouchCamera>();
            follow = cam_object->AddComponent<CameraFollow>();
            dest = s.CreateObject("DestinationCamera1");
            dest->SetPosition({0, 0, -13});
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            GameObject* toggle_object = s.CreateObject("ToggleMovementCamera", canvas);
            toggle_object->AddComponent<RectUI>();
            toggle = toggle_object->AddComponent<Toggle>();

            touch->camera = cam;
            touch->DestinationCamera = dest;
            touch->ScriptCameraFollow = follow;
            touch->ToggleMovementCamera = toggle;
            touch->MinCameraX = -20;
            touch->MaxCameraX = 20;
            touch->MinCameraY = -10;
            touch->MaxCameraY = 10;
            touch->MinCameraSize = 2;
            touch->MaxCameraSize = 8;
            follow->DestinationCamera = dest;
            follow->ScriptTouchCamera = touch;
            follow->ToggleMovementCamera = toggle;
            // Comes after the wiring, so a test can override a field set above and still have it
            // in place before the load finishes.
            if (before_load) before_load();
        });
    }

    // (Re)loads the scene with no finger down, none lifted in the loading frame.
    void Load() {
        // A lifted finger is still reported as Ended for one frame. Stepping here uses that frame
        // up before the new scene exists, so a case in a loop does not inherit the previous case's
        // touch.
        device_.input().LiftAll();
        device_.Step();
        // A fatal assertion leaves only this helper, not the calling test, which would then go on
        // with null or earlier pointers.
        ASSERT_FALSE(driver_.Load("Race").has_value());
    }
    // Loads with the follow step off, so that the camera stays where the test puts it.
    void LoadTouchOnly() {
        Load();
        follow->SetEnabled(false);
    }
    // Each call is one frame of a gesture, with positions in screen pixels by finger id. A gesture
    // therefore needs at least two calls to have an effect: the first is recorded, the second is
    // measured against it.
    void Fingers(std::vector<std::pair<int, Vec2>> fingers) {
        device_.input().SetFingers(std::move(fingers));
        device_.Step();
    }
    void SetMovementCamera(bool on) { toggle->SetIsOnWithoutNotify(on); }

    Device device_;
    // Must stay below `device_`: members are built in declaration order, and the driver is given
    // the device.
    Driver driver_{device_};
    // Empty unless a test sets it, which has to happen before Load().
    std::function<void()> before_load;
    // This and the pointers below are null until the first load and are set again by each later
    // one; the fixture does not delete them.
    GameObject* cam_object = nullptr;
    GameObject* dest = nullptr;
    Camera* cam = nullptr;
    TouchCamera* touch = nullptr;
    CameraFollow* follow = nullptr;
    Toggle* toggle = nullptr;
};

// Allows 1e-4 units of rounding per axis. The checks are non-fatal, so one failure still reports
// the other axes, depth included.
void ExpectVec(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The components are made without a scene or a device, so these are the bare creation values,
// before any load can change them.
TEST(CameraFields, CreationValuesAndNames) {
    TouchCamera touch;
    CameraFollow follow;
    FieldDump t, f;
    touch.Fields(t);
    follow.Fields(f);
    const std::map<std::string, float> touch_flags = {
        {"GameIsStarted", 0},    {"GameIsStarted2", 0},       {"MenuIsDisplayed", 0},
        {"ZoomIsActived", 1},    {"DeplacementIsActived", 0}, {"DeplacementIsActived2", 1},
        {"MustStartTheGame", 0}, {"MustStartTheGameUsed", 0}, {"ReplayPlaying", 0}};
    for (auto& [name, value] : touch_flags) {
        // Must come before the lookup: operator[] on a map adds a missing name with value 0, so an
        // unlisted flag that is expected to be 0 would pass.
        ASSERT_TRUE(t.values.count(name)) << name;
        EXPECT_EQ(t.values[name], value) << name;
    }
    for (const char* name :
         {"camera", "DestinationCamera", "MaxCameraSize", "MinCameraSize", "MinCameraX",
          "MaxCameraX", "MinCameraY", "MaxCameraY", "ScriptCameraFollow", "ToggleMovementCamera"}) {
        EXPECT_TRUE(t.names.count(name)) << name;
    }
    EXPECT_FALSE(touch.oldTouchPositions[0] || touch.oldTouchPositions[1]);
    const std::map<std::string, float> follow_values = {
        {"SmoothSpeed", 0.125f}, {"StartingZoomBegan", 0}, {"DeplacementStarted", 0}};
    for (auto& [name, value] : follow_values) {
        ASSERT_TRUE(f.values.count(name)) << name;
        EXPECT_EQ(f.values[name], value) << name;
    }
    for (const char* name : {"DestinationCamera", "ScriptTouchCamera", "ToggleMovementCamera"}) {
        EXPECT_TRUE(f.names.count(name)) << name;
    }
    EXPECT_EQ(touch.TypeName(), "TouchCamera");
    EXPECT_EQ(follow.TypeName(), "CameraFollow");
}

// The flag is 1 at creation too, so the test first forces it to 0 while the scene is being built;
// reading 1 after the load then shows that loading raised it.
TEST_F(CameraTest, StartRaisesDeplacementIsActived2AndCopiesPointAtEachOther) {
    before_load = [this] { touch->DeplacementIsActived2 = 0; };
    Load();
    EXPECT_EQ(touch->DeplacementIsActived2, 1);

    // References to components on the copied object must move to the copy's own components, while
    // the destination, which is a different object, stays shared.
    GameObject* copy = device_.activeScene()->Instantiate(*cam_object);
    auto* copy_touch = copy->GetComponent<TouchCamera>();
    auto* copy_follow = copy->GetComponent<CameraFollow>();
    EXPECT_EQ(copy_touch->ScriptCameraFollow.Get(), copy_follow);
    EXPECT_EQ(copy_follow->ScriptTouchCamera.Get(), copy_touch);
    EXPECT_EQ(copy_touch->camera.Get(), copy->GetComponent<Camera>());
    EXPECT_EQ(copy_touch->DestinationCamera.Get(), dest);
}

// The first frame of a drag only records; the first move re-anchors the destination on the
// camera, then each move adds the pixel offset times size / height x 2, turned by the camera.
TEST_F(CameraTest, DragReAnchorsThenMovesByScaledPixelOffset) {
    struct Case {
        float rotation;
        Vec3 per_step;  // world move of the destination for a 72-pixel drag to the right
    };
    // Dragging right pulls the track along with the finger, so the destination goes left. With the
    // camera turned by 90 degrees its right is world +y, and the same drag gives -y.
    for (const Case& c : {Case{0, {-1, 0, 0}}, Case{90, {0, -1, 0}}}) {
        SCOPED_TRACE(c.rotation);
        LoadTouchOnly();
        cam_object->SetRotation(c.rotation);
        // Camera and destination differ on all three axes, depth included, so re-anchoring shows:
        // without it the first unrotated step would end at {3, 3, -8} instead of {0, 1, -13}.
        cam_object->SetPosition({1, 1, -13});
        dest->SetPosition({4, 3, -8});
        touch->GameIsStarted = 1;
        touch->DeplacementIsActived = 1;

        Fingers({{1, {600, 300}}});
        ExpectVec(dest->position(), {4, 3, -8});
        EXPECT_EQ(touch->GameIsStarted2, 0);
        // 72 pixels / 720 x 5 x 2 = 1 unit.
        Fingers({{1, {672, 300}}});
        ExpectVec(dest->position(), Vec3{1, 1, -13} + c.per_step);
        // Cleared by the first move, so that later moves add to the destination. The follow is off
        // and the camera still stands at {1, 1}; re-anchoring again would leave the next check one
        // step short.
        EXPECT_EQ(touch->DeplacementIsActived2, 0);
        EXPECT_EQ(touch->GameIsStarted2, 1);
        EXPECT_EQ(follow->DeplacementStarted, 1);
        Fingers({{1, {744, 300}}});
        ExpectVec(dest->position(), Vec3{1, 1, -13} + c.per_step * 2);
        device_.input().LiftAll();
        device_.Step();  // the lifted finger still counts, as Ended, for this frame
        // A frame without fingers makes the scripts forget the last position. Otherwise the jump
        // from x 744 to 100 would count as a drag of almost 9 units.
        device_.Step();
        Fingers({{1, {100, 100}}});  // a new drag after lifting: recorded only
        ExpectVec(dest->position(), Vec3{1, 1, -13} + c.per_step * 2);
    }
}

TEST_F(CameraTest, DragAllowedOnlyWhenStartedOrMovementCameraOn) {
    struct Case {
        int started, deplacement, replay;
        bool movement;
        int zoom;
        bool moves;
    };
    // There are two ways to be allowed: started with DeplacementIsActived set and no replay
    // playing, or the movement camera on. The last row shows that the second way also works during
    // a replay. The one row with zoom 0 has the movement camera on and is refused.
    const Case cases[] = {
        {1, 1, 0, false, 1, true},  {1, 1, 1, false, 1, false}, {0, 1, 0, false, 1, false},
        {1, 0, 0, false, 1, false}, {0, 0, 0, true, 1, true},   {0, 0, 0, true, 0, false},
        {1, 1, 1, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.started << c.deplacement << c.replay << c.movement << c.zoom);
        LoadTouchOnly();
        touch->GameIsStarted = c.started;
        touch->DeplacementIsActived = c.deplacement;
        touch->DeplacementIsActived2 = 0;
        touch->ReplayPlaying = c.replay;
        touch->ZoomIsActived = c.zoom;
        SetMovementCamera(c.movement);
        // Raised beforehand so that a refused drag can be seen to clear it; that an accepted drag
        // raises it from 0 is checked in the drag test above.
        follow->DeplacementStarted = 1;
        Fingers({{1, {600, 300}}});
        Fingers({{1, {672, 300}}});
        ExpectVec(dest->position(), c.moves ? Vec3{-1, 0, -13} : Vec3{0, 0, -13});
        EXPECT_EQ(follow->DeplacementStarted, c.moves ? 1 : 0);
        EXPECT_EQ(touch->GameIsStarted2, c.moves ? 1 : 0);
    }
}

TEST_F(CameraTest, DragClampsMaxThenMin) {
    struct Case {
        float min_x, max_x, min_y, max_y;
        Vec2 drag;  // screen pixels the finger moves
        Vec2 expected;
    };
    // The crossed limits fix the order. In the fourth row a drag of -72 pixels asks for x = 1, the
    // maximum of 1 leaves it there, and the minimum of 3 then lifts it to 3; the other order would
    // end at 1. The last row does the same for y: -1 passes the maximum of 2 and is lifted to 4.
    const Case cases[] = {
        {-20, 20, -10, 10, {-1800, 0}, {20, 0}},  // 25 units right, stops at MaxCameraX
        {-20, 20, -10, 10, {1800, 0}, {-20, 0}},  // and at MinCameraX
        {-20, 20, -10, 10, {0, -1800}, {0, 10}},  // the same for y
        {3, 1, -10, 10, {-72, 0}, {3, 0}},       // MinCameraX above MaxCameraX: ends at Min
        {-20, 20, 4, 2, {0, 72}, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.min_x << " " << c.max_x << " " << c.drag.x << " " << c.drag.y);
        LoadTouchOnly();
        touch->MinCameraX = c.min_x;
        touch->MaxCameraX = c.max_x;
        touch->MinCameraY = c.min_y;
        touch->MaxCameraY = c.max_y;
        SetMovementCamera(true);
        touch->DeplacementIsActived2 = 0;
        Fingers({{1, kCentre}});
        // The whole drag happens in one frame and may end off the screen (640 - 1800 = -1160). The
        // position has to arrive unclipped, or the drag would be too short to reach the limit of
        // 20.
        Fingers({{1, kCentre + c.drag}});
        ExpectVec(dest->position(), {c.expected.x, c.expected.y, -13});
    }
}

// A pinch zooms by the old distance over the new one, within the size limits; before the race
// start it also raises the start request. With the movement camera off and the race not started
// it does not pan, whatever the pinch centre.
TEST_F(CameraTest, PinchZoomsWithinLimitsAndRequestsTheStart) {
    struct Case {
        int menu, zoom, started;
        float from, to, min, max;
        float size;
        int must_start;
    };
    // From size 5, 100 -> 200 pixels gives 5 x 100 / 200 = 2.5; 100 -> 400 gives 1.25, raised to
    // 2; 200 -> 50 gives 20, cut to 8. With the limits crossed (3 and 1), 2.5 is cut to 1 and then
    // raised to 3, so the maximum is applied first here too. An open menu or ZoomIsActived at 0
    // blocks both the zoom and the start request.
    const Case cases[] = {
        {0, 1, 0, 100, 200, 2, 8, 2.5f, 1}, {0, 1, 0, 100, 400, 2, 8, 2, 1},
        {0, 1, 0, 200, 50, 2, 8, 8, 1},     {0, 1, 0, 100, 200, 3, 1, 3, 1},
        {0, 1, 1, 100, 200, 2, 8, 2.5f, 0}, {1, 1, 0, 100, 200, 2, 8, 5, 0},
        {0, 0, 0, 100, 200, 2, 8, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << c.zoom << c.started << " " << c.from << "->"
                                        << c.to << " [" << c.min << "," << c.max << "]");
        LoadTouchOnly();
        touch->MenuIsDisplayed = c.menu;
        touch->ZoomIsActived = c.zoom;
        touch->GameIsStarted = c.started;
        touch->MinCameraSize = c.min;
        touch->MaxCameraSize = c.max;
        // Away from the screen centre on purpose: a zoom about the fingers would shift the
        // destination, so its staying at the origin means something.
        const Vec2 centre{900, 500};
        Fingers({{1, centre - Vec2{c.from / 2, 0}}, {2, centre + Vec2{c.from / 2, 0}}});
        EXPECT_EQ(cam->orthographicSize, 5);
        Fingers({{1, centre - Vec2{c.to / 2, 0}}, {2, centre + Vec2{c.to / 2, 0}}});
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
        EXPECT_EQ(touch->MustStartTheGame, c.must_start);
        // A size other than 5 stands for "the zoom took place", so a new row that zooms must not
        // end at exactly 5.
        EXPECT_EQ(touch->GameIsStarted2, c.size != 5 ? 1 : 0);
        ExpectVec(dest->position(), {0, 0, -13});
        EXPECT_EQ(touch->DeplacementIsActived2, 1);
    }
}

// Once the camera has reached the destination, the track point that lay under the old pinch
// centre lies under the new one.
TEST_F(CameraTest, PinchKeepsTheTrackPointUnderTheFingers) {
    LoadTouchOnly();
    SetMovementCamera(true);
    // With the flag at 0 the pinch works from the destination as it stands instead of re-anchoring
    // it on the camera first.
    touch->DeplacementIsActived2 = 0;
    dest->SetPosition({2, 1, -13});
    cam_object->SetPosition(dest->position());
    // The distance doubles from 200 to 400 pixels while the centre goes from {600, 300} to {760,
    // 420}, so zoom and pan are tested together. The new size of 2.5 lies within the limits, which
    // matters because a limited size would hide the plain ratio.
    const Vec2 r1{500, 300}, r2{700, 300}, t1{560, 420}, t2{960, 420};
    Fingers({{1, r1}, {2, r2}});
    // Has to be read before the second frame, since the zoom changes the size and with it what
    // lies under a pixel. Here it is about {1.44, 0.17}: 40 pixels left of and 60 below the view
    // centre at {2, 1}, at 72 pixels a unit.
    const Vec3 under_old = cam->ScreenToWorldPoint(Vec3{(r1 + r2) * 0.5f, 0});
    Fingers({{1, t1}, {2, t2}});
    EXPECT_FLOAT_EQ(cam->orthographicSize, 2.5f);
    // The size changes at once, but the position waits for the follow step, which is off; the
    // camera is put on the destination by hand to stand for a finished glide.
    cam_object->SetPosition(dest->position());
    const Vec3 under_new = cam->ScreenToWorldPoint(Vec3{(t1 + t2) * 0.5f, 0});
    EXPECT_NEAR(under_new.x, under_old.x, 1e-4f);
    EXPECT_NEAR(under_new.y, under_old.y, 1e-4f);
    EXPECT_EQ(follow->DeplacementStarted, 0);  // pinches never start the follow of a drag
}

// Two fingers moving together by 72 pixels pan the destination one unit back; whether it is
// first re-anchored on the camera depends on the replay and the movement camera.
TEST_F(CameraTest, PinchPanReAnchorsExceptDuringAReplayWithTheMovementCameraOff) {
    struct Case {
        int replay;
        bool movement;
        bool re_anchors;
    };
    // A replay refuses a one-finger drag when the movement camera is off, yet a two-finger pan
    // still moves the destination. It then starts from {4, 3, -8} and keeps that depth, whereas
    // the re-anchored cases start from the camera at {0, 0, -13}.
    for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.replay << c.movement);
        LoadTouchOnly();
        touch->GameIsStarted = 1;
        touch->DeplacementIsActived = 1;
        touch->ReplayPlaying = c.replay;
        SetMovementCamera(c.movement);
        dest->SetPosition({4, 3, -8});
        Fingers({{1, {500, 300}}, {2, {700, 300}}});
        ExpectVec(dest->position(), {4, 3, -8});
        Fingers({{1, {572, 300}}, {2, {772, 300}}});
        ExpectVec(dest->position(), c.re_anchors ? Vec3{-1, 0, -13} : Vec3{3, 3, -8});
        EXPECT_EQ(touch->DeplacementIsActived2, c.re_anchors ? 0 : 1);
        // The fingers stay 200 pixels apart, so the ratio is 1 and only the pan has an effect.
        EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
    }
}

TEST_F(CameraTest, CoincidentFingersSkipTheZoom) {
    LoadTouchOnly();
    SetMovementCamera(true);
    touch->DeplacementIsActived2 = 0;
    // Frame 0 only records. Frame 1 has an old distance of 0, a ratio that would drop the size to
    // its minimum; frame 2 is an ordinary 100 / 200; frames 3 and 4 would divide by 0. The size
    // must change in frame 2 alone.
    const float expected[] = {5, 5, 2.5f, 2.5f, 2.5f};
    const float distances[] = {0, 100, 200, 0, 0};
    for (int i = 0; i < 5; ++i) {
        const float half = distances[i] / 2;
        Fingers({{1, kCentre - Vec2{half, 0}}, {2, kCentre + Vec2{half, 0}}});
        EXPECT_FLOAT_EQ(cam->orthographicSize, expected[i]) << i;
        const Vec3 p = dest->position();
        // An infinite or undefined ratio could also reach the destination through the pan, where
        // it would stay in the position for later frames.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
    }
}

// Lifting one finger of a pinch starts a new drag from the remaining finger: no jump.
TEST_F(CameraTest, FromTwoFingersToOneStartsANewDrag) {
    LoadTouchOnly();
    SetMovementCamera(true);
    touch->DeplacementIsActived2 = 0;
    Fingers({{1, {500, 300}}, {2, {800, 300}}});
    // A repeated, unchanged pinch must leave the destination alone, so any later movement comes
    // from lifting the finger.
    Fingers({{1, {500, 300}}, {2, {800, 300}}});
    ExpectVec(dest->position(), {0, 0, -13});
    device_.input().LiftFinger(1);  // shows as Ended for one frame
    device_.Step();
    ExpectVec(dest->position(), {0, 0, -13});
    device_.Step();  // finger 2 alone: recorded only
    ExpectVec(dest->position(), {0, 0, -13});
    // Measured from finger 2's own recorded position: 872 - 800 = 72 pixels, one unit. Measured
    // from the pinch centre at x 650 it would be about three units.
    Fingers({{2, {872, 300}}});
    ExpectVec(dest->position(), {-1, 0, -13});
}

TEST_F(CameraTest, WheelZoomsAboutTheViewCentre) {
    struct Case {
        int menu, zoom, started;
        float steps;
        float size;
        int must_start;
    };
    // One wheel step multiplies the size by 0.9: 5 x 0.9 = 4.5, and two steps back give 5 / 0.9 /
    // 0.9. Twenty steps would reach about 0.6 and stop at the minimum of 2. Menu, zoom flag and
    // start request act as they do for a pinch.
    const Case cases[] = {
        {0, 1, 0, 1, 4.5f, 1}, {0, 1, 0, -2, 5 / 0.81f, 1}, {0, 1, 0, 20, 2, 1},
        {0, 1, 1, 1, 4.5f, 0}, {1, 1, 0, 1, 5, 0},          {0, 0, 0, 1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << c.zoom << c.started << " " << c.steps);
        LoadTouchOnly();
        SetMovementCamera(true);
        touch->MenuIsDisplayed = c.menu;
        touch->ZoomIsActived = c.zoom;
        touch->GameIsStarted = c.started;
        // The pointer is far from the centre and the movement camera is on, so a zoom about the
        // pointer would move the destination; it must not.
        device_.input().AddWheel(c.steps, {100, 100});
        device_.Step();
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-5f);
        EXPECT_EQ(touch->MustStartTheGame, c.must_start);
        EXPECT_EQ(touch->GameIsStarted2, c.size != 5 ? 1 : 0);
        ExpectVec(dest->position(), {0, 0, -13});
        device_.Step();  // the wheel counts for one frame only
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-5f);
    }
}

// One frame of follow from x 0 towards x 10.
TEST_F(CameraTest, FollowSpeeds) {
    struct Case {
        bool movement;
        int deplacement2, started;
        float speed_before;
        double dt;
        float speed, x;
    };
    // The camera covers speed x 50 x dt of the remaining way: 0.03 x 50 / 60 = 0.025, which is
    // 0.25 of 10 units, while 0.5 x 50 x 0.1 = 2.5 is cut to 1 and lands on the target. With the
    // movement camera off, the speed is overwritten with 0.03 or 0.5 according to
    // DeplacementIsActived2. With it on, the speed is left as it was, and the camera moves only
    // once a drag has started.
    const Case cases[] = {
        {false, 1, 0, 0.125f, 1.0 / 60, 0.03f, 0.25f},
        {false, 0, 0, 0.125f, 1.0 / 60, 0.5f, 10 * 0.5f * 50 / 60},
        {false, 0, 0, 0.125f, 0.1, 0.5f, 10},  // the parameter stops at 1
        {true, 0, 0, 0.125f, 1.0 / 60, 0.125f, 0},
        {true, 1, 1, 0.125f, 1.0 / 60, 0.125f, 10 * 0.125f * 50 / 60},
        {true, 1, 1, 0.5f, 1.0 / 60, 0.5f, 10 * 0.5f * 50 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.movement << c.deplacement2 << c.started << " "
                                        << c.speed_before << " " << c.dt);
        Load();
        SetMovementCamera(c.movement);
        touch->DeplacementIsActived2 = c.deplacement2;
        // Puts the opening zoom out of play, as a first pan does, so that only the follow speed is
        // measured.
        touch->GameIsStarted2 = 1;
        follow->DeplacementStarted = c.started;
        follow->SmoothSpeed = c.speed_before;
        cam_object->SetPosition({0, 0, -13});
        dest->SetPosition({10, 0, -13});
        device_.Step(c.dt);
        EXPECT_FLOAT_EQ(follow->SmoothSpeed, c.speed);
        EXPECT_NEAR(cam_object->position().x, c.x, 1e-5f);
    }
}

TEST_F(CameraTest, MovementCameraOnWithoutADragHoldsEvenTheDepth) {
    Load();
    SetMovementCamera(true);
    // A depth of -9 is neither the resting depth of -13 nor the destination's -8, so a write to
    // the depth from either source would show.
    cam_object->SetPosition({0, 0, -9});
    dest->SetPosition({5, 5, -8});
    driver_.Frames(10);
    ExpectVec(cam_object->position(), {0, 0, -9});
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
}

// Before the start the camera is held at depth -13; the start zoom lets it glide to the
// destination's depth with the size following; the first pan ends it at -13 with the size kept.
TEST_F(CameraTest, OpeningZoomEndsAtTheFirstPan) {
    Load();
    // Equal to the camera's distance of 13, so the size does not jump when the opening zoom begins
    // to tie it to the depth.
    cam->orthographicSize = 13;
    dest->SetPosition({0, 0, -8});
    driver_.Frames(5);
    EXPECT_FLOAT_EQ(cam_object->position().z, -13);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 13);

    follow->StartingZoomBegan = 1;
    float last_z = -13;
    for (int i = 0; i < 20; ++i) {
        device_.Step();
        const float z = cam_object->position().z;
        // Strictly greater, so the glide must still be under way after 20 frames; a much faster
        // follow would arrive early and fail here.
        EXPECT_GT(z, last_z);
        EXPECT_FLOAT_EQ(cam->orthographicSize, -z);
        last_z = z;
    }
    const float opening_size = cam->orthographicSize;

    touch->GameIsStarted = 1;
    touch->DeplacementIsActived = 1;
    Fingers({{1, {600, 300}}});
    // The first touch frame only records, so the opening zoom is still running and the size still
    // matches the depth.
    EXPECT_FLOAT_EQ(cam->orthographicSize, -cam_object->position().z);
    Fingers({{1, {610, 300}}});
    EXPECT_EQ(touch->GameIsStarted2, 1);
    EXPECT_FLOAT_EQ(dest->position().z, -13);
    // The depth goes back to -13 in the same frame as the pan. If the size were still tied to it,
    // the view would spring back to 13; the checks below make sure that it keeps its value.
    EXPECT_FLOAT_EQ(cam_object->position().z, -13);
    EXPECT_LT(opening_size, 13);
    const float size_at_pan = cam->orthographicSize;
    driver_.Frames(5);
    EXPECT_FLOAT_EQ(cam->orthographicSize, size_at_pan);
    EXPECT_FLOAT_EQ(cam_object->position().z, -13);
}

TEST_F(CameraTest, APanBeforeTheStartZoomSkipsTheOpeningZoom) {
    Load();
    cam->orthographicSize = 13;
    dest->SetPosition({0, 0, -8});
    // Set directly in place of a real pan, and before StartingZoomBegan, so the zoom request
    // arrives too late to act. The destination's depth is then brought from -8 to -13 and the size
    // stays at 13.
    touch->GameIsStarted2 = 1;
    follow->StartingZoomBegan = 1;
    driver_.Frames(3);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 13);
    EXPECT_FLOAT_EQ(dest->position().z, -13);
    EXPECT_FLOAT_EQ(cam_object->position().z, -13);
}

TEST(CameraScene, MissingReferencesAreLoggedOnceAndIgnored) {
    Device device;
    // Neither script gets any of its references, and there is no toggle or destination in the
    // scene to find.
    device.RegisterScene("Bare", [](Scene& s) {
        GameObject* o = s.CreateObject("Camera1");
        o->AddComponent<Camera>();
        o->AddComponent<TouchCamera>();
        o->AddComponent<CameraFollow>();
    });
    Driver driver(device);
    ASSERT_FALSE(driver.Load("Bare").has_value());
    // Both gestures are driven through the scripts, so repeated use of the absent references must
    // neither crash nor add further log lines.
    driver.Pinch(kCentre, 100, 300, 0.1);
    driver.Drag(kCentre, {0, 0}, 0.1);
    int touch_lines = 0, follow_lines = 0;
    for (auto& line : device.log().lines()) {
        // rfind with position 0 matches only at the start of the line, and the comparison adds 1
        // or 0. One line per script is expected, however many of its references are absent.
        touch_lines += line.rfind("TouchCamera:", 0) == 0;
        follow_lines += line.rfind("CameraFollow:", 0) == 0;
    }
    EXPECT_EQ(touch_lines, 1);
    EXPECT_EQ(follow_lines, 1);
}

}  // namespace
}  // namespace gr
