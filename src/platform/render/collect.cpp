#include "platform/render/collect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/device/device.hpp"
#include "platform/render/art.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

constexpr float kPi = 3.14159265f;

// Colours of the controls' own parts.
constexpr Color kFieldFace{0.98f, 0.98f, 0.99f, 1};
constexpr Color kFieldText{0.13f, 0.14f, 0.17f, 1};
constexpr Color kPlaceholder{0.55f, 0.57f, 0.62f, 1};
constexpr Color kAccent{0.16f, 0.55f, 0.95f, 1};
constexpr Color kTrack{0.72f, 0.74f, 0.78f, 1};
constexpr Color kCheck{0.15f, 0.68f, 0.32f, 1};
constexpr Color kRowSelected{0.84f, 0.91f, 1.0f, 1};
constexpr Color kSeparator{0.85f, 0.86f, 0.88f, 1};

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// Where a UI object's local points land on the screen.
struct UiSpace {
    const GameObject* object = nullptr;
    const Camera* camera = nullptr;  // world canvases
    float canvas_scale = 1;          // screen canvases: pixels per canvas unit
    bool world = false;
    bool stretch = false;
    Vec2 pivot;

    Vec2 ToScreen(Vec2 local) const {
        if (!world) {
            if (stretch)
                return {(local.x + kCanvasWidth * pivot.x) * canvas_scale,
                        (local.y + kCanvasHeight * pivot.y) * canvas_scale};
            const Vec3 p = object->TransformPoint({local.x, local.y, 0});
            return {p.x * canvas_scale, p.y * canvas_scale};
        }
        const Vec3 w = object->TransformPoint({local.x, local.y, 0});
        const Vec3 s = camera->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // Screen pixels per local unit (for font sizes).
    float PixelsPerUnit() const {
        const float scale = std::fabs(object->lossyScale().y);
        if (!world) return (stretch ? 1.0f : scale) * canvas_scale;
        return scale * camera->pixelHeight() / (2.0f * camera->orthographicSize);
    }
};

// ---- clipping, for fill amounts --------------------------------------------------------------

struct ClipVertex {
    Vec2 pos;
    Color color;
};

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    return {a.pos + (b.pos - a.pos) * t,
            {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
             a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t}};
}

// Keeps the part of a convex polygon where Dot(n, p) <= d.
std::vector<ClipVertex> ClipHalfPlane(const std::vector<ClipVertex>& poly, Vec2 n, float d) {
    std::vector<ClipVertex> out;
    const size_t count = poly.size();
    for (size_t i = 0; i < count; ++i) {
        const ClipVertex& a = poly[i];
        const ClipVertex& b = poly[(i + 1) % count];
        const float da = Dot(n, a.pos) - d, db = Dot(n, b.pos) - d;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(Lerp(a, b, da / (da - db)));
    }
    return out;
}

// A fill: the part of the rectangle that stays, as a list of convex regions, each an
// intersection of half-planes (normal, offset) in the rectangle's local frame.
using HalfPlanes = std::vector<std::pair<Vec2, float>>;

std::vector<HalfPlanes> FillRegions(Image::FillMethod method, float amount, Vec2 mn, Vec2 mx) {
    amount = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    switch (method) {
        case Image::FillMethod::None:
            return {{}};
        case Image::FillMethod::Horizontal:
            return {{{{1, 0}, mn.x + (mx.x - mn.x) * amount}}};
        case Image::FillMethod::Vertical:
            return {{{{0, 1}, mn.y + (mx.y - mn.y) * amount}}};
        case Image::FillMethod::Radial360: {
            // Clockwise from the top, about the rectangle's centre, in wedges of at most 90
            // degrees (each convex).
            const Vec2 c = (mn + mx) * 0.5f;
            const float end = amount * 2 * kPi;
            std::vector<HalfPlanes> regions;
            for (float a0 = 0; a0 < end - 1e-6f; a0 += kPi / 2) {
                const float a1 = std::min(end, a0 + kPi / 2);
                const Vec2 d0{std::sin(a0), std::cos(a0)}, d1{std::sin(a1), std::cos(a1)};
                // Clockwise of d0: Cross(d0, p - c) <= 0; counter-clockwise of d1: Cross(d1, p - c)
                // >= 0.
                const Vec2 n0{-d0.y, d0.x};  // Cross(d0, q) = Dot(n0, q)
                const Vec2 n1{d1.y, -d1.x};  // -Cross(d1, q) = Dot(n1, q)
                regions.push_back({{n0, Dot(n0, c)}, {n1, Dot(n1, c)}});
            }
            return regions;
        }
    }
    return {{}};
}

// ---- the collector ---------------------------------------------------------------------------

class Collector {
  public:
    Collector(Device& device, DrawList& out) : device_(device), out_(out) {}

    void Run() {
        Camera* cam = device_.mainCamera();
        camera_ = cam;
        out_.Reset(device_.screenWidth(), device_.screenHeight(),
                   cam ? cam->backgroundColor : kNoCameraClear);
        Scene* scene = device_.activeScene();
        if (!scene) return;

        struct Item {
            float depth;
            int sorting;
            size_t order;
            Component* component;
        };
        std::vector<Item> world, screen;
        const auto walk = scene->WalkOrder();
        for (size_t i = 0; i < walk->size(); ++i) {
            Component* c = (*walk)[i];
            if (c->destroyed() || !c->IsActiveAndEnabled()) continue;
            const float z = c->gameObject().position().z;
            if (auto* m = dynamic_cast<MeshRenderer2D*>(c)) {
                world.push_back({z, m->sortingOrder, i, c});
            } else if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
                world.push_back({z, s->sortingOrder, i, c});
            } else if (auto* l = dynamic_cast<LineRenderer*>(c)) {
                world.push_back({LineDepth(*l), l->sortingOrder, i, c});
            } else if (auto* cv = dynamic_cast<Canvas*>(c)) {
                if (cv->mode == Canvas::Mode::World)
                    world.push_back({z, cv->sortingOrder, i, c});
                else
                    screen.push_back({0, cv->sortingOrder, i, c});
            }
        }
        std::stable_sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            if (a.sorting != b.sorting) return a.sorting < b.sorting;
            return a.order < b.order;
        });
        std::stable_sort(screen.begin(), screen.end(), [](const Item& a, const Item& b) {
            if (a.sorting != b.sorting) return a.sorting < b.sorting;
            return a.order < b.order;
        });
        if (camera_) {
            for (const Item& it : world) {
                if (auto* m = dynamic_cast<MeshRenderer2D*>(it.component))
                    DrawMesh(*m);
                else if (auto* s = dynamic_cast<SpriteRenderer*>(it.component))
                    DrawSprite(*s);
                else if (auto* l = dynamic_cast<LineRenderer*>(it.component))
                    DrawLine(*l);
                else
                    DrawCanvas(it.component->gameObject(), true);
            }
        }
        for (const Item& it : screen) DrawCanvas(it.component->gameObject(), false);
        for (auto [d, in_world] : open_dropdowns_) DrawDropdownList(*d, in_world);
    }

  private:
    static float LineDepth(const LineRenderer& l) {
        if (l.positions.empty()) return l.gameObject().position().z;
        float z = 0;
        for (const Vec3& p : l.positions) z += p.z;
        return z / static_cast<float>(l.positions.size());
    }

    Vec2 WorldToScreen(Vec3 w) const {
        const Vec3 s = camera_->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    float PixelsPerWorldUnit() const {
        return camera_->pixelHeight() / (2.0f * camera_->orthographicSize);
    }

    // ---- world items ----

    void DrawMesh(const MeshRenderer2D& m) {
        if (m.color.a <= 0) return;
        const GameObject& o = m.gameObject();
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
            Vec2 p[3];
            for (size_t k = 0; k < 3; ++k)
                p[k] = WorldToScreen(
                    o.TransformPoint({m.triangles[i + k].x, m.triangles[i + k].y, 0}));
            out_.AddTriangle(p[0], p[1], p[2], m.color);
        }
    }

    void DrawSprite(const SpriteRenderer& s) {
        if (s.color.a <= 0 || s.sprite.empty()) return;
        art_.clear();
        if (!BuildArt(s.sprite, {1, 1}, art_)) return;
        const GameObject& o = s.gameObject();
        for (size_t i = 0; i + 2 < art_.size(); i += 3) {
            DrawVertex v[3];
            for (size_t k = 0; k < 3; ++k) {
                const ArtVertex& a = art_[i + k];
                const float x = s.flipX ? -a.pos.x : a.pos.x;
                v[k] = {WorldToScreen(o.TransformPoint({x, a.pos.y, 0})), TintedColor(a, s.color)};
            }
            out_.AddTriangle(v[0], v[1], v[2]);
        }
    }

    void DrawLine(const LineRenderer& l) {
        // Screen points, with repeated points dropped.
        std::vector<Vec2> pts;
        std::vector<float> along;  // distance from the start
        float total = 0;
        for (const Vec3& w : l.positions) {
            const Vec2 p = WorldToScreen(w);
            if (!pts.empty()) {
                const float d = Length(p - pts.back());
                if (d < 1e-3f) continue;
                total += d;
            }
            pts.push_back(p);
            along.push_back(total);
        }
        if (pts.size() < 2) return;
        const float ppu = PixelsPerWorldUnit();
        const size_t n = pts.size();
        std::vector<Vec2> left(n), right(n);
        std::vector<Color> colors(n);
        for (size_t i = 0; i < n; ++i) {
            const float t = total > 0 ? along[i] / total : 0;
            const float half = 0.5f * ppu * (l.startWidth + (l.endWidth - l.startWidth) * t);
            colors[i] = {l.startColor.r + (l.endColor.r - l.startColor.r) * t,
                         l.startColor.g + (l.endColor.g - l.startColor.g) * t,
                         l.startColor.b + (l.endColor.b - l.startColor.b) * t,
                         l.startColor.a + (l.endColor.a - l.startColor.a) * t};
            auto normal = [&](size_t a, size_t b) {
                const Vec2 d = pts[b] - pts[a];
                const float len = Length(d);
                return Vec2{-d.y / len, d.x / len};
            };
            Vec2 offset;
            if (i == 0) {
                offset = normal(0, 1) * half;
            } else if (i == n - 1) {
                offset = normal(n - 2, n - 1) * half;
            } else {
                const Vec2 n0 = normal(i - 1, i), n1 = normal(i, i + 1);
                Vec2 m = n0 + n1;
                const float ml = Length(m);
                if (ml < 1e-4f) {
                    m = n0;  // a full turn back: no sensible miter
                } else {
                    m = m / ml;
                }
                const float cosine = std::max(Dot(m, n0), 0.34f);  // miter at most ~3x the width
                offset = m * (half / cosine);
            }
            left[i] = pts[i] + offset;
            right[i] = pts[i] - offset;
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            out_.AddTriangle({left[i], colors[i]}, {right[i], colors[i]},
                             {right[i + 1], colors[i + 1]});
            out_.AddTriangle({left[i], colors[i]}, {right[i + 1], colors[i + 1]},
                             {left[i + 1], colors[i + 1]});
        }
    }

    // ---- canvases ----

    void DrawCanvas(const GameObject& root, bool world) {
        if (world && !camera_) return;
        DrawUiObject(root, root, world);
    }

    void DrawUiObject(const GameObject& o, const GameObject& root, bool world) {
        if (!o.activeInHierarchy()) return;
        if (&o != &root && o.GetComponent<Canvas>()) return;  // a canvas of its own
        for (const auto& c : o.components()) {
            if (c->destroyed() || !c->enabled()) continue;
            Component* comp = c.get();
            if (auto* img = dynamic_cast<Image*>(comp))
                DrawImage(*img, world);
            else if (auto* txt = dynamic_cast<Text*>(comp))
                DrawTextGraphic(*txt, world);
            else if (auto* tg = dynamic_cast<Toggle*>(comp))
                DrawToggle(*tg, world);
            else if (auto* sl = dynamic_cast<Slider*>(comp))
                DrawSlider(*sl, world);
            else if (auto* dd = dynamic_cast<Dropdown*>(comp))
                DrawDropdown(*dd, world);
            else if (auto* in = dynamic_cast<InputField*>(comp))
                DrawInputField(*in, world);
        }
        for (const auto& child : o.children()) DrawUiObject(*child, root, world);
    }

    bool SpaceOf(const GameObject& o, bool world, UiSpace& space, Vec2& mn, Vec2& mx) const {
        auto* rect = o.GetComponent<RectUI>();
        if (!rect) return false;
        space.object = &o;
        space.camera = camera_;
        space.canvas_scale = device_.ui().canvasScale;
        space.world = world;
        space.stretch = rect->stretch;
        space.pivot = rect->pivot;
        rect->LocalRect(mn, mx);
        return true;
    }

    // Paints a shape of the art library into a local rectangle, tinted, with a fill.
    void PaintShape(const UiSpace& space, std::string_view sprite, Vec2 mn, Vec2 mx, Color tint,
                    Image::FillMethod fill = Image::FillMethod::None, float amount = 1) {
        if (tint.a <= 0) return;
        if (fill != Image::FillMethod::None && !(amount > 0)) return;
        const Vec2 size = mx - mn;
        if (size.x <= 0 || size.y <= 0) return;
        art_.clear();
        if (!BuildArt(sprite, size, art_)) BuildArt("rect", size, art_);
        const Vec2 centre = (mn + mx) * 0.5f;
        const bool clipped = fill != Image::FillMethod::None && amount < 1;
        const std::vector<HalfPlanes> regions =
            clipped ? FillRegions(fill, amount, mn, mx) : std::vector<HalfPlanes>{};
        for (size_t i = 0; i + 2 < art_.size(); i += 3) {
            std::vector<ClipVertex> tri(3);
            for (size_t k = 0; k < 3; ++k)
                tri[k] = {art_[i + k].pos + centre, TintedColor(art_[i + k], tint)};
            if (!clipped) {
                EmitPolygon(space, tri);
                continue;
            }
            for (const HalfPlanes& region : regions) {
                std::vector<ClipVertex> poly = tri;
                for (const auto& [n, d] : region) {
                    poly = ClipHalfPlane(poly, n, d);
                    if (poly.size() < 3) break;
                }
                EmitPolygon(space, poly);
            }
        }
    }

    void EmitPolygon(const UiSpace& space, const std::vector<ClipVertex>& poly) {
        if (poly.size() < 3) return;
        const DrawVertex first{space.ToScreen(poly[0].pos), poly[0].color};
        for (size_t k = 1; k + 1 < poly.size(); ++k)
            out_.AddTriangle(first, {space.ToScreen(poly[k].pos), poly[k].color},
                             {space.ToScreen(poly[k + 1].pos), poly[k + 1].color});
    }

    void EmitText(const UiSpace& space, const std::string& text, Vec2 mn, Vec2 mx, float font_size,
                  Color color, TextAlign align, bool bold) {
        if (text.empty() || color.a <= 0) return;
        const Vec2 corners[4] = {space.ToScreen(mn), space.ToScreen({mx.x, mn.y}),
                                 space.ToScreen(mx), space.ToScreen({mn.x, mx.y})};
        DrawText t;
        t.min = t.max = corners[0];
        for (const Vec2& c : corners) {
            t.min = {std::min(t.min.x, c.x), std::min(t.min.y, c.y)};
            t.max = {std::max(t.max.x, c.x), std::max(t.max.y, c.y)};
        }
        t.text = text;
        t.size = font_size * space.PixelsPerUnit();
        if (t.size < 1) return;
        t.color = color;
        t.align = align;
        t.bold = bold;
        // Light text gets a soft shadow so that it reads on light and busy backgrounds too.
        const float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
        if (luminance > 0.75f) {
            DrawText shadow = t;
            const float off = std::max(1.0f, t.size * 0.05f);
            shadow.min += Vec2{off, -off};
            shadow.max += Vec2{off, -off};
            shadow.color = {0, 0, 0, 0.45f * color.a};
            out_.AddText(std::move(shadow));
        }
        out_.AddText(std::move(t));
    }

    void DrawImage(const Image& img, bool world) {
        UiSpace space;
        Vec2 mn, mx;
        if (!SpaceOf(img.gameObject(), world, space, mn, mx)) return;
        std::string_view sprite = img.sprite;
        // A plain rectangle on a button is drawn as the rounded button face.
        if (sprite == "rect" && !space.stretch) {
            if (auto* b = img.gameObject().GetComponent<Button>(); b && b->enabled())
                sprite = "button";
        }
        PaintShape(space, sprite, mn, mx, img.color, img.fillMethod, img.fillAmount);
    }

    void DrawTextGraphic(const Text& t, bool world) {
        UiSpace space;
        Vec2 mn, mx;
        if (!SpaceOf(t.gameObject(), world, space, mn, mx)) return;
        const TextAlign align = t.align == Text::Align::Left    ? TextAlign::Left
                                : t.align == Text::Align::Right ? TextAlign::Right
                                                                : TextAlign::Center;
        EmitText(space, t.text, mn, mx, t.fontSize, t.color, align, t.bold);
    }

    static float Dim(const Selectable& s) { return s.interactable ? 1.0f : 0.5f; }

    void DrawToggle(const Toggle& tg, bool world) {
        UiSpace space;
        Vec2 mn, mx;
        if (!SpaceOf(tg.gameObject(), world, space, mn, mx)) return;
        // A check box at the left end of the control; its label is a child text.
        const float side = std::min(mx.x - mn.x, mx.y - mn.y);
        const float cy = (mn.y + mx.y) * 0.5f;
        const Vec2 bmn{mn.x, cy - side * 0.5f}, bmx{mn.x + side, cy + side * 0.5f};
        const float a = Dim(tg);
        PaintShape(space, "panel", bmn, bmx, WithAlpha(kFieldFace, a));
        if (tg.isOn()) {
            const float inset = side * 0.16f;
            PaintShape(space, "check", bmn + Vec2{inset, inset}, bmx - Vec2{inset, inset},
                       WithAlpha(kCheck, a));
        }
    }

    void DrawSlider(const Slider& sl, bool world) {
        UiSpace space;
        Vec2 mn, mx;
        if (!SpaceOf(sl.gameObject(), world, space, mn, mx)) return;
        const float h = mx.y - mn.y, w = mx.x - mn.x;
        if (w <= 0 || h <= 0) return;
        const float span = sl.maxValue - sl.minValue;
        const float t =
            span != 0 ? std::clamp((sl.value() - sl.minValue) / span, 0.0f, 1.0f) : 0.0f;
        const float cy = (mn.y + mx.y) * 0.5f, bar = h * 0.28f;
        const float a = Dim(sl);
        PaintShape(space, "rounded", {mn.x, cy - bar * 0.5f}, {mx.x, cy + bar * 0.5f},
                   WithAlpha(kTrack, a));
        const float kx = mn.x + w * t;
        if (kx - mn.x > bar)
            PaintShape(space, "rounded", {mn.x, cy - bar * 0.5f}, {kx, cy + bar * 0.5f},
                       WithAlpha(kAccent, a));
        const float r = std::min(h * 0.45f, w * 0.5f);
        PaintShape(space, "circle", {kx - r, cy - r}, {kx + r, cy + r}, WithAlpha(kTrack, a));
        const float ri = r * 0.82f;
        PaintShape(space, "circle", {kx - ri, cy - ri}, {kx + ri, cy + ri},
                   WithAlpha(kFieldFace, a));
    }

    void DrawFieldBox(const UiSpace& space, const GameObject& o, Vec2 mn, Vec2 mx, float a) {
        // Scenes may give the control an image of their own; otherwise it gets a white box.
        if (auto* img = o.GetComponent<Image>(); img && img->enabled()) return;
        PaintShape(space, "panel", mn, mx, WithAlpha(kFieldFace, a));
    }

    void DrawDropdown(Dropdown& dd, bool world) {
        UiSpace space;
        Vec2 mn, mx;
        if (!SpaceOf(dd.gameObject(), world, space, mn, mx)) return;
        const float h = mx.y - mn.y;
        const float a = Dim(dd);
        DrawFieldBox(space, dd.gameObject(), mn, mx, a);
        const float pad = h * 0.3f;
        const int v = dd.value();
        if (v >= 0 && v < static_cast<int>(dd.options.size()))
            EmitText(space, dd.options[static_cast<size_t>(v)], {mn.x + pad, mn.y},
                     {mx.x - h, mx.y}, h * 0.45f, WithAlpha(kFieldText, a), TextAlign::Left, false);
        // The opener: a small arrow pointing down at the right end.
        const Vec2 c{mx.x - h * 0.5f, (mn.y + mx.y) * 0.5f};
        const float s = h * 0.16f;
        EmitPolygon(space, {{{c.x - s, c.y + s * 0.5f}, WithAlpha(kFieldText, a)},
                            {{c.x, c.y - s * 0.6f}, WithAlpha(kFieldText, a)},
                            {{c.x + s, c.y + s * 0.5f}, WithAlpha(kFieldText, a)}});
        if (dd.expanded) open_dropdowns_.push_back({&dd, world});
    }

    void DrawDropdownList(Dropdown& dd, bool world) {
        UiSpace space;
        Vec2 mn, mx;
        if (!SpaceOf(dd.gameObject(), world, space, mn, mx)) return;
        const float h = mx.y - mn.y;
        const size_t rows = dd.options.size();
        if (rows == 0 || h <= 0) return;
        // The rows hang under the control, each as tall as it (as Dropdown::OptionAt lays them).
        const Vec2 lmn{mn.x, mn.y - h * static_cast<float>(rows)};
        PaintShape(space, "panel", lmn, {mx.x, mn.y}, kFieldFace);
        for (size_t k = 0; k < rows; ++k) {
            const float top = mn.y - h * static_cast<float>(k), bottom = top - h;
            if (static_cast<int>(k) == dd.value())
                PaintShape(space, "rounded", {mn.x + 4, bottom + 3}, {mx.x - 4, top - 3},
                           kRowSelected);
            else if (k > 0)
                PaintShape(space, "rect", {mn.x + h * 0.2f, top - 1}, {mx.x - h * 0.2f, top},
                           kSeparator);
            EmitText(space, dd.options[k], {mn.x + h * 0.3f, bottom}, {mx.x - h * 0.3f, top},
                     h * 0.45f, kFieldText, TextAlign::Left, false);
        }
    }

    void DrawInputField(const InputField& in, bool world) {
        UiSpace space;
        Vec2 mn, mx;
        if (!SpaceOf(in.gameObject(), world, space, mn, mx)) return;
        const float h = mx.y - mn.y;
        const float a = Dim(in);
        DrawFieldBox(space, in.gameObject(), mn, mx, a);
        const float pad = std::min(h * 0.3f, 16.0f);
        const Vec2 tmn{mn.x + pad, mn.y}, tmx{mx.x - pad, mx.y};
        const float size = std::min(h * 0.45f, 32.0f);
        if (in.focused) {
            // The caret blinks twice a second, after the text.
            const bool caret = std::fmod(device_.clock().time(), 1.0) < 0.5;
            EmitText(space, in.text + (caret ? "|" : " "), tmn, tmx, size, WithAlpha(kFieldText, a),
                     TextAlign::Left, false);
        } else if (!in.text.empty()) {
            EmitText(space, in.text, tmn, tmx, size, WithAlpha(kFieldText, a), TextAlign::Left,
                     false);
        } else {
            EmitText(space, in.placeholder, tmn, tmx, size, WithAlpha(kPlaceholder, a),
                     TextAlign::Left, false);
        }
    }

    Device& device_;
    DrawList& out_;
    const Camera* camera_ = nullptr;
    std::vector<ArtVertex> art_;                              // scratch
    std::vector<std::pair<Dropdown*, bool>> open_dropdowns_;  // with: on a world canvas
};

}  // namespace

void CollectDrawList(Device& device, DrawList& out) { Collector(device, out).Run(); }

}  // namespace gr
