// The UI model: who gets a tap, covers, one tap a frame, world-space controls, change
// notifications; touch input phases; the camera's conversions.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace gr::testing {
namespace {

// Two overlapping buttons on one canvas ("Low" under "High"), a third canvas above them when
// asked, and the counters they call.
class Taps : public ::testing::Test {
  protected:
    // Positions are centres, so at the default screen size Low covers x 300 to 500, High 350 to
    // 550 and Other 850 to 950, with y 250 to 350 for all three. The tap points below rest on
    // these numbers: 320 is on Low alone, 460 on Low and High, 900 on Other.
    void SetUp() override {
        rig.Load([&](Scene& s) {
            GameObject* counters = s.CreateObject("Counters");
            low_hits = rig.AddProbe(s.CreateObject("LowHits", counters));
            high_hits = rig.AddProbe(s.CreateObject("HighHits", counters));
            other_hits = rig.AddProbe(s.CreateObject("OtherHits", counters));
            canvas = AddCanvas(s, "Canvas");
            low = AddButton(s, canvas, "Low", {400, 300}, {200, 100}, low_hits);
            high = AddButton(s, canvas, "High", {450, 300}, {200, 100}, high_hits);
            other = AddButton(s, canvas, "Other", {900, 300}, {100, 100}, other_hits);
        });
        for (Probe* p : {low_hits, high_hits, other_hits}) p->log = nullptr;
        scene = rig.device.activeScene();
    }
    // In the order low, high, other. The counts add up through a test and are not reset between
    // taps, so each expectation includes the taps before it.
    std::vector<int> Counts() const {
        return {low_hits->count, high_hits->count, other_hits->count};
    }
    Rig rig;
    Scene* scene = nullptr;
    GameObject* canvas = nullptr;
    Button *low = nullptr, *high = nullptr, *other = nullptr;
    Probe *low_hits = nullptr, *high_hits = nullptr, *other_hits = nullptr;
};

TEST_F(Taps, TopmostShownControlGetsTheTap) {
    TapAt(rig.device, {460, 300});  // both: the later sibling is on top
    EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 0}));
    TapAt(rig.device, {320, 300});  // only the lower one
    EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 0}));
    TapAt(rig.device, {700, 600});  // nothing there
    EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 0}));

    // A canvas sorted higher lies above, wherever it is in the hierarchy.
    GameObject* top = AddCanvas(*scene, "Top", 5);
    // Canvas is moved behind Top in the sibling order, which would put Canvas above if the order
    // in the hierarchy decided. The point (400, 300) is also on Low and High, so a hit on
    // TopButton can come from the sort order 5 alone.
    top->SetAsLastSibling();
    canvas->SetAsLastSibling();
    AddButton(*scene, top, "TopButton", {400, 300}, {50, 50}, other_hits);
    TapAt(rig.device, {400, 300});
    EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1}));
}

TEST_F(Taps, HiddenControlIsNotHit) {
    // With High gone the point falls through to Low. The second half keeps High active but
    // switches off its Image: a button without a shown graphic cannot be hit either, so Low is
    // called again.
    high->gameObject().SetActive(false);
    TapAt(rig.device, {460, 300});
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0}));
    high->gameObject().SetActive(true);
    high->gameObject().GetComponent<Image>()->SetEnabled(false);  // no face to hit
    TapAt(rig.device, {460, 300});
    EXPECT_EQ(Counts(), (std::vector<int>{2, 0, 0}));
}

TEST_F(Taps, CoverBlocksWhatLiesUnderIt) {
    // The size can be zero because stretch makes the rect fill its parent. As the last sibling it
    // lies above the three buttons, and having no control of its own it swallows the tap.
    GameObject* cover = AddRect(*scene, canvas, "Cover", {0, 0}, {0, 0});
    cover->GetComponent<RectUI>()->stretch = true;
    cover->GetComponent<RectUI>()->pivot = {0, 0};
    cover->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    TapAt(rig.device, {460, 300});
    TapAt(rig.device, {900, 300});
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rig.device.ui().HitTest(*scene, {900, 300}).graphic->object(), cover);
    // An image that does not catch taps does not cover.
    cover->GetComponent<Image>()->raycastTarget = false;
    TapAt(rig.device, {900, 300});
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 1}));
}

TEST_F(Taps, NonInteractableButtonSwallowsTheTap) {
    // The button still catches the tap and drops it. If it were left out of the hit test instead,
    // Low underneath would be called and the counts would read {1, 0, 0}.
    high->interactable = false;
    TapAt(rig.device, {460, 300});
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
    high->interactable = true;
    TapAt(rig.device, {460, 300});
    EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 0}));
}

TEST_F(Taps, TapIsAPressAndAReleaseOverTheSameControl) {
    // The finger is fed by hand because press, move and lift each need a frame of their own; a
    // Step between them makes the UI see each state.
    Input& in = rig.device.input();
    in.SetFinger(1, {320, 300});  // pressed on Low
    rig.device.Step();
    in.SetFinger(1, {900, 300});  // released over Other
    rig.device.Step();
    in.LiftFinger(1);
    rig.device.Step();
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
}

TEST_F(Taps, AtMostOneTapAFrame) {
    Input& in = rig.device.input();
    // Two fingers go down and up in the same frames over different buttons, so two complete taps
    // compete. The sum is checked because which of them wins is not part of the rule.
    in.SetFingers({{1, {320, 300}}, {2, {900, 300}}});
    rig.device.Step();
    in.LiftAll();
    rig.device.Step();
    EXPECT_EQ(low_hits->count + other_hits->count, 1);
    rig.device.Step();
    rig.device.Step();
    EXPECT_EQ(low_hits->count + other_hits->count, 1) << "the second release is not kept for later";
}

TEST_F(Taps, ScreenSizeScalesTheCanvas) {
    // Twice 1280 by 720, so the screen point (640, 600) is (320, 300) on the canvas. Without the
    // scaling it would lie above all three buttons, which end at y 350.
    rig.device.SetScreenSize(2560, 1440);
    TapAt(rig.device, {640, 600});  // a point on Low alone, at twice the scale
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0}));
}

// A button on a world canvas riding on a moving car.
TEST(WorldUi, ButtonOnAMovingObjectIsHitWhereTheCameraShowsIt) {
    Rig rig;
    GameObject* car = nullptr;
    Probe* hits = nullptr;
    Camera* cam = nullptr;
    rig.Load([&](Scene& s) {
        GameObject* camera = s.CreateObject("Main Camera");
        camera->SetPosition({0, 0, -10});
        cam = camera->AddComponent<Camera>();
        // Half the view height is 5 units, so 720 pixels show 10 units, 72 pixels each. The button
        // at (1, 0) is first seen at (712, 360); with the car at (-3, 2) its centre is (-2, 2) in
        // the world and (496, 504) on the screen.
        cam->orthographicSize = 5;
        hits = rig.AddProbe(s.CreateObject("Hits"));
        car = s.CreateObject("Car");
        GameObject* canvas = AddCanvas(s, "CarCanvas", 0, Canvas::Mode::World, car);
        AddButton(s, canvas, "Candidate", {1, 0}, {1, 1}, hits);
    });
    hits->log = nullptr;
    auto screen_of = [&](Vec3 world) { return cam->WorldToScreenPoint(world).xy(); };

    TapAt(rig.device, screen_of({1, 0, 0}));
    EXPECT_EQ(hits->count, 1);
    car->SetPosition({-3, 2, 0});
    TapAt(rig.device, screen_of({1, 0, 0}));  // where it was
    EXPECT_EQ(hits->count, 1);
    TapAt(rig.device, screen_of({-2, 2, 0}));
    EXPECT_EQ(hits->count, 2);
    Vec2 centre;
    // ASSERT, because centre is filled by the call and means nothing if the call fails.
    ASSERT_TRUE(
        rig.device.ui().ScreenCenterOf(*rig.device.activeScene()->Find("Candidate"), centre));
    EXPECT_NEAR(centre.x, screen_of({-2, 2, 0}).x, 1e-3);
    EXPECT_NEAR(centre.y, screen_of({-2, 2, 0}).y, 1e-3);
    // A screen canvas control lies above a world one at the same point.
    GameObject* overlay = AddCanvas(*rig.device.activeScene(), "Overlay");
    GameObject* cover = AddRect(*rig.device.activeScene(), overlay, "Cover", {0, 0}, {0, 0});
    cover->GetComponent<RectUI>()->stretch = true;
    cover->GetComponent<RectUI>()->pivot = {0, 0};
    cover->AddComponent<Image>();
    TapAt(rig.device, screen_of({-2, 2, 0}));
    EXPECT_EQ(hits->count, 2);
}

// Change notifications, from taps and from code, only on a real change.
struct Notified : Component {
    std::string_view TypeName() const override { return "Notified"; }
    std::vector<std::string> calls;
    // The toggle and the dropdown share this handler, so "i1" is either a toggle switched on or
    // row 1. The slider's lines have six decimals because std::to_string prints floats that way:
    // 0.5 gives "f0.500000".
    void OnBool(int v) { calls.push_back("i" + std::to_string(v)); }
    void OnFloat(float v) { calls.push_back("f" + std::to_string(v)); }
};

TEST(Controls, ChangeNotificationsOnlyWhenTheValueChanges) {
    Rig rig;
    Toggle* toggle = nullptr;
    Slider* slider = nullptr;
    Dropdown* dropdown = nullptr;
    Notified* n = nullptr;
    rig.Load([&](Scene& s) {
        n = s.CreateObject("N")->AddComponent<Notified>();
        GameObject* canvas = AddCanvas(s, "Canvas");
        GameObject* t = AddRect(s, canvas, "Toggle", {200, 200}, {100, 50});
        t->AddComponent<Image>();
        toggle = t->AddComponent<Toggle>();
        toggle->onValueChanged.push_back(Bind(n, "OnBool", &Notified::OnBool, 0));
        slider = AddRect(s, canvas, "Slider", {600, 200}, {200, 50})->AddComponent<Slider>();
        slider->onValueChanged.push_back(BindValue(n, "OnFloat", &Notified::OnFloat));
        GameObject* d = AddRect(s, canvas, "Dropdown", {1000, 500}, {200, 50});
        d->AddComponent<Image>();
        dropdown = d->AddComponent<Dropdown>();
        dropdown->options = {"a", "b", "c"};
        dropdown->onValueChanged.push_back(Bind(n, "OnBool", &Notified::OnBool, 0));
    });
    using V = std::vector<std::string>;
    // One line comes out of four calls: the second call changes nothing, the third switches off
    // silently, and the fourth then finds the toggle off already. The tap that follows switches it
    // on and adds the second "i1".
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(false);
    EXPECT_EQ(n->calls, (V{"i1"}));
    TapAt(rig.device, {200, 200});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(n->calls, (V{"i1", "i1"}));
    n->calls.clear();

    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(7.0f);  // clamped to 1
    slider->SetValue(9.0f);  // still 1
    EXPECT_EQ(n->calls, (V{"f0.500000", "f1.000000"}));
    // The maximum is raised first, as 3.4 would otherwise be clamped to 1 before the rounding
    // could show.
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    n->calls.clear();

    dropdown->SetValue(1);
    dropdown->SetValue(1);
    dropdown->SetValue(99);  // clamped to the last option
    dropdown->SetValue(2);
    EXPECT_EQ(n->calls, (V{"i1", "i2"}));
    dropdown->SetValueWithoutNotify(-4);
    EXPECT_EQ(dropdown->value(), 0) << "kept within the options";
    dropdown->SetValueWithoutNotify(12);
    EXPECT_EQ(dropdown->value(), 2);
    n->calls.clear();

    // Picking from the open list: tap the control, then its row "c" below it.
    dropdown->SetValueWithoutNotify(0);
    TapAt(rig.device, {1000, 500});
    EXPECT_TRUE(dropdown->expanded);
    // The control is 50 high, so its lower edge is at 500 - 25 = 475. The rows hang below it, 50
    // each: two rows are skipped for "a" and "b", and another 25 reaches the middle of "c" at y
    // 350.
    TapAt(rig.device, {1000, 500 - 25 - 2 * 50 - 25});
    EXPECT_FALSE(dropdown->expanded);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(n->calls, (V{"i2"}));
}

TEST(TouchInput, PhasesAndDeltasFromFedFingers) {
    // Input works here without a device. SetFinger and LiftFinger set what the next Sample reads,
    // and each Sample stands for one frame; phases and deltas come from comparing two samples.
    Input in;
    in.SetFinger(1, {10, 10});
    in.Sample();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{0, 0}));
    in.Sample();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.SetFinger(1, {15, 8});
    in.SetFinger(2, {100, 100});
    in.Sample();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{5, -2}));
    EXPECT_EQ(in.GetTouch(1).fingerId, 2);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
    in.LiftFinger(1);
    in.Sample();
    // A lifted finger stays for one more sample as Ended, at its last position and behind the
    // fingers still held. Finger 2 therefore moves from index 1 to index 0, so a finger has to be
    // followed by its fingerId and not by its index.
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(1).fingerId, 1);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(1).position, (Vec2{15, 8}));
    in.LiftAll();
    in.Sample();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.Sample();
    EXPECT_EQ(in.touchCount(), 0);
    // A finger put down again after its release begins anew.
    in.SetFinger(1, {1, 1});
    // The id is used again, yet the touch begins anew instead of moving from the old (15, 8).
    in.Sample();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
}

TEST(CameraConversion, ScreenAndWorldRoundTrip) {
    Rig rig;
    Camera* cam = nullptr;
    rig.Load([&](Scene& s) {
        GameObject* o = s.CreateObject("Main Camera");
        o->SetPosition({1.5f, 1.5f, -10});
        cam = o->AddComponent<Camera>();
        cam->orthographicSize = 4;
    });
    EXPECT_EQ(rig.device.mainCamera(), cam);
    const Vec3 centre = cam->WorldToScreenPoint({1.5f, 1.5f, 0});
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    // z is the distance from the camera along its view: 0 - (-10) = 10. ScreenToWorldPoint needs
    // this depth to get back to the same plane, which is why the round trip below passes the whole
    // vector on.
    EXPECT_NEAR(centre.z, 10, 1e-5);
    // The view reaches orthographicSize above the camera: 1.5 + 4 = 5.5 is the upper edge, pixel
    // 720.
    const Vec3 top = cam->WorldToScreenPoint({1.5f, 5.5f, 0});
    EXPECT_NEAR(top.y, 720, 1e-3);
    for (Vec3 w : {Vec3{0, 0, 0}, Vec3{-3.25f, 4, 0}, Vec3{7, -2.5f, 0}}) {
        const Vec3 s = cam->WorldToScreenPoint(w);
        const Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, w.x, 1e-4);
        EXPECT_NEAR(back.y, w.y, 1e-4);
        EXPECT_NEAR(back.z, w.z, 1e-4);
    }
    const Vec3 at_depth = cam->ScreenToWorldPoint({0, 0, 10});
    // Half the width is 4 * 1280 / 720, about 7.11 units, so the left edge is near -5.61; the
    // lower edge is 1.5 - 4 = -2.5.
    EXPECT_NEAR(at_depth.x, 1.5f - 4.0f * 1280 / 720, 1e-4);
    EXPECT_NEAR(at_depth.y, -2.5f, 1e-4);
    EXPECT_NEAR(at_depth.z, 0, 1e-5);
}

}  // namespace
}  // namespace gr::testing
