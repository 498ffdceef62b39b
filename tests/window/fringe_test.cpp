// Smooth edges paint a fading fringe on a shape's outer edges only: never across the inside of a
// shape (an edge two triangles share, even when its two copies differ by a rounding error, as a
// circle closed at 2 pi does), and never over the parts of a shape laid on top of the one it
// belongs to (a medal's disc over its ribbons).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/device.hpp"
#include "platform/render/collect.hpp"
#include "platform/render/render_components.hpp"
#include "platform/sdl/window.hpp"

namespace gr {
namespace {

constexpr float kPixelsPerUnit = 90;  // orthographic size 4 on a 720-pixel view
constexpr int kTolerance = 6;         // out of 255, per channel

// One frame of a scene made by `build` on an asphalt-grey background, painted offscreen by the
// window's cache and painter.
RgbaImage Paint(const std::function<void(Scene&)>& build, size_t* triangles = nullptr) {
    DeviceOptions o;
    o.screen_width = 1280;
    o.screen_height = 720;
    Device device(o);
    OffscreenTarget target(1280, 720);
    DrawCache cache;
    DrawList list;
    device.RegisterScene("T", [&](Scene& s) {
        GameObject* camera = s.CreateObject("Main Camera");
        camera->SetPosition({0, 0, -10});
        auto* cam = camera->AddComponent<Camera>();
        cam->orthographicSize = 4;
        cam->backgroundColor = {0.35f, 0.36f, 0.38f, 1};
        build(s);
    });
    device.onRender = [&](Device& d) {
        cache.Collect(d, list);
        target.Paint(list);
    };
    device.LoadScene("T");
    device.Step();
    device.Step();
    EXPECT_TRUE(target.ok());
    if (triangles) *triangles = list.triangleCount();
    return target.Read();
}

void AddSprite(Scene& s, const std::string& art, float size, Color color, Vec2 at = {0, 0}) {
    GameObject* o = s.CreateObject(art);
    o->SetPosition({at.x, at.y, 0});
    o->SetLocalScale({size, size});
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->sprite = art;
    sprite->color = color;
}

// The pixel at world point (x, y).
const uint8_t* At(const RgbaImage& image, float x, float y) {
    return image.At(static_cast<int>(std::floor(640 + x * kPixelsPerUnit)),
                    static_cast<int>(std::floor(360 - y * kPixelsPerUnit)));
}

int Difference(const uint8_t* a, const uint8_t* b) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int{a[c]} - int{b[c]}));
    return most;
}

// A ring's 64 segments close at angle 0, where the last segment's end (at 2 pi) is a rounding
// error from the first one's start. Across the ring at that seam (to the right of the centre)
// every pixel is as it is at the same distance straight above the centre.
TEST(Fringe, NoTickWhereARingCloses) {
    for (const char* art : {"ring", "ring_outlined"}) {
        SCOPED_TRACE(art);
        const float half = 2;  // a 4-unit ring, 360 pixels across
        const RgbaImage image = Paint([&](Scene& s) { AddSprite(s, art, 2 * half, {1, 1, 1, 1}); });
        int worst = 0;
        for (float r = 0.6f * half; r <= 1.05f * half; r += 0.5f / kPixelsPerUnit) {
            for (const float across : {-0.5f, 0.5f}) {  // the rows just above and below the seam
                const float d = across / kPixelsPerUnit;
                worst = std::max(worst, Difference(At(image, r, d), At(image, -d, r)));
            }
        }
        EXPECT_LE(worst, kTolerance);
    }
}

// Where two outer edges meet at a corner their fringes meet too, leaving no notch: a ring or a disc
// centred on a pixel's centre has corners straight above, below and beside that pixel, on the
// very lines of pixel centres. Moved by a tenth of a pixel along a line, the shape paints it as
// before (the outline runs across the line there); a notch would show on the line only.
TEST(Fringe, NoNotchWhereTwoFringesMeet) {
    for (const char* art : {"ring", "circle", "ring_outlined"}) {
        SCOPED_TRACE(art);
        const float half = 2, pixel = 1 / kPixelsPerUnit, c = 0.5f * pixel;
        auto paint = [&](Vec2 at) {
            return Paint([&](Scene& s) { AddSprite(s, art, 2 * half, {1, 1, 1, 1}, at); });
        };
        const RgbaImage centred = paint({c, c});
        const RgbaImage across = paint({c + 0.1f * pixel, c}), down = paint({c, c + 0.1f * pixel});
        int worst = 0;
        for (float r = 0.6f * half; r <= 1.05f * half; r += 0.5f * pixel)
            for (const float side : {-1.0f, 1.0f}) {
                const float along = c + side * r;
                worst = std::max(worst, Difference(At(centred, c, along), At(across, c, along)));
                worst = std::max(worst, Difference(At(centred, along, c), At(down, along, c)));
            }
        EXPECT_LE(worst, kTolerance);
    }
}

// The medal's ribbons end under its disc: no line of their fringes shows on the disc.
TEST(Fringe, PartsLaidOverAShapeCoverItsFringe) {
    const float size = 6;  // 540 pixels
    const RgbaImage image =
        Paint([&](Scene& s) { AddSprite(s, "medal", size, {1, 0.8f, 0.15f, 1}); });
    // Design units of the unit box: the inner disc is centred at (0, -0.14) with radius 0.3, the
    // star inside it reaches 0.17 from the centre, the ribbons end at y = 0.1.
    const uint8_t* disc = At(image, 0.2f * size, 0);
    int worst = 0;
    for (float y = 0.02f; y <= 0.14f; y += 0.25f / kPixelsPerUnit)
        for (float x = -0.2f; x <= 0.2f; x += 0.25f / kPixelsPerUnit) {
            const float from_centre = std::hypot(x, y + 0.14f);
            if (from_centre < 0.19f || from_centre > 0.28f) continue;
            worst = std::max(worst, Difference(At(image, x * size, y * size), disc));
        }
    EXPECT_LE(worst, kTolerance);
}

// A translucent mesh whose two triangles share a diagonal, one copy of it a rounding error off:
// the diagonal is inside the square, so nothing is painted twice along it.
TEST(Fringe, NoLineAlongAnInnerEdgeOffByRounding) {
    const float one = std::nextafter(1.0f, 2.0f);
    const RgbaImage image = Paint([&](Scene& s) {
        auto* mesh = s.CreateObject("Square")->AddComponent<MeshRenderer2D>();
        mesh->color = {1, 0.2f, 0.2f, 0.5f};
        mesh->triangles = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {one, one}, {-1, 1}};
    });
    const uint8_t* fill = At(image, 0.5f, -0.5f);
    int worst = 0;
    for (float t = -0.9f; t <= 0.9f; t += 0.5f / kPixelsPerUnit)
        worst = std::max(worst, Difference(At(image, t, t), fill));
    EXPECT_LE(worst, kTolerance);
}

// A closed line (its last point on its first) is mitred where it closes as at its other corners:
// the corner where a square outline starts and ends paints as its mirror image does.
TEST(Fringe, AClosedLineShowsNoNotchWhereItCloses) {
    const RgbaImage image = Paint([&](Scene& s) {
        auto* line = s.CreateObject("Outline")->AddComponent<LineRenderer>();
        line->positions = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
        line->startColor = line->endColor = {1, 1, 1, 1};
        line->startWidth = line->endWidth = 0.2f;
    });
    // The corners at (1, 1) and (-1, 1) lie on pixel corners: pixel column 730 + x mirrors 549 - x.
    int worst = 0;
    for (int x = -20; x <= 20; ++x)
        for (int y = 250; y <= 290; ++y)
            worst = std::max(worst, Difference(image.At(730 + x, y), image.At(549 - x, y)));
    EXPECT_LE(worst, kTolerance);
}

// A straight side laid in many steps (a mesh of quads in a row, a line through points on a
// straight) takes one fringe, and paints as the same shape laid in one step.
TEST(Fringe, AStraightSideInManyStepsTakesOneFringe) {
    auto strip = [](int steps) {
        return [steps](Scene& s) {
            auto* mesh = s.CreateObject("Strip")->AddComponent<MeshRenderer2D>();
            mesh->color = {0.9f, 0.8f, 0.2f, 1};
            for (int k = 0; k < steps; ++k) {
                const float x0 = -2 + 4.0f * k / steps, x1 = -2 + 4.0f * (k + 1) / steps;
                mesh->triangles.insert(mesh->triangles.end(), {{x0, 0.3f}, {x1, 0.3f}, {x1, 1.1f},
                                                               {x0, 0.3f}, {x1, 1.1f}, {x0, 1.1f}});
            }
            auto* line = s.CreateObject("Line")->AddComponent<LineRenderer>();
            for (int k = 0; k <= steps; ++k)
                line->positions.push_back({-2 + 4.0f * k / steps, -0.71f + 0.6f * k / steps, 0});
            line->startColor = line->endColor = {1, 1, 1, 1};
            line->startWidth = line->endWidth = 0.13f;
        };
    };
    size_t one_count = 0, many_count = 0;
    const RgbaImage one = Paint(strip(1), &one_count);
    const RgbaImage many = Paint(strip(9), &many_count);
    EXPECT_EQ(many_count, one_count + 2 * 8);  // the strip's inner triangles, no more fringes
    int worst = 0;
    for (int y = 0; y < 720; y += 1)
        for (int x = 400; x < 880; ++x) worst = std::max(worst, Difference(one.At(x, y), many.At(x, y)));
    EXPECT_LE(worst, kTolerance);
}

}  // namespace
}  // namespace gr
