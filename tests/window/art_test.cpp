// The art library's shapes, the mesh helpers, and a gallery picture of them all (written next to
// the test program, for a look by eye: art_gallery.png).
#include "platform/render/art.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/device/device.hpp"
#include "platform/render/collect.hpp"
#include "platform/render/render_components.hpp"
#ifdef GR_WITH_SDL
#include "platform/sdl/window.hpp"
#endif
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

float Area(const std::vector<Vec2>& tris) {
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        a += std::fabs(Cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i])) * 0.5f;
    return a;
}

TEST(Art, EveryShapeDrawsInsideItsBox) {
    const std::vector<std::string> names = ArtNames();
    for (const char* required : {"rect", "rounded", "circle", "ring", "dot", "panel", "button",
                                 "medal", "padlock", "arrow", "check", "flag"})
        EXPECT_TRUE(HasArt(required)) << required;
    for (int n = 1; n <= kArtVehicleCount; ++n)
        for (const std::string suffix : {"", "_detail1", "_detail2"})
            EXPECT_TRUE(HasArt("car" + std::to_string(n) + suffix)) << n << suffix;
    for (const std::string& name : names) {
        for (Vec2 size : {Vec2{1, 1}, Vec2{260, 90}}) {
            std::vector<ArtVertex> v;
            ASSERT_TRUE(BuildArt(name, size, v)) << name;
            ASSERT_FALSE(v.empty()) << name;
            EXPECT_EQ(v.size() % 3, 0u) << name;
            for (const ArtVertex& a : v) {
                EXPECT_LE(std::fabs(a.pos.x), size.x * 0.5f + 1e-3f) << name;
                EXPECT_LE(std::fabs(a.pos.y), size.y * 0.5f + 1e-3f) << name;
            }
        }
    }
    std::vector<ArtVertex> none;
    EXPECT_FALSE(BuildArt("car6", {1, 1}, none));
    EXPECT_TRUE(none.empty());
}

TEST(Art, CarLayersTakeTheTintOrKeepTheirColours) {
    for (int n = 1; n <= kArtVehicleCount; ++n) {
        const std::string car = "car" + std::to_string(n);
        std::vector<ArtVertex> body, d1, d2;
        BuildArt(car, {1, 1}, body);
        BuildArt(car + "_detail1", {1, 1}, d1);
        BuildArt(car + "_detail2", {1, 1}, d2);
        for (const ArtVertex& v : body) EXPECT_TRUE(v.tinted) << car;
        for (const ArtVertex& v : d1) EXPECT_FALSE(v.tinted) << car;
        for (const ArtVertex& v : d2) EXPECT_FALSE(v.tinted) << car;
        // About one unit long, facing +x: longer than wide.
        float min_x = 1, max_x = -1, max_y = 0;
        for (const ArtVertex& v : body) {
            min_x = std::min(min_x, v.pos.x);
            max_x = std::max(max_x, v.pos.x);
            max_y = std::max(max_y, std::fabs(v.pos.y));
        }
        EXPECT_GT(max_x - min_x, 0.8f) << car;
        EXPECT_LT(max_y * 2, (max_x - min_x) * 0.7f) << car;
    }
    const ArtVertex v{{0, 0}, {0.5f, 1, 1, 1}, true};
    const Color c = TintedColor(v, {0.2f, 0.4f, 0.6f, 0.5f});
    EXPECT_TRUE(SameColor(c, {0.1f, 0.4f, 0.6f, 0.5f}));
    const ArtVertex fixed{{0, 0}, {0.5f, 1, 1, 1}, false};
    EXPECT_TRUE(SameColor(TintedColor(fixed, {0.2f, 0.4f, 0.6f, 0.5f}), {0.5f, 1, 1, 0.5f}));
}

TEST(Art, Triangulation) {
    // An L shape (concave) keeps its area; the winding does not matter.
    std::vector<Vec2> l = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
    EXPECT_FLOAT_EQ(Area(TriangulatePolygon(l)), 12);
    std::reverse(l.begin(), l.end());
    EXPECT_FLOAT_EQ(Area(TriangulatePolygon(l)), 12);
    EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 1}}).empty());
    // Points along the straight sides (a track's straights) add no triangle.
    const std::vector<Vec2> strip = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1},
                                     {4, 2}, {2, 2}, {0, 2}, {0, 1}};
    EXPECT_EQ(TriangulatePolygon(strip).size(), 2u * 3);
    EXPECT_FLOAT_EQ(Area(TriangulatePolygon(strip)), 8);
}

// Curves are divided by their size on screen: within a fifth of a pixel of round, with no more
// segments than that needs, and as many as before when the size on screen is not known.
TEST(Art, CurvesTakeTheSegmentsTheirSizeOnScreenNeeds) {
    struct Case {
        float radius_px;  // a circle of this radius, drawn at one pixel a unit
        size_t most;      // segments at most
    };
    for (const Case c : {Case{0.5f, 4}, Case{2, 8}, Case{15, 20}, Case{60, 40}}) {
        std::vector<ArtVertex> v;
        ASSERT_TRUE(BuildArt("circle", {2 * c.radius_px, 2 * c.radius_px}, v, 1));
        const size_t segments = v.size() / 3 + 2;  // a convex polygon's ear clipping
        EXPECT_LE(segments, c.most) << c.radius_px;
        EXPECT_GE(segments, 4u) << c.radius_px;
        // Every corner on the circle; the middle of every side at most 0.2 pixels inside it.
        std::vector<float> angles;
        for (const ArtVertex& a : v) {
            EXPECT_NEAR(Length(a.pos), c.radius_px, 1e-3f * c.radius_px + 1e-4f);
            angles.push_back(std::atan2(a.pos.y, a.pos.x));
        }
        std::sort(angles.begin(), angles.end());
        angles.push_back(angles.front() + 2 * 3.14159265f);
        float widest = 0;
        for (size_t i = 0; i + 1 < angles.size(); ++i) widest = std::max(widest, angles[i + 1] - angles[i]);
        if (c.radius_px > 1) {
            EXPECT_LE(c.radius_px * (1 - std::cos(widest / 2)), 0.2f + 1e-3f) << c.radius_px;
        }
    }
    std::vector<ArtVertex> unknown;
    BuildArt("circle", {30, 30}, unknown);
    EXPECT_EQ(unknown.size() / 3 + 2, 48u);
    // Corners a quarter of a pixel round are drawn square: a panel is two boxes of two triangles.
    std::vector<ArtVertex> tiny;
    BuildArt("panel", {10, 4}, tiny, 1);
    EXPECT_EQ(tiny.size(), 4u * 3);
    std::vector<ArtVertex> large;
    BuildArt("panel", {10, 4}, large, 100);
    EXPECT_GT(large.size(), 4u * 3);
}

TEST(Art, CheckerAndDotGrid) {
    // A 1 x 4 strip of 0.5 squares: 2 x 8 cells, half of them each colour, covering it exactly.
    const auto dark = CheckerTriangles({0, 0}, {1, 4}, 0.5f, false);
    const auto light = CheckerTriangles({0, 0}, {1, 4}, 0.5f, true);
    EXPECT_EQ(dark.size(), 8u * 6);
    EXPECT_EQ(light.size(), 8u * 6);
    EXPECT_FLOAT_EQ(Area(dark) + Area(light), 4);
    // A strip whose length is not a whole number of squares is cut at its end.
    EXPECT_FLOAT_EQ(Area(CheckerTriangles({0, 0}, {1, 1.2f}, 0.5f, false)) +
                        Area(CheckerTriangles({0, 0}, {1, 1.2f}, 0.5f, true)),
                    1.2f);
    EXPECT_TRUE(CheckerTriangles({0, 0}, {1, 1}, 0, false).empty());
    // Dots at whole grid points of [-1.5, 2.5] x [0, 1]: x in -1..2, y in 0..1.
    const auto dots = DotGridTriangles({-1.5f, 0}, {2.5f, 1}, 1, 0.1f, 8);
    EXPECT_EQ(dots.size(), 4u * 2 * (8 - 2) * 3);  // each octagon fanned from a corner
    EXPECT_NEAR(Area(dots), 4 * 2 * 2 * std::sqrt(2.0f) * 0.1f * 0.1f, 1e-5f);
    EXPECT_TRUE(DotGridTriangles({0, 0}, {1e9f, 1e9f}, 1, 0.1f).empty())
        << "a runaway grid is refused";
}

#ifdef GR_WITH_SDL
// Every shape, the five cars in three tints with their details, and the controls: drawn
// offscreen into art_gallery.png, and checked to paint something in each cell.
TEST(Art, Gallery) {
    Device device;
    device.RegisterScene("Gallery", [](Scene& s) {
        GameObject* cam = s.CreateObject("Main Camera");
        cam->SetPosition({6, 3.4f, -10});
        cam->AddComponent<Camera>()->orthographicSize = 4;
        const Color tints[3] = {
            {0.1f, 0.4f, 0.9f, 1}, {0.9f, 0.15f, 0.15f, 1}, {0.98f, 0.8f, 0.1f, 1}};
        for (int n = 1; n <= kArtVehicleCount; ++n) {
            for (int t = 0; t < 3; ++t) {
                for (const std::string layer : {"", "_detail1", "_detail2"}) {
                    GameObject* o = s.CreateObject("car");
                    o->SetPosition({static_cast<float>(n) * 2 - 1.5f,
                                    6.5f - static_cast<float>(t) * 1.2f, -1});
                    o->SetLocalScale({1.5f, 1.5f});
                    auto* sp = o->AddComponent<SpriteRenderer>();
                    sp->sprite = "car" + std::to_string(n) + layer;
                    sp->color = layer.empty() ? tints[t] : Color{1, 1, 1, 1};
                }
            }
        }
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        const std::vector<std::string> shapes = {"rect",    "rounded", "circle", "ring",
                                                 "dot",     "panel",   "button", "medal",
                                                 "padlock", "arrow",   "check",  "flag"};
        for (size_t i = 0; i < shapes.size(); ++i) {
            GameObject* o = s.CreateObject(shapes[i], canvas);
            o->SetLocalPosition({60 + static_cast<float>(i) * 105, 250, 0});
            o->AddComponent<RectUI>()->size = {90, 90};
            auto* img = o->AddComponent<Image>();
            img->sprite = shapes[i];
            img->color =
                shapes[i] == "medal" ? Color{0.95f, 0.75f, 0.2f, 1} : Color{0.9f, 0.9f, 0.95f, 1};
            GameObject* label = s.CreateObject("label", o);
            label->SetLocalPosition({0, -62, 0});
            label->AddComponent<RectUI>()->size = {100, 30};
            auto* t = label->AddComponent<Text>();
            t->text = shapes[i];
            t->fontSize = 18;
        }
        auto control = [&](const std::string& name, Vec2 at, Vec2 size) {
            GameObject* o = s.CreateObject(name, canvas);
            o->SetLocalPosition({at.x, at.y, 0});
            o->AddComponent<RectUI>()->size = size;
            return o;
        };
        GameObject* toggle = control("Toggle", {60, 100}, {200, 44});
        toggle->AddComponent<Toggle>()->SetIsOnWithoutNotify(true);
        control("Slider", {300, 100}, {220, 40})
            ->AddComponent<Slider>()
            ->SetValueWithoutNotify(0.6f);
        auto* dd = control("Dropdown", {580, 120}, {220, 48})->AddComponent<Dropdown>();
        dd->options = {"English", "Français", "Deutsch"};
        dd->expanded = true;
        auto* field = control("Field", {880, 100}, {260, 48})->AddComponent<InputField>();
        field->placeholder = "Pseudo…";
        auto* ring = control("Timer", {1150, 100}, {90, 90})->AddComponent<Image>();
        ring->sprite = "ring";
        ring->color = {0.2f, 0.8f, 0.4f, 1};
        ring->fillMethod = Image::FillMethod::Radial360;
        ring->fillAmount = 0.7f;
        auto* text = control("Accents", {640, 30}, {1200, 40})->AddComponent<Text>();
        text->text = "Épreuve réussie : médaille d'or, île, garçon, über, ñ";
        text->fontSize = 26;
        text->bold = true;
    });
    device.LoadScene("Gallery");
    device.Step();
    DrawList list;
    CollectDrawList(device, list);
    OffscreenTarget target(1280, 720);
    ASSERT_TRUE(target.ok()) << target.error();
    target.Paint(list);
    const RgbaImage image = target.Read();
    std::string error;
    EXPECT_TRUE(WritePng(GR_BINARY_DIR "/art_gallery.png", image, error)) << error;
    // Each shape's cell differs from the background at its centre.
    const uint8_t* bg = image.At(5, 5);
    for (int i = 0; i < 12; ++i) {
        const uint8_t* c = image.At(60 + i * 105 + (i == 3 ? 40 : 0), 720 - 250);
        EXPECT_FALSE(c[0] == bg[0] && c[1] == bg[1] && c[2] == bg[2]) << "shape " << i;
    }
}
#endif  // GR_WITH_SDL

}  // namespace
}  // namespace gr
