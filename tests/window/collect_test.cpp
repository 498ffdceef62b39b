// The render phase's collection: what lands in the draw list, where, and in which order.
#include "platform/render/collect.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/device/device.hpp"
#include "platform/render/art.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

// A device showing one scene built by `build`, after its first frame.
struct Shown {
    // When the constructor returns the builder has run, so pointers that a test's lambda fills in
    // by reference are ready to use on the next line. The default 1280 x 720 screen shows a screen
    // canvas at a scale of 1, so tests can state image positions directly in pixels.
    explicit Shown(std::function<void(Scene&)> build, int w = 1280, int h = 720) {
        DeviceOptions o;
        o.screen_width = w;
        o.screen_height = h;
        device = std::make_unique<Device>(o);
        device->RegisterScene("T", std::move(build));
        device->LoadScene("T");
        device->Step();
    }
    // Collects into a fresh list on each call, straight from the components as they are now. A
    // test can therefore change a camera or a control and call this again without stepping the
    // device.
    DrawList Collect() {
        DrawList list;
        CollectDrawList(*device, list);
        return list;
    }
    std::unique_ptr<Device> device;
};

struct Bounds {
    // Starts inverted, so the first point added sets both corners. Bounds that never received a
    // point keep min above max, so they should not be compared with a real rectangle.
    Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    void Add(Vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
};

// Bounds and area of the triangles painted in one colour.
struct Painted {
    Bounds bounds;
    float area = 0;
    size_t first_vertex = SIZE_MAX;  // where in the paint order it begins
    // Like first_vertex, this is the index of a triangle's first corner, so both are multiples of
    // three. Two triangles starting at vertices 6 and 9 give 6 and 9, not 6 and 11.
    size_t last_vertex = 0;
};

// Sums up what one colour painted by scanning the list's own vertices, whose order is the paint
// order. Objects are told apart by colour alone, so each object a test measures needs a colour of
// its own. Texts are kept elsewhere in the list and are not seen here, and overlapping triangles
// count their area twice.
Painted PaintedIn(const DrawList& list, Color c) {
    Painted p;
    // Written as i + 2 < size because size() - 2 would wrap around to a huge number on an empty
    // list.
    for (size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const DrawVertex* v = &list.vertices[i];
        // The first corner decides for the whole triangle, so this suits flat colours but not a
        // gradient. The comparison is made in the vertex format, after the same conversion the
        // collected colours went through.
        if (!(v[0].color == VertexColor(c))) continue;
        for (int k = 0; k < 3; ++k) p.bounds.Add(v[k].pos);
        // Half the absolute cross product of two sides is the triangle's area whichever way it
        // winds.
        p.area += std::fabs(Cross(v[1].pos - v[0].pos, v[2].pos - v[0].pos)) * 0.5f;
        p.first_vertex = std::min(p.first_vertex, i);
        p.last_vertex = std::max(p.last_vertex, i);
    }
    return p;
}

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// The view is 8 units tall, so 720 / 8 gives 90 pixels a unit. The camera's position (1.5, 1.5)
// lands on the screen's centre, so a world point maps to 640 + (x - 1.5) * 90 and 360 + (y - 1.5)
// * 90. The world origin is at pixel (505, 225), and list y grows upwards with world y.
GameObject* AddCamera(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetPosition({1.5f, 1.5f, -10});
    cam->AddComponent<Camera>()->orthographicSize = 4;  // 90 pixels a unit at 720 pixels
    return cam;
}

// The square spans from `at` to `at` + (1, 1): the object's position is its lower left corner, not
// its centre. The position is set in world space even when a parent is given.
GameObject* AddSquare(Scene& s, const std::string& name, Vec3 at, Color c,
                      GameObject* parent = nullptr) {
    GameObject* o = s.CreateObject(name, parent);
    o->SetPosition(at);
    auto* m = o->AddComponent<MeshRenderer2D>();
    m->color = c;
    m->triangles = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    return o;
}

// Here `at` is the image's centre, relative to the parent, unlike AddSquare's corner. Under a
// screen canvas it is measured in reference pixels from the lower left.
GameObject* AddImage(Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                     Color c) {
    GameObject* o = s.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->AddComponent<RectUI>()->size = size;
    o->AddComponent<Image>()->color = c;
    return o;
}

void ExpectNear(Vec2 got, Vec2 want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST(Collect, WorldObjectsLandWhereTheCameraSays) {
    Shown shown([](Scene& s) {
        AddCamera(s);
        AddSquare(s, "Square", {2, 1, 0}, kRed);
        GameObject* car = s.CreateObject("Sprite");
        car->SetPosition({0, 0, 0});
        car->SetLocalScale({2, 1});
        auto* sp = car->AddComponent<SpriteRenderer>();
        sp->sprite = "rect";
        sp->color = kGreen;
    });
    const DrawList list = shown.Collect();
    EXPECT_EQ(list.width, 1280);
    EXPECT_EQ(list.height, 720);
    const Painted sq = PaintedIn(list, kRed);
    // The square's left edge is at world x 2, half a unit right of the camera, which gives 685.
    // Its lower edge at y 1 is half a unit below, which gives 315.
    ExpectNear(sq.bounds.min, {640 + 0.5f * 90, 360 - 0.5f * 90});
    ExpectNear(sq.bounds.max, {640 + 1.5f * 90, 360 + 0.5f * 90});
    // A unit sprite scaled 2 x 1 about its object's position.
    const Painted sp = PaintedIn(list, kGreen);
    // The sprite's centre is at (505, 225). Scaled to 2 x 1 units it reaches 90 pixels sideways
    // and 45 up and down, so it spans 415 to 595 by 180 to 270.
    ExpectNear(sp.bounds.min, {640 - 1.5f * 90 - 90, 360 - 1.5f * 90 - 45});
    ExpectNear(sp.bounds.max, {640 - 1.5f * 90 + 90, 360 - 1.5f * 90 + 45});
    EXPECT_NEAR(sp.area, 180 * 90, 1);

    // The camera moves and zooms: the square follows.
    Camera* cam = shown.device->mainCamera();
    // The camera now stands on the square's lower left corner, so that corner moves to the
    // screen's centre and the square extends 180 pixels right and up from it.
    cam->gameObject().SetPosition({2, 1, -10});
    cam->orthographicSize = 2;  // 180 pixels a unit
    const Painted moved = PaintedIn(shown.Collect(), kRed);
    ExpectNear(moved.bounds.min, {640, 360});
    ExpectNear(moved.bounds.max, {820, 540});
}

TEST(Collect, HiddenOrDisabledDrawsNothing) {
    Shown shown([](Scene& s) {
        AddCamera(s);
        GameObject* parent = s.CreateObject("Parent");
        AddSquare(s, "UnderHidden", {0, 0, 0}, kRed, parent);
        // The child square stays active itself, so this checks that an inactive parent is enough
        // to hide it. The next square covers the other case, an active object with a disabled
        // component.
        parent->SetActive(false);
        AddSquare(s, "Disabled", {0, 0, 0}, kGreen)
            ->GetComponent<MeshRenderer2D>()
            ->SetEnabled(false);
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        AddImage(s, canvas, "HiddenImage", {100, 100}, {50, 50}, kBlue)->SetActive(false);
        AddImage(s, canvas, "Shown", {300, 100}, {50, 50}, kGrey);
    });
    const DrawList list = shown.Collect();
    EXPECT_EQ(PaintedIn(list, kRed).area, 0);
    EXPECT_EQ(PaintedIn(list, kGreen).area, 0);
    EXPECT_EQ(PaintedIn(list, kBlue).area, 0);
    // The control for the three checks above: 50 x 50 pixels must still be painted, so an empty
    // list cannot pass the test.
    EXPECT_NEAR(PaintedIn(list, kGrey).area, 2500, 1);
}

TEST(Collect, PaintOrder) {
    Shown shown([](Scene& s) {
        AddCamera(s);
        // World: farther first, whatever the hierarchy order; equal depths by sorting order.
        AddSquare(s, "Near", {0, 0, -1}, kRed);
        AddSquare(s, "Far", {0, 0, 2}, kGreen);
        // Created before TieLow but with a higher sorting order, so creation order alone would put
        // the two the wrong way round.
        GameObject* tie = AddSquare(s, "TieHigh", {0, 0, 2}, {1, 1, 0, 1});
        tie->GetComponent<MeshRenderer2D>()->sortingOrder = 5;
        AddSquare(s, "TieLow", {0, 0, 2}, {0, 1, 1, 1});
        // Screen canvases over the world: by sorting order, then hierarchy order.
        GameObject* top = s.CreateObject("Top");
        top->AddComponent<Canvas>()->sortingOrder = 1;
        AddImage(s, top, "TopImage", {100, 100}, {50, 50}, kBlue);
        GameObject* bottom = s.CreateObject("Bottom");
        bottom->AddComponent<Canvas>();
        AddImage(s, bottom, "First", {100, 100}, {50, 50}, kGrey);
        AddImage(s, bottom, "Second", {100, 100}, {50, 50}, {1, 0, 1, 1});
    });
    const DrawList list = shown.Collect();
    // Far comes before TieLow because they share depth and sorting order, which leaves hierarchy
    // order to decide.
    const std::vector<Color> expected = {kGreen, {0, 1, 1, 1}, {1, 1, 0, 1}, kRed,
                                         kGrey,  {1, 0, 1, 1}, kBlue};
    for (size_t i = 0; i + 1 < expected.size(); ++i) {
        // The last triangle of one colour must begin before the first of the next. Checking
        // neighbours is enough, since the comparisons chain into one order for the full list.
        EXPECT_LT(PaintedIn(list, expected[i]).last_vertex,
                  PaintedIn(list, expected[i + 1]).first_vertex)
            << "colour " << i << " should be painted before colour " << i + 1;
    }
}

TEST(Collect, WorldCanvasIsPaintedAtItsDepth) {
    Shown shown([](Scene& s) {
        AddCamera(s);
        AddSquare(s, "Behind", {0, 0, 1}, kRed);
        AddSquare(s, "InFront", {0, 0, -3}, kGreen);
        GameObject* canvas = s.CreateObject("WorldCanvas");
        canvas->SetPosition({1.5f, 1.5f, -1});
        // In world mode the canvas's lengths are world units: the 1 x 1 marker becomes 90 x 90
        // pixels, centred on the screen because the canvas shares the camera's x and y. Its z of
        // -1 lies between the squares at 1 and -3.
        canvas->AddComponent<Canvas>()->mode = Canvas::Mode::World;
        AddImage(s, canvas, "Marker", {0, 0}, {1, 1}, kBlue);
    });
    const DrawList list = shown.Collect();
    const Painted marker = PaintedIn(list, kBlue);
    ExpectNear(marker.bounds.min, {640 - 45, 360 - 45});
    ExpectNear(marker.bounds.max, {640 + 45, 360 + 45});
    EXPECT_LT(PaintedIn(list, kRed).last_vertex, marker.first_vertex);
    EXPECT_LT(marker.last_vertex, PaintedIn(list, kGreen).first_vertex);
}

TEST(Collect, ScreenCanvasScalesWithTheScreen) {
    // A 640 x 360 view: the reference canvas is scaled by one half.
    Shown shown(
        [](Scene& s) {
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            AddImage(s, canvas, "Box", {640, 90}, {260, 90}, kGrey);
            GameObject* label = s.CreateObject("Label", canvas);
            label->SetLocalPosition({640, 640, 0});
            label->AddComponent<RectUI>()->size = {600, 60};
            auto* t = label->AddComponent<Text>();
            t->text = "Élan";
            t->color = {0, 0, 0, 1};
            t->fontSize = 40;
            t->align = Text::Align::Left;
            GameObject* full = s.CreateObject("Cover", canvas);
            // No size is given: stretch has to make the rectangle fill the canvas, which is the
            // full 640 x 360 view.
            full->AddComponent<RectUI>()->stretch = true;
            full->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
        },
        640, 360);
    const DrawList list = shown.Collect();
    // This scene has no camera, so the list must carry the fallback clear colour.
    EXPECT_TRUE(SameColor(list.clear, kNoCameraClear));
    const Painted box = PaintedIn(list, kGrey);
    ExpectNear(box.bounds.min, {320 - 65, 45 - 22.5f});
    ExpectNear(box.bounds.max, {320 + 65, 45 + 22.5f});
    // An assertion rather than an expectation, because the next line indexes the first text.
    ASSERT_EQ(list.texts.size(), 1u);
    const DrawText& t = list.texts[0];
    EXPECT_EQ(t.text, "Élan");
    EXPECT_FLOAT_EQ(t.size, 20);
    EXPECT_EQ(t.align, TextAlign::Left);
    // The label's centre (640, 640) halves to (320, 320) and its 600 x 60 box to 300 x 30, hence
    // 170 to 470 by 305 to 335. The font size halves from 40 to 20 too.
    ExpectNear(t.min, {170, 305});
    ExpectNear(t.max, {470, 335});
    const Painted cover = PaintedIn(list, {0, 0, 0, 0.5f});
    ExpectNear(cover.bounds.min, {0, 0});
    ExpectNear(cover.bounds.max, {640, 360});
}

// Area alone cannot tell which side was filled, so each case also gives the rectangle the fill
// must stay inside. A horizontal fill of 0.25 covers x 590 to 615, the left quarter. An amount of
// 2 acts as 1, and the None method ignores the amount, so 0 still paints the full image.
TEST(Collect, FillAmounts) {
    struct Case {
        Image::FillMethod method;
        float amount;
        float area_fraction;
        Bounds within;  // where the filled part must lie
    };
    // A 100 x 100 image centred at (640, 360).
    const std::vector<Case> cases = {
        {Image::FillMethod::Horizontal, 0.25f, 0.25f, {{590, 310}, {615, 410}}},
        {Image::FillMethod::Vertical, 0.5f, 0.5f, {{590, 310}, {690, 360}}},
        // Clockwise from the top: the first quarter is the top-right one.
        {Image::FillMethod::Radial360, 0.25f, 0.25f, {{640, 360}, {690, 410}}},
        {Image::FillMethod::Radial360, 0.75f, 0.75f, {{590, 310}, {690, 410}}},
        {Image::FillMethod::Radial360, 1.0f, 1.0f, {{590, 310}, {690, 410}}},
        {Image::FillMethod::Horizontal, 0.0f, 0.0f, {}},
        {Image::FillMethod::Vertical, 2.0f, 1.0f, {{590, 310}, {690, 410}}},
        {Image::FillMethod::None, 0.0f, 1.0f, {{590, 310}, {690, 410}}},
    };
    for (const Case& c : cases) {
        Shown shown([&](Scene& s) {
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            auto* img =
                AddImage(s, canvas, "Gauge", {640, 360}, {100, 100}, kBlue)->GetComponent<Image>();
            img->fillMethod = c.method;
            img->fillAmount = c.amount;
        });
        const Painted p = PaintedIn(shown.Collect(), kBlue);
        SCOPED_TRACE(::testing::Message()
                     << "method " << static_cast<int>(c.method) << " amount " << c.amount);
        EXPECT_NEAR(p.area, 10000 * c.area_fraction, 1);
        // With nothing painted the bounds are still in their inverted starting state, so there is
        // no position to check.
        if (c.area_fraction > 0) {
            EXPECT_GE(p.bounds.min.x, c.within.min.x - 0.01f);
            EXPECT_GE(p.bounds.min.y, c.within.min.y - 0.01f);
            EXPECT_LE(p.bounds.max.x, c.within.max.x + 0.01f);
            EXPECT_LE(p.bounds.max.y, c.within.max.y + 0.01f);
        }
    }
    // A ring fills along its arc: a quarter of the ring's area.
    Shown ring([](Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto* img =
            AddImage(s, canvas, "Timer", {640, 360}, {100, 100}, kBlue)->GetComponent<Image>();
        img->sprite = "ring";
        img->fillMethod = Image::FillMethod::Radial360;
        img->fillAmount = 0.25f;
    });
    // The ring lies between radii 50 and 39, about 3076 square pixels, so a quarter is about 769.
    // The tolerance of one percent of the ring leaves room for arcs built from straight-edged
    // triangles.
    const float ring_area = 3.14159f * (50 * 50 - 39 * 39);
    EXPECT_NEAR(PaintedIn(ring.Collect(), kBlue).area, ring_area / 4, ring_area * 0.01f);
}

// A mesh with a coarser stand-in draws it while a local unit spans fewer pixels than it asks for.
TEST(Collect, AMeshSmallOnScreenDrawsItsCoarserStandIn) {
    Shown shown([](Scene& s) {
        AddCamera(s);
        auto* m = AddSquare(s, "Dots", {0, 0, 0}, kRed)->GetComponent<MeshRenderer2D>();
        m->coarser = {{50, {{0, 0}, {1, 0}, {1, 1}}}};
    });
    EXPECT_EQ(shown.Collect().triangleCount(), 2u);  // 90 pixels a unit
    auto* camera = shown.device->activeScene()->Find("Main Camera")->GetComponent<Camera>();
    camera->orthographicSize = 10;  // 36 pixels a unit
    EXPECT_EQ(shown.Collect().triangleCount(), 1u);
    DrawCache cache(false);
    DrawList list;
    cache.Collect(*shown.device, list);
    EXPECT_EQ(list.triangleCount(), 1u);
    camera->orthographicSize = 4;
    // The same cache and list serve both zooms while the mesh itself is unchanged, so the cache
    // must notice that the level changed. The count of two also shows that the list is refilled,
    // not added to.
    cache.Collect(*shown.device, list);
    EXPECT_EQ(list.triangleCount(), 2u);
}

// A mesh that makes its levels when drawn draws the same as one holding them, makes a level only
// when the zoom first asks for it, and keeps only the level drawn.
TEST(Collect, AMeshMakesTheLevelDrawnAndLetsTheOthersGo) {
    MeshRenderer2D* m = nullptr;
    int made = 0;
    Shown shown([&](Scene& s) {
        AddCamera(s);
        m = AddSquare(s, "Dots", {0, 0, 0}, kRed)->GetComponent<MeshRenderer2D>();
        const std::vector<Vec2> square = m->triangles;
        m->triangles.clear();
        m->coarser = {{50, {}}};
        // The square is captured by value because the local copy dies when the builder returns,
        // while this function is called later during collection. Level 0 is the first entry of
        // `coarser`; any other index yields the full mesh.
        m->makeLevel = [&made, square](size_t level) {
            ++made;
            return level == 0 ? std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}} : square;
        };
    });
    auto* camera = shown.device->activeScene()->Find("Main Camera")->GetComponent<Camera>();
    DrawCache cache(false);
    DrawList list;
    struct Step {
        float size;      // the camera's orthographic size: 4 is 90 pixels a unit, 10 is 36
        size_t triangles, made;
    };
    for (const Step& step : {Step{4, 2, 1}, Step{4, 2, 1}, Step{10, 1, 2}, Step{4, 2, 3}}) {
        camera->orthographicSize = step.size;
        cache.Collect(*shown.device, list);
        EXPECT_EQ(list.triangleCount(), step.triangles) << step.size;
        EXPECT_EQ(made, static_cast<int>(step.made)) << step.size;
        EXPECT_TRUE(step.size == 4 ? m->coarser[0].triangles.empty() : m->triangles.empty())
            << "the level not drawn is let go";
    }
}

TEST(Collect, PolylineWidthAndColours) {
    Shown shown([](Scene& s) {
        AddCamera(s);
        GameObject* trail = s.CreateObject("Trail");
        auto* l = trail->AddComponent<LineRenderer>();
        l->positions = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}};  // a repeated point is skipped
        l->startColor = kRed;
        l->endColor = kBlue;
        l->startWidth = l->endWidth = 0.2f;
    });
    const DrawList list = shown.Collect();
    // Stops the test here on an empty list, since front() and back() below need at least one
    // vertex.
    ASSERT_FALSE(list.vertices.empty());
    float area = 0;
    Bounds b;
    // Measures all triangles instead of calling PaintedIn, because the colour changes along the
    // line. The line is the only thing drawn in this scene.
    for (size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const DrawVertex* v = &list.vertices[i];
        area += std::fabs(Cross(v[1].pos - v[0].pos, v[2].pos - v[0].pos)) * 0.5f;
        for (int k = 0; k < 3; ++k) b.Add(v[k].pos);
    }
    // Two legs of 2 units, 0.2 wide, with a mitred corner: about 4 x 0.2 square units.
    EXPECT_NEAR(area, 4 * 0.2f * 90 * 90, 0.2f * 0.2f * 90 * 90);
    // Half the width is 9 pixels. It widens the first leg downwards and the second to the right,
    // but the line's two ends stop flat at their points: x starts at 505 and y ends at 405.
    ExpectNear(b.min, {640 - 135, 360 - 135 - 9}, 0.5f);
    ExpectNear(b.max, {640 + 45 + 9, 360 + 45}, 0.5f);
    EXPECT_EQ(list.vertices.front().color, VertexColor(kRed));
    EXPECT_TRUE(SameColor(list.vertices.back().color, kBlue));
}

TEST(Collect, ControlsShowTheirState) {
    Toggle* toggle = nullptr;
    Slider* slider = nullptr;
    Dropdown* dropdown = nullptr;
    InputField* field = nullptr;
    Shown shown([&](Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // Gives each control its own object with a RectUI, centred on `at` in canvas pixels. The
        // controls sit 300 pixels apart and are 200 wide, so their x ranges do not overlap.
        auto ui = [&](const std::string& name, Vec2 at, Vec2 size) {
            GameObject* o = s.CreateObject(name, canvas);
            o->SetLocalPosition({at.x, at.y, 0});
            o->AddComponent<RectUI>()->size = size;
            return o;
        };
        toggle = ui("Toggle", {100, 600}, {200, 40})->AddComponent<Toggle>();
        slider = ui("Slider", {400, 600}, {200, 40})->AddComponent<Slider>();
        dropdown = ui("Dropdown", {700, 600}, {200, 40})->AddComponent<Dropdown>();
        dropdown->options = {"English", "Français"};
        field = ui("Field", {1000, 600}, {200, 40})->AddComponent<InputField>();
        field->placeholder = "Name";
        GameObject* later = s.CreateObject("Later");
        // A canvas sorted after the controls' own, with an image over the area just below the
        // dropdown. It is what the open list has to be painted over later.
        later->AddComponent<Canvas>()->sortingOrder = 3;
        AddImage(s, later, "Over", {700, 500}, {200, 200}, kGrey);
    });
    auto texts = [&] {
        std::vector<std::string> out;
        // Looping over a data member of the temporary list keeps that list alive until the loop
        // ends.
        for (const DrawText& t : shown.Collect().texts) out.push_back(t.text);
        return out;
    };
    using ::testing::Contains;
    EXPECT_THAT(texts(), Contains("English"));
    EXPECT_THAT(texts(), Contains("Name"));
    EXPECT_THAT(texts(), ::testing::Not(Contains("Français")));

    // The count with the toggle off is the baseline; nothing else changes before the second count,
    // so the extra vertices belong to the toggle.
    const size_t off = shown.Collect().vertices.size();
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_GT(shown.Collect().vertices.size(), off);  // the check mark

    // The slider's knob moves with its value.
    auto knob_x = [&] {
        Bounds knob;  // the knob's white face, within the slider's reach
        for (const DrawVertex& v : shown.Collect().vertices)
            if (v.pos.x > 270 && v.pos.x < 530 && v.color == VertexColor(0.98f, 0.98f, 0.99f))
                knob.Add(v.pos);
        return (knob.min.x + knob.max.x) * 0.5f;
    };
    slider->SetValueWithoutNotify(0);
    const float at_zero = knob_x();
    slider->SetValueWithoutNotify(1);
    // The slider is centred at 400 and 200 wide, so the knob's centre runs from 300 at value 0 to
    // 500 at value 1.
    EXPECT_NEAR(at_zero, 300, 1);
    EXPECT_NEAR(knob_x(), 500, 1);

    // An open list shows every option, painted over later canvases.
    dropdown->expanded = true;
    const DrawList open = shown.Collect();
    std::vector<std::string> open_texts;
    for (const DrawText& t : open.texts) open_texts.push_back(t.text);
    EXPECT_THAT(open_texts, Contains("Français"));
    // Commands run in paint order, so the last option's text must be the very last one. For a text
    // command, `first` is an index into the list's texts.
    const DrawCommand& last = open.commands.back();
    ASSERT_EQ(last.kind, DrawCommand::Kind::Text);
    EXPECT_EQ(open.texts[last.first].text, "Français");
    // The last grey triangle must begin before the final six vertices, so at least two triangles,
    // enough for a quad, are painted after the later canvas's image.
    EXPECT_LT(PaintedIn(open, kGrey).last_vertex, open.vertices.size() - 6);

    // A focused field shows its text with a caret instead of the placeholder.
    field->text = "Zoé";
    field->focused = true;
    bool caret = false;
    // rfind with position 0 matches only at the start of the string, so whatever the field appends
    // after its own text is accepted.
    for (const std::string& t : texts()) caret = caret || t.rfind("Zoé", 0) == 0;
    EXPECT_TRUE(caret);
    EXPECT_THAT(texts(), ::testing::Not(Contains("Name")));
}

}  // namespace
}  // namespace gr
