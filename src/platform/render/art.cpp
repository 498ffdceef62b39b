#include "platform/render/art.hpp"

#include "platform/geom/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace gr {
namespace {

constexpr float kPi = 3.14159265f;

// Shades of the tinted layer: white takes the tint as it is, greys darken it.
constexpr Color Shade(float s) { return {s, s, s, 1}; }
constexpr Color kOutline{0.05f, 0.06f, 0.08f, 0.7f};
constexpr Color kGlass{0.14f, 0.18f, 0.26f, 1};
constexpr Color kTyre{0.07f, 0.07f, 0.08f, 1};
constexpr Color kHub{0.55f, 0.56f, 0.6f, 1};
constexpr Color kHeadlight{1.0f, 0.95f, 0.7f, 1};
constexpr Color kTaillight{0.85f, 0.1f, 0.1f, 1};
constexpr Color kStripe{0.97f, 0.97f, 0.97f, 1};
constexpr Color kFrame{0.18f, 0.18f, 0.2f, 1};


// How far a curve's chords may fall inside it, in screen pixels: a circle of 15 pixels' radius
// takes 20 segments, one of 2 pixels 8, where a fixed count would give both 48.
constexpr float kRoundness = 0.2f;

// Draws into a list of art vertices, mapping design coordinates through a scale. `pixels`, the
// screen pixels one unit of the output spans (0: not known), sets how finely curves are divided.
class Pen {
  public:
    Pen(std::vector<ArtVertex>& out, Vec2 scale, float pixels)
        : out_(out), scale_(scale), pixels_(pixels) {}

    void Triangles(const std::vector<Vec2>& tris, Color c, bool tinted) {
        for (Vec2 p : tris) out_.push_back({{p.x * scale_.x, p.y * scale_.y}, c, tinted});
    }
    void Poly(const std::vector<Vec2>& pts, Color c, bool tinted = true) {
        Triangles(TriangulatePolygon(pts), c, tinted);
    }
    void Rect(Vec2 mn, Vec2 mx, Color c, bool tinted = true) {
        Poly({mn, {mx.x, mn.y}, mx, {mn.x, mx.y}}, c, tinted);
    }
    // Corner radius in design units, measured after scaling so that corners stay round.
    void RoundRect(Vec2 mn, Vec2 mx, float r, Color c, bool tinted = true) {
        Poly(RoundRectOutline(mn, mx, r), c, tinted);
    }
    // `segments`: the most it takes, and what it takes when its size on screen is not known.
    void Ellipse(Vec2 centre, Vec2 radius, Color c, bool tinted = true, int segments = 40) {
        segments = Segments(radius, segments);
        std::vector<Vec2> pts;
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            pts.push_back({centre.x + radius.x * std::cos(a), centre.y + radius.y * std::sin(a)});
        }
        Poly(pts, c, tinted);
    }
    // An annulus (or part of one, from angle a0 to a1 in radians, counter-clockwise).
    void Arc(Vec2 centre, Vec2 outer, Vec2 inner, float a0, float a1, Color c, bool tinted = true,
             int segments = 48) {
        // A part of a turn takes its share of a whole turn's segments.
        const float share = std::fabs(a1 - a0) / (2 * kPi);
        if (pixels_ > 0)
            segments = std::clamp(
                static_cast<int>(std::ceil(static_cast<float>(Segments(outer, 1 << 20)) * share)),
                1, segments);
        std::vector<Vec2> tris;
        for (int i = 0; i < segments; ++i) {
            const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
            const float t1 =
                a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(segments);
            const Vec2 d0{std::cos(t0), std::sin(t0)}, d1{std::cos(t1), std::sin(t1)};
            const Vec2 o0{centre.x + outer.x * d0.x, centre.y + outer.y * d0.y};
            const Vec2 o1{centre.x + outer.x * d1.x, centre.y + outer.y * d1.y};
            const Vec2 i0{centre.x + inner.x * d0.x, centre.y + inner.y * d0.y};
            const Vec2 i1{centre.x + inner.x * d1.x, centre.y + inner.y * d1.y};
            tris.insert(tris.end(), {o0, o1, i1, o0, i1, i0});
        }
        Triangles(tris, c, tinted);
    }
    // A straight bar of width `w` from a to b.
    void Bar(Vec2 a, Vec2 b, float w, Color c, bool tinted = true) {
        const Vec2 d = b - a;
        const float len = Length(d);
        if (len <= 0) return;
        const Vec2 n{-d.y / len * w * 0.5f, d.x / len * w * 0.5f};
        Poly({a - n, b - n, b + n, a + n}, c, tinted);
    }
    // A wheel seen from above: a dark rounded block.
    void Wheel(Vec2 centre, Vec2 size) {
        RoundRect(centre - size * 0.5f, centre + size * 0.5f, std::min(size.x, size.y) * 0.3f,
                  kTyre, false);
    }

  private:
    // Segments for a whole turn of a curve of `radius` design units: enough that no chord falls
    // more than kRoundness pixels inside it, a multiple of four (a quarter turn is a whole number
    // of them), at least four and at most `most`.
    int Segments(Vec2 radius, int most) const {
        if (!(pixels_ > 0)) return most;
        const float r = std::max(std::fabs(radius.x * scale_.x), std::fabs(radius.y * scale_.y));
        return std::min(most, SegmentsForPixels(r * pixels_));
    }
    static int SegmentsForPixels(float r) {
        if (!(r > kRoundness)) return 4;
        // A chord over 2 pi / n of a turn falls r (1 - cos(pi / n)) inside the curve.
        const float n = std::ceil(kPi / std::acos(1 - kRoundness / r));
        if (!(n < 4096)) return 4096;
        return std::max(4, (static_cast<int>(n) + 3) / 4 * 4);
    }

    std::vector<Vec2> RoundRectOutline(Vec2 mn, Vec2 mx, float r) const {
        // Work in scaled units so that a stretched box keeps circular corners.
        const float sx = scale_.x != 0 ? scale_.x : 1, sy = scale_.y != 0 ? scale_.y : 1;
        const float w = (mx.x - mn.x) * std::fabs(sx), h = (mx.y - mn.y) * std::fabs(sy);
        float rs = std::min({r * std::min(std::fabs(sx), std::fabs(sy)), w * 0.5f, h * 0.5f});
        if (rs <= 0) return {mn, {mx.x, mn.y}, mx, {mn.x, mx.y}};
        // A corner too small on screen to tell from a square one (its point is within kRoundness
        // pixels of the arc) is drawn square.
        if (pixels_ > 0 && rs * pixels_ * (std::sqrt(2.0f) - 1) <= kRoundness)
            return {mn, {mx.x, mn.y}, mx, {mn.x, mx.y}};
        const float rx = rs / std::fabs(sx), ry = rs / std::fabs(sy);
        const int per_corner = pixels_ > 0 ? std::min(8, SegmentsForPixels(rs * pixels_) / 4) : 8;
        std::vector<Vec2> pts;
        const Vec2 centres[4] = {{mx.x - rx, mn.y + ry},
                                 {mx.x - rx, mx.y - ry},
                                 {mn.x + rx, mx.y - ry},
                                 {mn.x + rx, mn.y + ry}};
        for (int k = 0; k < 4; ++k) {
            const float start = -kPi / 2 + static_cast<float>(k) * kPi / 2;
            for (int i = 0; i <= per_corner; ++i) {
                const float a = start + (kPi / 2) * static_cast<float>(i) / per_corner;
                pts.push_back({centres[k].x + rx * std::cos(a), centres[k].y + ry * std::sin(a)});
            }
        }
        return pts;
    }

    std::vector<ArtVertex>& out_;
    Vec2 scale_;
    float pixels_;
};

// ---- vehicles (designed 1 unit long, facing +x, seen from above) ----------------------------

// 1: a compact hatchback.
void Car1(Pen& p, int layer) {
    if (layer == 0) {
        p.RoundRect({-0.42f, -0.21f}, {0.42f, 0.21f}, 0.1f, Shade(1));
        p.RoundRect({-0.22f, -0.165f}, {0.12f, 0.165f}, 0.05f, Shade(0.86f));
        p.Rect({0.1f, -0.245f}, {0.15f, -0.2f}, Shade(0.75f));
        p.Rect({0.1f, 0.2f}, {0.15f, 0.245f}, Shade(0.75f));
    } else if (layer == 1) {
        p.Poly({{0.13f, -0.165f}, {0.26f, -0.135f}, {0.26f, 0.135f}, {0.13f, 0.165f}}, kGlass,
               false);
        p.Poly({{-0.32f, -0.13f}, {-0.23f, -0.16f}, {-0.23f, 0.16f}, {-0.32f, 0.13f}}, kGlass,
               false);
    } else {
        for (float x : {-0.25f, 0.25f})
            for (float y : {-0.225f, 0.225f}) p.Wheel({x, y}, {0.15f, 0.06f});
        p.Ellipse({0.395f, -0.14f}, {0.02f, 0.04f}, kHeadlight, false, 12);
        p.Ellipse({0.395f, 0.14f}, {0.02f, 0.04f}, kHeadlight, false, 12);
        p.Rect({-0.42f, -0.18f}, {-0.4f, -0.1f}, kTaillight, false);
        p.Rect({-0.42f, 0.1f}, {-0.4f, 0.18f}, kTaillight, false);
    }
}

// 2: a low sports car with a wedge nose, a canopy and racing stripes.
void Car2(Pen& p, int layer) {
    if (layer == 0) {
        p.Poly({{-0.47f, -0.2f},
                {-0.1f, -0.23f},
                {0.25f, -0.2f},
                {0.46f, -0.1f},
                {0.5f, 0},
                {0.46f, 0.1f},
                {0.25f, 0.2f},
                {-0.1f, 0.23f},
                {-0.47f, 0.2f}},
               Shade(1));
        p.Rect({-0.5f, -0.22f}, {-0.42f, 0.22f}, Shade(0.7f));
    } else if (layer == 1) {
        p.Poly({{0.2f, -0.12f},
                {0.02f, -0.15f},
                {-0.18f, -0.12f},
                {-0.21f, 0},
                {-0.18f, 0.12f},
                {0.02f, 0.15f},
                {0.2f, 0.12f},
                {0.26f, 0}},
               kGlass, false);
    } else {
        for (float x : {-0.29f, 0.29f})
            for (float y : {-0.225f, 0.225f}) p.Wheel({x, y}, {0.17f, 0.065f});
        p.Rect({-0.42f, -0.075f}, {0.46f, -0.035f}, kStripe, false);
        p.Rect({-0.42f, 0.035f}, {0.46f, 0.075f}, kStripe, false);
    }
}

// 3: a pickup truck: a cab in front, an open bed behind.
void Car3(Pen& p, int layer) {
    if (layer == 0) {
        p.RoundRect({-0.5f, -0.24f}, {0.5f, 0.24f}, 0.05f, Shade(1));
        p.Rect({-0.46f, -0.19f}, {-0.05f, 0.19f}, Shade(0.55f));
        p.Rect({0.06f, -0.2f}, {0.3f, 0.2f}, Shade(0.88f));
    } else if (layer == 1) {
        p.Poly({{0.3f, -0.2f}, {0.39f, -0.17f}, {0.39f, 0.17f}, {0.3f, 0.2f}}, kGlass, false);
        p.Rect({0.015f, -0.17f}, {0.055f, 0.17f}, kGlass, false);
    } else {
        for (float x : {-0.3f, 0.3f})
            for (float y : {-0.245f, 0.245f}) p.Wheel({x, y}, {0.17f, 0.07f});
        for (float x : {-0.36f, -0.25f, -0.14f})
            p.Rect({x, -0.19f}, {x + 0.025f, 0.19f}, kFrame, false);
        p.Rect({0.485f, -0.2f}, {0.5f, 0.2f}, kFrame, false);
        p.Rect({0.47f, -0.22f}, {0.5f, -0.15f}, kHeadlight, false);
        p.Rect({0.47f, 0.15f}, {0.5f, 0.22f}, kHeadlight, false);
    }
}

// 4: a dune buggy: a small open tub, a roll cage and big exposed wheels.
void Car4(Pen& p, int layer) {
    if (layer == 0) {
        p.Rect({-0.46f, -0.11f}, {-0.38f, 0.11f}, Shade(0.7f));
        p.Poly({{-0.4f, -0.14f},
                {0.18f, -0.14f},
                {0.4f, -0.08f},
                {0.4f, 0.08f},
                {0.18f, 0.14f},
                {-0.4f, 0.14f}},
               Shade(1));
        p.Rect({0.36f, -0.17f}, {0.44f, 0.17f}, Shade(0.7f));
    } else if (layer == 1) {
        const Vec2 a{-0.24f, -0.12f}, b{0.08f, -0.12f}, c{0.08f, 0.12f}, d{-0.24f, 0.12f};
        p.Bar(a, b, 0.03f, kFrame, false);
        p.Bar(b, c, 0.03f, kFrame, false);
        p.Bar(c, d, 0.03f, kFrame, false);
        p.Bar(d, a, 0.03f, kFrame, false);
        p.Bar(a, c, 0.025f, kFrame, false);
        p.Ellipse({-0.07f, 0}, {0.055f, 0.055f}, kStripe, false, 16);
    } else {
        for (float x : {-0.28f, 0.26f}) {
            p.Bar({x, -0.14f}, {x, 0.14f}, 0.025f, kHub, false);
            for (float y : {-0.2f, 0.2f}) p.Wheel({x, y}, {0.22f, 0.1f});
        }
    }
}

// 5: a formula racer: a narrow nose, side pods, front and rear wings, open wheels.
void Car5(Pen& p, int layer) {
    if (layer == 0) {
        p.RoundRect({-0.3f, -0.16f}, {0.04f, 0.16f}, 0.05f, Shade(0.85f));
        p.Poly({{0.47f, -0.03f},
                {0.47f, 0.03f},
                {0.2f, 0.06f},
                {0.0f, 0.1f},
                {-0.3f, 0.1f},
                {-0.4f, 0.06f},
                {-0.4f, -0.06f},
                {-0.3f, -0.1f},
                {0.0f, -0.1f},
                {0.2f, -0.06f}},
               Shade(1));
        p.Rect({0.4f, -0.22f}, {0.49f, 0.22f}, Shade(0.75f));
        p.Rect({-0.5f, -0.2f}, {-0.41f, 0.2f}, Shade(0.75f));
    } else if (layer == 1) {
        p.Ellipse({-0.03f, 0}, {0.08f, 0.055f}, kGlass, false, 20);
        p.Ellipse({-0.04f, 0}, {0.04f, 0.04f}, {0.98f, 0.82f, 0.1f, 1}, false, 16);
    } else {
        for (float y : {-0.175f, 0.175f}) p.Wheel({0.29f, y}, {0.14f, 0.08f});
        for (float y : {-0.19f, 0.19f}) p.Wheel({-0.31f, y}, {0.17f, 0.1f});
        p.Rect({0.1f, -0.012f}, {0.45f, 0.012f}, kStripe, false);
    }
}

using CarDesign = void (*)(Pen&, int);
constexpr CarDesign kCars[kArtVehicleCount] = {Car1, Car2, Car3, Car4, Car5};

// ---- symbols (designed in a unit box) -------------------------------------------------------

void Medal(Pen& p) {
    p.Poly({{-0.3f, 0.5f}, {-0.1f, 0.5f}, {0.08f, 0.1f}, {-0.12f, 0.1f}}, {0.8f, 0.15f, 0.2f, 1},
           false);
    p.Poly({{0.1f, 0.5f}, {0.3f, 0.5f}, {0.12f, 0.1f}, {-0.08f, 0.1f}}, {0.15f, 0.3f, 0.75f, 1},
           false);
    p.Ellipse({0, -0.14f}, {0.36f, 0.36f}, Shade(0.78f));
    p.Ellipse({0, -0.14f}, {0.3f, 0.3f}, Shade(1));
    // A five-pointed star stamped in the middle.
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? 0.17f : 0.07f;
        star.push_back({r * std::cos(a), -0.14f + r * std::sin(a)});
    }
    p.Poly(star, Shade(0.8f));
}

void Padlock(Pen& p) {
    p.Arc({0, 0.1f}, {0.26f, 0.26f}, {0.16f, 0.16f}, 0, kPi, Shade(0.72f), true, 20);
    p.Rect({-0.26f, 0.0f}, {-0.16f, 0.1f}, Shade(0.72f));
    p.Rect({0.16f, 0.0f}, {0.26f, 0.1f}, Shade(0.72f));
    p.RoundRect({-0.34f, -0.46f}, {0.34f, 0.06f}, 0.07f, Shade(1));
    p.Ellipse({0, -0.16f}, {0.07f, 0.07f}, {0.12f, 0.12f, 0.14f, 1}, false, 16);
    p.Poly({{-0.035f, -0.18f}, {0.035f, -0.18f}, {0.05f, -0.34f}, {-0.05f, -0.34f}},
           {0.12f, 0.12f, 0.14f, 1}, false);
}

void Arrow(Pen& p) {
    p.Poly({{-0.45f, -0.12f},
            {0.05f, -0.12f},
            {0.05f, -0.36f},
            {0.46f, 0},
            {0.05f, 0.36f},
            {0.05f, 0.12f},
            {-0.45f, 0.12f}},
           Shade(1));
}

void Check(Pen& p) {
    p.Poly({{-0.42f, 0.02f},
            {-0.3f, 0.14f},
            {-0.1f, -0.06f},
            {0.3f, 0.38f},
            {0.42f, 0.26f},
            {-0.1f, -0.32f}},
           Shade(1));
}

void Flag(Pen& p) {
    p.Rect({-0.46f, -0.5f}, {-0.39f, 0.46f}, {0.5f, 0.5f, 0.54f, 1}, false);
    const int cols = 5, rows = 4;
    const float x0 = -0.39f, x1 = 0.46f, y0 = -0.02f, y1 = 0.46f;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const float ax = x0 + (x1 - x0) * static_cast<float>(c) / cols;
            const float bx = x0 + (x1 - x0) * static_cast<float>(c + 1) / cols;
            const float ay = y0 + (y1 - y0) * static_cast<float>(r) / rows;
            const float by = y0 + (y1 - y0) * static_cast<float>(r + 1) / rows;
            const bool dark = (c + r) % 2 == 0;
            p.Rect({ax, ay}, {bx, by}, dark ? Color{0.08f, 0.08f, 0.08f, 1} : Color{1, 1, 1, 1},
                   false);
        }
    }
}

// ---- the table of names ---------------------------------------------------------------------

struct ShapeEntry {
    std::string name;
    std::function<void(Vec2 size, float pixels, std::vector<ArtVertex>& out)> build;
};

// A design in a unit box, stretched to the size.
ShapeEntry Designed(std::string name, std::function<void(Pen&)> design) {
    return {std::move(name), [design](Vec2 size, float pixels, std::vector<ArtVertex>& out) {
                Pen p(out, size, pixels);
                design(p);
            }};
}

// A shape drawn at the box's own size (corner radii as a fraction of the shorter side).
ShapeEntry Sized(std::string name, std::function<void(Pen&, Vec2 half)> design) {
    return {std::move(name), [design](Vec2 size, float pixels, std::vector<ArtVertex>& out) {
                Pen p(out, {1, 1}, pixels);
                design(p, size * 0.5f);
            }};
}

std::vector<ShapeEntry> MakeShapes() {
    std::vector<ShapeEntry> s;
    s.push_back(Sized("rect", [](Pen& p, Vec2 h) { p.Rect(-h, h, Shade(1)); }));
    s.push_back(Sized("rounded", [](Pen& p, Vec2 h) {
        p.RoundRect(-h, h, std::min(h.x, h.y) * 0.5f, Shade(1));
    }));
    s.push_back(Sized("panel", [](Pen& p, Vec2 h) {
        const float r = std::min(h.x, h.y) * 0.12f;
        p.RoundRect(-h, h, r, Shade(0.82f));
        const float border = std::min(h.x, h.y) * 0.025f;
        p.RoundRect(-h + Vec2{border, border}, h - Vec2{border, border}, r - border, Shade(1));
    }));
    s.push_back(Sized("button", [](Pen& p, Vec2 h) {
        // A flat face over a slightly darker lip along the bottom edge.
        const float r = std::min(h.x, h.y) * 0.4f;
        const float lip = std::min(h.x, h.y) * 0.1f;
        p.RoundRect(-h, h, r, Shade(0.78f));
        p.RoundRect({-h.x, -h.y + lip}, h, r, Shade(1));
    }));
    s.push_back(Sized("circle", [](Pen& p, Vec2 h) { p.Ellipse({0, 0}, h, Shade(1), true, 48); }));
    s.push_back(Sized("ring", [](Pen& p, Vec2 h) {
        p.Arc({0, 0}, h, h * 0.78f, 0, 2 * kPi, Shade(1), true, 64);
    }));
    // The candidate points of a race: the ring, or the disc, over a dark band a little wider on
    // both sides, so that a white ring reads on asphalt, kerb, sand and white border alike.
    s.push_back(Sized("ring_outlined", [](Pen& p, Vec2 h) {
        p.Arc({0, 0}, h, h * 0.66f, 0, 2 * kPi, kOutline, false, 64);
        p.Arc({0, 0}, h * 0.9f, h * 0.74f, 0, 2 * kPi, Shade(1), true, 64);
    }));
    s.push_back(Sized("circle_outlined", [](Pen& p, Vec2 h) {
        p.Ellipse({0, 0}, h, kOutline, false, 48);
        p.Ellipse({0, 0}, h * 0.88f, Shade(1), true, 48);
    }));
    s.push_back(Sized("dot", [](Pen& p, Vec2 h) { p.Ellipse({0, 0}, h, Shade(1), true, 16); }));
    s.push_back(Designed("medal", Medal));
    s.push_back(Designed("padlock", Padlock));
    s.push_back(Designed("arrow", Arrow));
    s.push_back(Designed("check", Check));
    s.push_back(Designed("flag", Flag));
    for (int n = 1; n <= kArtVehicleCount; ++n) {
        const CarDesign car = kCars[n - 1];
        const std::string base = "car" + std::to_string(n);
        s.push_back(Designed(base, [car](Pen& p) { car(p, 0); }));
        s.push_back(Designed(base + "_detail1", [car](Pen& p) { car(p, 1); }));
        s.push_back(Designed(base + "_detail2", [car](Pen& p) { car(p, 2); }));
        // All three layers in one sprite: the body takes the tint, the details keep their colours.
        s.push_back(Designed(base + "_full", [car](Pen& p) {
            car(p, 0);
            car(p, 1);
            car(p, 2);
        }));
    }
    return s;
}

const std::vector<ShapeEntry>& Shapes() {
    // Built once and never changed: a constant table, not state.
    static const std::vector<ShapeEntry> shapes = MakeShapes();
    return shapes;
}

const ShapeEntry* FindShape(std::string_view name) {
    for (const ShapeEntry& e : Shapes())
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

bool BuildArt(std::string_view name, Vec2 size, std::vector<ArtVertex>& out, float pixels) {
    const ShapeEntry* e = FindShape(name);
    if (!e) return false;
    e->build(size, pixels, out);
    return true;
}

bool HasArt(std::string_view name) { return FindShape(name) != nullptr; }

std::vector<std::string> ArtNames() {
    std::vector<std::string> names;
    for (const ShapeEntry& e : Shapes()) names.push_back(e.name);
    return names;
}

std::vector<Vec2> TriangulatePolygon(const std::vector<Vec2>& polygon) {
    // The track tool's and the triggers' ear clipping, flattened to three points a triangle.
    // Points on the straight line between their neighbours (a track's straights come with a
    // point every two thirds of a unit) are dropped first: each would add a thin triangle inside
    // and an edge, with its fringe, along the side.
    std::vector<Vec2> corners;
    corners.reserve(polygon.size());
    Vec2 mn{0, 0}, mx{0, 0};
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 p = polygon[i];
        mn = i == 0 ? p : Vec2{std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = i == 0 ? p : Vec2{std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // A millionth of the polygon's size: far below a pixel, far above rounding.
    const float tolerance = std::max(mx.x - mn.x, mx.y - mn.y) * 1e-6f;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = corners.empty() ? polygon[(i + n - 1) % n] : corners.back();
        const Vec2 b = polygon[i], c = polygon[(i + 1) % n];
        const Vec2 ac = c - a;
        const float len = Length(ac);
        const bool straight = n > 3 && len > 0 && Dot(b - a, ac) > 0 && Dot(c - b, ac) > 0 &&
                              std::fabs(Cross(ac, b - a)) <= tolerance * len;
        if (!straight) corners.push_back(b);
    }
    std::vector<Vec2> out;
    for (const auto& t : Triangulate(corners)) out.insert(out.end(), t.begin(), t.end());
    return out;
}

std::vector<Vec2> CheckerTriangles(Vec2 min, Vec2 max, float cell, bool odd) {
    std::vector<Vec2> out;
    if (!(cell > 0) || max.x <= min.x || max.y <= min.y) return out;
    const int cols = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / cell - 1e-4f)));
    const int rows = std::max(1, static_cast<int>(std::ceil((max.y - min.y) / cell - 1e-4f)));
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (((c + r) % 2 == 1) != odd) continue;
            const float ax = min.x + static_cast<float>(c) * cell;
            const float ay = min.y + static_cast<float>(r) * cell;
            const float bx = std::min(max.x, ax + cell), by = std::min(max.y, ay + cell);
            out.insert(out.end(), {{ax, ay}, {bx, ay}, {bx, by}, {ax, ay}, {bx, by}, {ax, by}});
        }
    }
    return out;
}

std::vector<Vec2> DotGridTriangles(Vec2 min, Vec2 max, float step, float radius, int segments) {
    std::vector<Vec2> out;
    if (!(step > 0) || !(radius > 0) || segments < 3) return out;
    const int x0 = static_cast<int>(std::ceil(min.x / step)),
              x1 = static_cast<int>(std::floor(max.x / step));
    const int y0 = static_cast<int>(std::ceil(min.y / step)),
              y1 = static_cast<int>(std::floor(max.y / step));
    if (x1 < x0 || y1 < y0) return out;
    if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) > 1000000) return out;  // runaway grid
    // Each dot is its polygon fanned from its first corner: segments - 2 triangles (a fan from
    // the centre would take two more, and the grid's dots are most of a track's triangles).
    std::vector<Vec2> rim(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        rim[static_cast<size_t>(i)] = {radius * std::cos(a), radius * std::sin(a)};
    }
    out.reserve(static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1) *
                static_cast<size_t>(segments - 2) * 3);
    for (int gx = x0; gx <= x1; ++gx) {
        for (int gy = y0; gy <= y1; ++gy) {
            const Vec2 c{static_cast<float>(gx) * step, static_cast<float>(gy) * step};
            const Vec2 first{c.x + rim[0].x, c.y + rim[0].y};
            for (int i = 1; i + 1 < segments; ++i)
                out.insert(out.end(), {first,
                                       {c.x + rim[static_cast<size_t>(i)].x,
                                        c.y + rim[static_cast<size_t>(i)].y},
                                       {c.x + rim[static_cast<size_t>(i + 1)].x,
                                        c.y + rim[static_cast<size_t>(i + 1)].y}});
        }
    }
    return out;
}

}  // namespace gr
