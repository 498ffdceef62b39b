#include "platform/render/collect.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/device/device.hpp"
#include "platform/render/affine.hpp"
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

// Whether two vectors hold the same bytes (cheaper than comparing element by element).
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A mesh's points told apart without a copy of them: their count and a hash of their bytes. Each
// 8-byte point goes into one of four lanes by an exclusive or and a multiplication by an odd
// number, both one to one, so that a change confined to one lane always changes the hash (and any
// other change does but once in 2^64 cases); the four lanes keep the multiplications independent.
// (The points left over after the last four go into the first lane: still one to one.)
struct PointsPrint {
    size_t count = 0;
    uint64_t hash = 0;
    bool operator==(const PointsPrint&) const = default;
};

PointsPrint PrintOf(const std::vector<Vec2>& points) {
    static_assert(sizeof(Vec2) == sizeof(uint64_t));
    constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(points.data());
    const auto word = [bytes](size_t i) {
        uint64_t w;
        std::memcpy(&w, bytes + i * sizeof(Vec2), sizeof w);
        return w;
    };
    uint64_t a = 1, b = 2, c = 3, d = 4;
    const size_t n = points.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        a = (a ^ word(i)) * kOdd;
        b = (b ^ word(i + 1)) * kOdd;
        c = (c ^ word(i + 2)) * kOdd;
        d = (d ^ word(i + 3)) * kOdd;
    }
    for (; i < n; ++i) a = (a ^ word(i)) * kOdd;
    uint64_t h = n;
    for (uint64_t l : {a, b, c, d}) h = (h ^ l) * kOdd;
    return {n, h};
}

Vec2 Unit(Vec2 v) {
    const float len = Length(v);
    return len > 0 ? v / len : Vec2{0, 0};
}

// An object's local frame to the world (x and y; z plays no part in drawing positions). No
// trigonometry for objects that are not rotated.
Affine LocalAffine(const GameObject& o) {
    const Vec3 p = o.localPosition();
    const Vec2 s = o.localScale();
    const float deg = o.localRotation();
    if (deg == 0) return {s.x, 0, 0, s.y, p.x, p.y};
    const float r = deg * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

Affine WorldAffine(const GameObject& o) {
    const Affine local = LocalAffine(o);
    return o.parent() ? WorldAffine(*o.parent()).After(local) : local;
}

// Where a UI object's local points land on the screen.
struct UiSpace {
    const GameObject* object = nullptr;
    const Camera* camera = nullptr;  // world canvases
    float canvas_scale = 1;          // screen canvases: pixels per canvas unit
    bool world = false;
    bool stretch = false;
    Vec2 pivot;
    Affine to_world;   // local points to the world (world canvases) or to screen pixels
    Affine view;       // the camera (world canvases), else nothing
    Affine to_screen;  // both

    Vec2 ToScreen(Vec2 local) const { return to_screen(local); }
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

// ---- smooth edges -----------------------------------------------------------------------------

// Width of the fading fringe laid along a shape's outer edges, in screen pixels.
constexpr float kFringePixels = 1.0f;

// Whether a fringe made for `made` pixels a unit still looks right at `now` (a zoom under way
// does not remake the track's blocks every frame; the fringe stays between 0.8 and 1.25 pixels).
bool CloseScale(float made, float now) { return made > 0 && now >= made * 0.8f && now <= made * 1.25f; }

// An edge of a triangle list that no other triangle of the list shares (an outer edge): vertices
// i and j. Its fringe goes away from its triangle: the fringe's outer side lies at out_i and out_j
// from i and j for a fringe one unit wide.
struct Edge {
    uint32_t i, j;
    Vec2 out_i, out_j;
};

// A map from 64-bit keys to small values for the edge matching below, in one block: the
// standard map allocates a node for each key, and a shape's first frame inserts one for each of
// its points and edges (thousands on a track). Never holds more than `most` keys.
template <class V>
class FlatMap {
  public:
    explicit FlatMap(size_t most) {
        size_t size = 16;
        while (size < most * 2) size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
    }
    // The value of `key`, made (value-initialised) when it is not there yet.
    V& operator[](uint64_t key) {
        Slot& s = slots_[IndexOf(key)];
        if (!s.used) s = {key, V{}, true};
        return s.value;
    }
    // Adds `key` with `value` unless it is there already.
    void Insert(uint64_t key, V value) {
        Slot& s = slots_[IndexOf(key)];
        if (!s.used) s = {key, value, true};
    }
    const V* Find(uint64_t key) const {
        const Slot& s = slots_[IndexOf(key)];
        return s.used ? &s.value : nullptr;
    }

  private:
    struct Slot {
        uint64_t key = 0;
        V value{};
        bool used = false;
    };
    // The slot that holds `key`, or the free one where it goes.
    size_t IndexOf(uint64_t key) const {
        uint64_t h = key;  // the finaliser of splitmix64: neighbouring keys spread apart
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
        h ^= h >> 31;
        size_t i = static_cast<size_t>(h) & mask_;
        while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask_;
        return i;
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

// Numbers the points of a triangle list so that points a rounding error apart (a circle closed at
// 2 pi, where the sine is not quite 0; a corner computed twice) share a number: an edge two
// triangles share is found as shared, and gets no fringe painted across the shape's inside.
std::vector<uint32_t> WeldedPoints(const std::vector<Vec2>& pts) {
    auto finite = [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    Vec2 mn{0, 0}, mx{0, 0};
    bool first = true;
    for (const Vec2& p : pts) {
        if (!finite(p)) continue;
        if (first) mn = mx = p;
        first = false;
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // A hundred-thousandth of the shape's size: far above float rounding, far below a pixel.
    const float tolerance = std::max({mx.x - mn.x, mx.y - mn.y, 1e-6f}) * 1e-5f;
    auto cell_of = [&](float v, float origin) {
        return static_cast<int64_t>(std::floor((v - origin) / tolerance));
    };
    auto cell_key = [](int64_t cx, int64_t cy) {
        return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint64_t>(cy & 0xffffffff);
    };
    FlatMap<uint32_t> cells(pts.size());  // a cell's first point, by cell
    std::vector<uint32_t> ids(pts.size());
    for (size_t n = 0; n < pts.size(); ++n) {
        const Vec2 p = pts[n];
        ids[n] = static_cast<uint32_t>(n);
        if (!finite(p)) continue;  // a broken point is welded to nothing
        const int64_t cx = cell_of(p.x, mn.x), cy = cell_of(p.y, mn.y);
        auto near = [&](int64_t x, int64_t y, uint32_t& id) {
            const uint32_t* first = cells.Find(cell_key(x, y));
            if (!first) return false;
            const Vec2 q = pts[*first];
            if (std::fabs(q.x - p.x) > tolerance || std::fabs(q.y - p.y) > tolerance) return false;
            id = ids[*first];
            return true;
        };
        uint32_t id = static_cast<uint32_t>(n);
        bool found = near(cx, cy, id);  // the same point again: found in its own cell
        for (int64_t dx = -1; dx <= 1 && !found; ++dx)
            for (int64_t dy = -1; dy <= 1 && !found; ++dy)
                if (dx != 0 || dy != 0) found = near(cx + dx, cy + dy, id);
        ids[n] = id;
        if (!found) cells.Insert(cell_key(cx, cy), static_cast<uint32_t>(n));
    }
    return ids;
}

// The outer edges, in the order of their triangles; with `join_straight`, in any order, and
// outer edges that continue one another in a straight line (a track's straight, laid as a quad a
// step) joined into one, so that a straight side takes one fringe rather than one a step.
std::vector<Edge> OuterEdges(const std::vector<Vec2>& pts, bool join_straight = false) {
    std::vector<Edge> edges;
    const size_t n = pts.size() - pts.size() % 3;
    if (n == 0) return edges;
    const std::vector<uint32_t> id = WeldedPoints(pts);
    auto key = [&](size_t i, size_t j) {
        const uint64_t a = id[i], b = id[j];
        return a < b ? (a << 32) | b : (b << 32) | a;
    };
    FlatMap<int> uses(n);
    for (size_t t = 0; t < n; t += 3)
        for (size_t e = 0; e < 3; ++e) ++uses[key(t + e, t + (e + 1) % 3)];
    std::vector<Vec2> normals;  // each edge's own outward normal
    for (size_t t = 0; t < n; t += 3)
        for (size_t e = 0; e < 3; ++e) {
            const size_t i = t + e, j = t + (e + 1) % 3, k = t + (e + 2) % 3;
            if (id[i] == id[j] || uses[key(i, j)] != 1) continue;
            const Vec2 d = pts[j] - pts[i];
            const float len = Length(d);
            Vec2 normal = len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
            if (Dot(normal, pts[k] - pts[i]) > 0) normal = -normal;
            edges.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j), normal, normal});
            normals.push_back(normal);
        }
    // Where exactly two outer edges meet (any corner of a plain outline), both fringes end on the
    // same mitred line, so that they neither leave a notch between them at a convex corner nor
    // overlap at a concave one. Elsewhere (a point where shapes touch) each keeps its own normal.
    std::vector<std::array<int32_t, 2>> meeting(pts.size(), {-1, -1});
    std::vector<uint8_t> count(pts.size(), 0);
    auto meet = [&](uint32_t point, size_t edge) {
        const uint32_t p = id[point];
        if (count[p] < 2) meeting[p][count[p]] = static_cast<int32_t>(edge);
        if (count[p] < 255) ++count[p];
    };
    for (size_t e = 0; e < edges.size(); ++e) {
        meet(edges[e].i, e);
        meet(edges[e].j, e);
    }
    auto mitred = [&](uint32_t point, size_t edge) {
        const uint32_t p = id[point];
        const Vec2 own = normals[edge];
        if (count[p] != 2) return own;
        const size_t other = static_cast<size_t>(meeting[p][0]) == edge ? meeting[p][1] : meeting[p][0];
        const Vec2 sum = own + normals[other];
        const float sl = Length(sum);
        if (sl < 1e-3f) return own;  // the outline turns right back
        const Vec2 m = sum / sl;
        return m / std::max(Dot(m, own), 0.34f);  // a mitre at most ~3 times the width
    };
    for (size_t e = 0; e < edges.size(); ++e) {
        edges[e].out_i = mitred(edges[e].i, e);
        edges[e].out_j = mitred(edges[e].j, e);
    }
    if (!join_straight) return edges;
    // The edge that goes on from each edge's end in the same direction, where only the two meet
    // and the second starts where the first ends (the same winding).
    constexpr int32_t kNone = -1;
    std::vector<int32_t> next(edges.size(), kNone);
    std::vector<uint8_t> has_prev(edges.size(), 0);
    for (size_t e = 0; e < edges.size(); ++e) {
        const uint32_t p = id[edges[e].j];
        if (count[p] != 2) continue;
        const size_t o = static_cast<size_t>(meeting[p][0]) == e ? meeting[p][1] : meeting[p][0];
        if (o == e || id[edges[o].i] != p) continue;
        const Vec2 a = Unit(pts[edges[e].j] - pts[edges[e].i]);
        const Vec2 b = Unit(pts[edges[o].j] - pts[edges[o].i]);
        if (Dot(a, b) <= 0 || std::fabs(Cross(a, b)) > 1e-6f) continue;
        next[e] = static_cast<int32_t>(o);
        has_prev[o] = 1;
    }
    std::vector<Edge> joined;
    std::vector<uint8_t> done(edges.size(), 0);
    for (size_t e = 0; e < edges.size(); ++e) {
        if (has_prev[e]) continue;
        size_t last = e;
        done[e] = 1;
        while (next[last] != kNone && !done[static_cast<size_t>(next[last])]) {
            last = static_cast<size_t>(next[last]);
            done[last] = 1;
        }
        joined.push_back({edges[e].i, edges[last].j, edges[e].out_i, edges[last].out_j});
    }
    for (size_t e = 0; e < edges.size(); ++e)  // a loop of straight edges has no first one
        if (!done[e]) joined.push_back(edges[e]);
    return joined;
}

// The fringe quad of an outer edge (a and b its ends, in the same units as `width`), `width`
// units outward, as a polygon whose outer side is transparent.
std::array<ClipVertex, 4> FringeQuad(const ClipVertex& a, const ClipVertex& b, const Edge& e, float width) {
    const Color ca{a.color.r, a.color.g, a.color.b, 0}, cb{b.color.r, b.color.g, b.color.b, 0};
    return {a, b, ClipVertex{b.pos + e.out_j * width, cb}, ClipVertex{a.pos + e.out_i * width, ca}};
}

}  // namespace

// ---- the cache kept across frames ------------------------------------------------------------

struct DrawCache::Impl {
    bool smooth = true;  // fringes on outer edges
    bool blocks = true;  // meshes and lines kept as blocks between frames
    const Scene* scene = nullptr;
    uint64_t next_stamp = 1;

    // Shapes of the art library, by name and box size, with their outer edges. A shape is painted
    // in layers (a medal's ribbons, then its disc over them): each part, a run of triangles of one
    // colour, ends where `part_ends` says, and its fringe is painted right after it, so that the
    // parts laid over it cover its fringe too.
    struct Art {
        std::vector<ArtVertex> vertices;
        std::vector<Edge> edges;
        std::vector<uint32_t> part_ends;  // one past each part's last vertex
    };
    std::unordered_map<std::string, Art> art;

    struct MeshEntry {
        PointsPrint source;  // the triangles the block was made from
        std::vector<Edge> edges;
        bool edges_made = false;
        Color color;
        Affine to_world;
        float scale = 0;  // screen pixels per world unit: the fringe's width depends on it
        bool smooth = false;
        std::shared_ptr<const DrawBlock> block;
        bool seen = false;
    };
    std::unordered_map<const Component*, MeshEntry> meshes;

    struct LineEntry {
        std::vector<Vec3> positions;
        Color start, end;
        float start_width = 0, end_width = 0;
        float scale = 0;
        std::shared_ptr<const DrawBlock> block;
        bool seen = false;
    };
    std::unordered_map<const Component*, LineEntry> lines;

    // Shapes of sprites and UI graphics, by component and by the shape's rank in it.
    struct ShapeEntry {
        const Art* art = nullptr;
        Affine to_world;
        float scale = 0;
        Color tint;
        std::shared_ptr<const DrawBlock> block;
        bool seen = false;
    };
    struct ShapeKey {
        const Component* owner;
        int rank;
        bool operator==(const ShapeKey&) const = default;
    };
    struct ShapeHash {
        size_t operator()(const ShapeKey& k) const {
            return std::hash<const void*>()(k.owner) * 31 + static_cast<size_t>(k.rank);
        }
    };
    std::unordered_map<ShapeKey, ShapeEntry, ShapeHash> shapes;

    // What each component draws as, found once (a dynamic_cast costs string comparisons). The
    // type's name is part of the key, so that another component made at the same address is
    // looked at again.
    enum class Kind { None, Mesh, Sprite, Line, Canvas, Image, Text, Toggle, Slider, Dropdown, Input };
    struct KindKey {
        const Component* c;
        const char* type;
        bool operator==(const KindKey&) const = default;
    };
    struct KindHash {
        size_t operator()(const KindKey& k) const {
            return std::hash<const void*>()(k.c) ^ (std::hash<const void*>()(k.type) << 1);
        }
    };
    std::unordered_map<KindKey, Kind, KindHash> kinds;

    Kind KindOf(Component* c) {
        const KindKey key{c, c->TypeName().data()};
        if (auto it = kinds.find(key); it != kinds.end()) return it->second;
        Kind k = Kind::None;
        if (dynamic_cast<MeshRenderer2D*>(c)) k = Kind::Mesh;
        else if (dynamic_cast<SpriteRenderer*>(c)) k = Kind::Sprite;
        else if (dynamic_cast<LineRenderer*>(c)) k = Kind::Line;
        else if (dynamic_cast<Canvas*>(c)) k = Kind::Canvas;
        else if (dynamic_cast<Image*>(c)) k = Kind::Image;
        else if (dynamic_cast<Text*>(c)) k = Kind::Text;
        else if (dynamic_cast<Toggle*>(c)) k = Kind::Toggle;
        else if (dynamic_cast<Slider*>(c)) k = Kind::Slider;
        else if (dynamic_cast<Dropdown*>(c)) k = Kind::Dropdown;
        else if (dynamic_cast<InputField*>(c)) k = Kind::Input;
        if (kinds.size() >= 65536) kinds.clear();
        kinds.emplace(key, k);
        return k;
    }

    // `pixels`: the screen pixels a unit of `size` spans at most. The shape is made for the top
    // of the step of sqrt(2) that holds it, its curves divided as finely as that size needs: one
    // made for a size on screen serves it up to 1.41 times smaller.
    const Art* FindArt(std::string_view name, Vec2 size, float pixels) {
        const int step = pixels > 0 && std::isfinite(pixels)
                             ? static_cast<int>(std::ceil(2 * std::log2(std::max(pixels, 1e-6f))))
                             : INT32_MIN;
        std::string key(name);
        key.push_back('\x1f');
        key.append(reinterpret_cast<const char*>(&size), sizeof size);
        key.append(reinterpret_cast<const char*>(&step), sizeof step);
        if (auto it = art.find(key); it != art.end()) return &it->second;
        Art made;
        const float made_for = step == INT32_MIN ? 0 : std::exp2(0.5f * static_cast<float>(step));
        if (!BuildArt(name, size, made.vertices, made_for)) return nullptr;
        if (smooth) {
            std::vector<Vec2> pts;
            pts.reserve(made.vertices.size());
            for (const ArtVertex& v : made.vertices) pts.push_back(v.pos);
            made.edges = OuterEdges(pts);
        }
        const auto& v = made.vertices;
        for (size_t i = 3; i + 2 < v.size(); i += 3)
            if (!(v[i].color == v[i - 3].color) || v[i].tinted != v[i - 3].tinted)
                made.part_ends.push_back(static_cast<uint32_t>(i));
        made.part_ends.push_back(static_cast<uint32_t>(v.size() - v.size() % 3));
        if (art.size() >= 1024) {  // many sizes (an animated panel): start again
            art.clear();
            shapes.clear();
        }
        return &art.emplace(std::move(key), std::move(made)).first->second;
    }

    std::shared_ptr<const DrawBlock> Seal(std::vector<DrawVertex>&& vertices) {
        auto block = std::make_shared<DrawBlock>();
        block->vertices = std::move(vertices);
        // Kept for many frames: a list grown triangle by triangle holds up to twice its size.
        block->vertices.shrink_to_fit();
        block->stamp = next_stamp++;
        block->Measure();
        return block;
    }

    // Forgets what the last frame did not draw.
    void Sweep() {
        auto sweep = [](auto& entries) {
            for (auto it = entries.begin(); it != entries.end();) {
                if (!std::exchange(it->second.seen, false))
                    it = entries.erase(it);
                else
                    ++it;
            }
        };
        sweep(meshes);
        sweep(lines);
        sweep(shapes);
    }
};

namespace {

// ---- the collector ---------------------------------------------------------------------------

class Collector {
  public:
    Collector(Device& device, DrawList& out, DrawCache::Impl& cache)
        : device_(device), out_(&out), cache_(cache) {}

    void Run() {
        Camera* cam = device_.mainCamera();
        camera_ = cam;
        out_->Reset(device_.screenWidth(), device_.screenHeight(),
                    cam ? cam->backgroundColor : kNoCameraClear);
        Scene* scene = device_.activeScene();
        if (scene != cache_.scene) {
            cache_.kinds.clear();
            cache_.meshes.clear();
            cache_.lines.clear();
            cache_.shapes.clear();
            cache_.scene = scene;
        }
        if (!scene) return;
        if (cam) {
            const float ppu = PixelsPerWorldUnit();
            const Vec3 c = cam->gameObject().position();
            camera_affine_ = {ppu,
                              0,
                              0,
                              ppu,
                              -c.x * ppu + cam->pixelWidth() * 0.5f,
                              -c.y * ppu + cam->pixelHeight() * 0.5f};
        }

        struct Item {
            float depth;
            int sorting;
            size_t order;
            Component* component;
            DrawCache::Impl::Kind kind;
        };
        std::vector<Item> world, screen;
        const auto walk = scene->WalkOrder();
        for (size_t i = 0; i < walk->size(); ++i) {
            Component* c = (*walk)[i];
            if (c->destroyed() || !c->IsActiveAndEnabled()) continue;
            using K = DrawCache::Impl::Kind;
            const K kind = cache_.KindOf(c);
            if (kind == K::Mesh) {
                world.push_back({c->gameObject().position().z,
                                 static_cast<MeshRenderer2D*>(c)->sortingOrder, i, c, kind});
            } else if (kind == K::Sprite) {
                world.push_back({c->gameObject().position().z,
                                 static_cast<SpriteRenderer*>(c)->sortingOrder, i, c, kind});
            } else if (kind == K::Line) {
                auto* l = static_cast<LineRenderer*>(c);
                world.push_back({LineDepth(*l), l->sortingOrder, i, c, kind});
            } else if (kind == K::Canvas) {
                auto* cv = static_cast<Canvas*>(c);
                if (cv->mode == Canvas::Mode::World)
                    world.push_back({c->gameObject().position().z, cv->sortingOrder, i, c, kind});
                else
                    screen.push_back({0, cv->sortingOrder, i, c, kind});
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
                using K = DrawCache::Impl::Kind;
                if (it.kind == K::Mesh)
                    DrawMesh(*static_cast<MeshRenderer2D*>(it.component));
                else if (it.kind == K::Sprite)
                    DrawSprite(*static_cast<SpriteRenderer*>(it.component));
                else if (it.kind == K::Line)
                    DrawLine(*static_cast<LineRenderer*>(it.component));
                else
                    DrawCanvas(it.component->gameObject(), true);
            }
        }
        for (const Item& it : screen) DrawCanvas(it.component->gameObject(), false);
        for (auto [d, in_world] : open_dropdowns_) DrawDropdownList(*d, in_world);
        cache_.Sweep();
    }

  private:
    // The block of what was made in the scratch list: its vertices copied at their size, and
    // the scratch list keeps its room for the next shape (handing over its vector would leave
    // each block with up to twice its size, and grow the scratch list again from nothing).
    std::shared_ptr<const DrawBlock> SealScratch() {
        return cache_.Seal(std::vector<DrawVertex>(scratch_.vertices.begin(), scratch_.vertices.end()));
    }

    static float LineDepth(const LineRenderer& l) {
        if (l.positions.empty()) return l.gameObject().position().z;
        float z = 0;
        for (const Vec3& p : l.positions) z += p.z;
        return z / static_cast<float>(l.positions.size());
    }

    float PixelsPerWorldUnit() const {
        return camera_->pixelHeight() / (2.0f * camera_->orthographicSize);
    }

    // Appends art (its local points mapped by `to_world`, then by `view`), tinted, with its
    // fringe; the same shape of the same component as in the last frame is handed over as the
    // same block, whatever the camera (`view`) did.
    void EmitArt(const DrawCache::Impl::Art& art, const Affine& to_world, const Affine& view,
                 Color tint) {
        const Affine to_screen = view.After(to_world);
        if (!cache_.blocks || !owner_) {
            ArtTriangles(art, to_screen, to_screen.Scale(), tint);
            return;
        }
        auto& e = cache_.shapes[{owner_, rank_++}];
        e.seen = true;
        const float scale = to_screen.Scale();
        if (!e.block || e.art != &art || !(e.to_world == to_world) || !CloseScale(e.scale, scale) ||
            !(e.tint == tint)) {
            e.art = &art;
            e.to_world = to_world;
            e.scale = scale;
            e.tint = tint;
            DrawList* keep = out_;
            scratch_.Reset(0, 0, {});
            out_ = &scratch_;
            ArtTriangles(art, to_world, scale, tint);
            out_ = keep;
            e.block = SealScratch();
        }
        out_->AddBlock(e.block, view);
    }

    // `scale`: screen pixels per local unit, for the fringe's width.
    void ArtTriangles(const DrawCache::Impl::Art& art, const Affine& to_screen, float scale,
                      Color tint) {
        const auto& v = art.vertices;
        const bool fringed = cache_.smooth && scale > 0;
        const float width = fringed ? kFringePixels / scale : 0;
        ForEachPart(art, [&](size_t begin, size_t end, const Edge* e0, const Edge* e1) {
            for (size_t i = begin; i < end; i += 3)
                out_->AddTriangle({to_screen(v[i].pos), TintedColor(v[i], tint)},
                                  {to_screen(v[i + 1].pos), TintedColor(v[i + 1], tint)},
                                  {to_screen(v[i + 2].pos), TintedColor(v[i + 2], tint)});
            if (!fringed) return;
            for (const Edge* e = e0; e != e1; ++e) {
                const auto q = FringeQuad({v[e->i].pos, TintedColor(v[e->i], tint)},
                                          {v[e->j].pos, TintedColor(v[e->j], tint)}, *e, width);
                const DrawVertex s[4] = {{to_screen(q[0].pos), q[0].color},
                                         {to_screen(q[1].pos), q[1].color},
                                         {to_screen(q[2].pos), q[2].color},
                                         {to_screen(q[3].pos), q[3].color}};
                out_->AddTriangle(s[0], s[1], s[2]);
                out_->AddTriangle(s[0], s[2], s[3]);
            }
        });
    }

    // Calls `part(begin, end, first_edge, last_edge)` for each part of the art, in painting order:
    // its vertices [begin, end) and its outer edges [first_edge, last_edge).
    template <class Part>
    static void ForEachPart(const DrawCache::Impl::Art& art, Part&& part) {
        const Edge* e = art.edges.data();
        const Edge* const edges_end = e + art.edges.size();
        size_t begin = 0;
        for (const uint32_t end : art.part_ends) {
            const Edge* first = e;
            while (e != edges_end && e->i < end) ++e;
            part(begin, static_cast<size_t>(end), first, e);
            begin = end;
        }
    }

    // ---- world items ----

    // Static geometry (the track) is transformed once and kept as a block until its triangles,
    // colour, transform or the camera change.
    void DrawMesh(MeshRenderer2D& m) {
        if (m.color.a <= 0) return;
        const Affine to_world = WorldAffine(m.gameObject());
        const float scale = camera_affine_.After(to_world).Scale();
        const std::vector<Vec2>& triangles = m.TrianglesAt(scale);
        if (!cache_.blocks) {
            const Affine to_screen = camera_affine_.After(to_world);
            for (size_t i = 0; i + 2 < triangles.size(); i += 3)
                out_->AddTriangle(to_screen(triangles[i]), to_screen(triangles[i + 1]),
                                  to_screen(triangles[i + 2]), m.color);
            return;
        }
        auto& e = cache_.meshes[&m];
        e.seen = true;
        const bool smooth = cache_.smooth && m.smoothEdges;
        // A fingerprint rather than a copy: a track's grid of dots is tens of thousands of points.
        if (const PointsPrint now = PrintOf(triangles); !(e.source == now)) {
            e.source = now;
            e.edges_made = false;
            e.block.reset();
        }
        if (smooth && !e.edges_made) {
            e.edges = OuterEdges(triangles, true);
            e.edges_made = true;
            e.block.reset();
        }
        // Kept in world units: a camera that pans or follows a car moves the block as a whole.
        if (!e.block || !(e.color == m.color) || !(e.to_world == to_world) || e.smooth != smooth ||
            (smooth && !CloseScale(e.scale, scale))) {
            e.color = m.color;
            e.to_world = to_world;
            e.smooth = smooth;
            e.scale = scale;
            std::vector<DrawVertex> v;
            v.reserve(triangles.size() + (smooth ? e.edges.size() * 6 : 0));
            for (const Vec2& p : triangles) v.push_back({to_world(p), m.color});
            if (smooth && scale > 0) {
                const float width = kFringePixels / scale;
                const auto& src = triangles;
                for (const Edge& edge : e.edges) {
                    const auto q = FringeQuad({src[edge.i], m.color}, {src[edge.j], m.color}, edge,
                                              width);
                    const DrawVertex s[4] = {{to_world(q[0].pos), q[0].color},
                                             {to_world(q[1].pos), q[1].color},
                                             {to_world(q[2].pos), q[2].color},
                                             {to_world(q[3].pos), q[3].color}};
                    v.insert(v.end(), {s[0], s[1], s[2], s[0], s[2], s[3]});
                }
            }
            e.block = cache_.Seal(std::move(v));
        }
        out_->AddBlock(e.block, camera_affine_);
    }

    void DrawSprite(const SpriteRenderer& s) {
        if (s.color.a <= 0 || s.sprite.empty()) return;
        Affine to_world = WorldAffine(s.gameObject());
        if (s.flipX) to_world = to_world.After({-1, 0, 0, 1, 0, 0});
        const DrawCache::Impl::Art* art =
            cache_.FindArt(s.sprite, {1, 1}, camera_affine_.After(to_world).Stretch());
        if (!art) return;
        owner_ = &s;
        rank_ = 0;
        EmitArt(*art, to_world, camera_affine_, s.color);
    }

    // Polylines are kept as blocks too: a trail changes only when a point is added.
    void DrawLine(const LineRenderer& l) {
        const float ppu = PixelsPerWorldUnit();
        if (!cache_.blocks) {
            LineTriangles(l, camera_affine_, ppu, kFringePixels);
            return;
        }
        auto& e = cache_.lines[&l];
        e.seen = true;
        if (!e.block || !SameBytes(e.positions, l.positions) || !(e.start == l.startColor) ||
            !(e.end == l.endColor) || e.start_width != l.startWidth ||
            e.end_width != l.endWidth || !CloseScale(e.scale, ppu)) {
            e.positions = l.positions;
            e.start = l.startColor;
            e.end = l.endColor;
            e.start_width = l.startWidth;
            e.end_width = l.endWidth;
            e.scale = ppu;
            // Made in world units, like meshes, with a fringe of one screen pixel.
            DrawList* keep = out_;
            scratch_.Reset(0, 0, {});
            out_ = &scratch_;
            LineTriangles(l, Affine{}, 1, kFringePixels / ppu);
            out_ = keep;
            e.block = SealScratch();
        }
        out_->AddBlock(e.block, camera_affine_);
    }

    // Drops the points that lie on the straight line between their neighbours (within
    // `tolerance`, between them): a border's long straights, given a point every two thirds of a
    // unit, then take two triangles and their fringes instead of dozens. Widths and colours run
    // along the line's length, which stays the same, so they do not change either.
    static void DropStraightPoints(std::vector<Vec2>& pts, std::vector<float>& along,
                                   float tolerance) {
        if (pts.size() < 3) return;
        // pts[0, kept) are kept, the last of them once pts[last]; the points after `last` up to
        // i are dropped if each lies on the straight line from it to pts[i + 1].
        size_t kept = 1, last = 0;
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            const Vec2 a = pts[kept - 1], c = pts[i + 1];
            const Vec2 ac = c - a;
            const float len = Length(ac);
            bool straight = len > 0;
            for (size_t k = last + 1; k <= i && straight; ++k) {
                const Vec2 b = pts[k];
                straight = Dot(b - a, ac) > 0 && Dot(c - b, ac) > 0 &&
                           std::fabs(Cross(ac, b - a)) <= tolerance * len;
            }
            if (straight) continue;
            pts[kept] = pts[i];
            along[kept] = along[i];
            ++kept;
            last = i;
        }
        pts[kept] = pts.back();
        along[kept] = along.back();
        pts.resize(kept + 1);
        along.resize(kept + 1);
    }

    // The line's triangles with its points mapped by `map`, `unit` output units a world unit (for
    // the widths), with a fringe `fringe` output units wide.
    void LineTriangles(const LineRenderer& l, const Affine& map, float unit, float fringe) {
        // Points, with repeated points dropped.
        std::vector<Vec2> pts;
        std::vector<float> along;  // distance from the start
        float total = 0;
        const float repeat = 1e-3f * fringe;
        for (const Vec3& w : l.positions) {
            const Vec2 p = map({w.x, w.y});
            if (!pts.empty()) {
                const float d = Length(p - pts.back());
                if (d < repeat) continue;
                total += d;
            }
            pts.push_back(p);
            along.push_back(total);
        }
        DropStraightPoints(pts, along, 1e-2f * fringe);
        if (pts.size() < 2) return;
        const float ppu = unit;
        const size_t n = pts.size();
        // A closed line (its last point on its first) is mitred at that point too, so that no
        // notch opens where it closes.
        const bool closed = n >= 3 && Length(pts.front() - pts.back()) < 1e-2f * fringe;
        std::vector<Vec2> left(n), right(n), outward(n);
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
            if (i == 0 && !closed) {
                offset = normal(0, 1) * half;
                outward[i] = normal(0, 1);
            } else if (i == n - 1 && !closed) {
                offset = normal(n - 2, n - 1) * half;
                outward[i] = normal(n - 2, n - 1);
            } else {
                const Vec2 n0 = i > 0 ? normal(i - 1, i) : normal(n - 2, n - 1);
                const Vec2 n1 = i + 1 < n ? normal(i, i + 1) : normal(0, 1);
                Vec2 m = n0 + n1;
                const float ml = Length(m);
                if (ml < 1e-4f) {
                    m = n0;  // a full turn back: no sensible miter
                } else {
                    m = m / ml;
                }
                const float cosine = std::max(Dot(m, n0), 0.34f);  // miter at most ~3x the width
                offset = m * (half / cosine);
                outward[i] = m;
            }
            left[i] = pts[i] + offset;
            right[i] = pts[i] - offset;
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            out_->AddTriangle({left[i], colors[i]}, {right[i], colors[i]},
                              {right[i + 1], colors[i + 1]});
            out_->AddTriangle({left[i], colors[i]}, {right[i + 1], colors[i + 1]},
                              {left[i + 1], colors[i + 1]});
        }
        if (!cache_.smooth) return;
        // Both sides fade out over a pixel, and so do the two ends.
        auto clear = [](Color c) { return Color{c.r, c.g, c.b, 0}; };
        auto fade = [&](Vec2 a, Vec2 b, Color ca, Color cb, Vec2 na, Vec2 nb) {
            const DrawVertex ao{a + na * fringe, clear(ca)}, bo{b + nb * fringe, clear(cb)};
            out_->AddTriangle({a, ca}, {b, cb}, bo);
            out_->AddTriangle({a, ca}, bo, ao);
        };
        for (size_t i = 0; i + 1 < n; ++i) {
            fade(left[i], left[i + 1], colors[i], colors[i + 1], outward[i], outward[i + 1]);
            fade(right[i], right[i + 1], colors[i], colors[i + 1], -outward[i], -outward[i + 1]);
        }
        if (!closed) {
            const Vec2 back = Unit(pts[0] - pts[1]), ahead = Unit(pts[n - 1] - pts[n - 2]);
            fade(left[0], right[0], colors[0], colors[0], back, back);
            fade(left[n - 1], right[n - 1], colors[n - 1], colors[n - 1], ahead, ahead);
        }
    }

    // ---- canvases ----

    void DrawCanvas(const GameObject& root, bool world) {
        if (world && !camera_) return;
        DrawUiObject(root, root, world);
    }

    void DrawUiObject(const GameObject& o, const GameObject& root, bool world) {
        if (!o.activeInHierarchy()) return;
        if (&o != &root) {  // a canvas of its own is drawn on its own
            for (const auto& c : o.components())
                if (!c->destroyed() && cache_.KindOf(c.get()) == DrawCache::Impl::Kind::Canvas) return;
        }
        for (const auto& c : o.components()) {
            if (c->destroyed() || !c->enabled()) continue;
            Component* comp = c.get();
            owner_ = comp;
            rank_ = 0;
            using K = DrawCache::Impl::Kind;
            switch (cache_.KindOf(comp)) {
                case K::Image: DrawImage(*static_cast<Image*>(comp), world); break;
                case K::Text: DrawTextGraphic(*static_cast<Text*>(comp), world); break;
                case K::Toggle: DrawToggle(*static_cast<Toggle*>(comp), world); break;
                case K::Slider: DrawSlider(*static_cast<Slider*>(comp), world); break;
                case K::Dropdown: DrawDropdown(*static_cast<Dropdown*>(comp), world); break;
                case K::Input: DrawInputField(*static_cast<InputField*>(comp), world); break;
                default: break;
            }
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
        if (world) {
            space.to_world = WorldAffine(o);
            space.view = camera_affine_;
        } else if (space.stretch) {
            space.to_world = {space.canvas_scale,
                               0,
                               0,
                               space.canvas_scale,
                               kCanvasWidth * space.pivot.x * space.canvas_scale,
                               kCanvasHeight * space.pivot.y * space.canvas_scale};
        } else {
            space.to_world = Affine::Scaling(space.canvas_scale).After(WorldAffine(o));
        }
        space.to_screen = space.view.After(space.to_world);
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
        const float pixels = space.to_screen.Stretch();
        const DrawCache::Impl::Art* art = cache_.FindArt(sprite, size, pixels);
        if (!art) art = cache_.FindArt("rect", size, pixels);
        if (!art) return;
        const Vec2 centre = (mn + mx) * 0.5f;
        const bool clipped = fill != Image::FillMethod::None && amount < 1;
        if (!clipped) {
            EmitArt(*art, space.to_world.After({1, 0, 0, 1, centre.x, centre.y}), space.view, tint);
            return;
        }
        const std::vector<HalfPlanes> regions = FillRegions(fill, amount, mn, mx);
        auto emit_clipped = [&](const std::vector<ClipVertex>& shape) {
            for (const HalfPlanes& region : regions) {
                std::vector<ClipVertex> poly = shape;
                for (const auto& [n, d] : region) {
                    poly = ClipHalfPlane(poly, n, d);
                    if (poly.size() < 3) break;
                }
                EmitPolygon(space, poly);
            }
        };
        const auto& v = art->vertices;
        auto local = [&](size_t i) { return ClipVertex{v[i].pos + centre, TintedColor(v[i], tint)}; };
        const float scale = space.to_screen.Scale();
        const bool fringed = cache_.smooth && scale > 0;
        ForEachPart(*art, [&](size_t begin, size_t end, const Edge* e0, const Edge* e1) {
            for (size_t i = begin; i < end; i += 3) emit_clipped({local(i), local(i + 1), local(i + 2)});
            if (!fringed) return;
            for (const Edge* e = e0; e != e1; ++e) {
                const auto q = FringeQuad(local(e->i), local(e->j), *e, kFringePixels / scale);
                emit_clipped({q.begin(), q.end()});
            }
        });
    }

    void EmitPolygon(const UiSpace& space, const std::vector<ClipVertex>& poly) {
        if (poly.size() < 3) return;
        const DrawVertex first{space.ToScreen(poly[0].pos), poly[0].color};
        for (size_t k = 1; k + 1 < poly.size(); ++k)
            out_->AddTriangle(first, {space.ToScreen(poly[k].pos), poly[k].color},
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
            out_->AddText(std::move(shadow));
        }
        out_->AddText(std::move(t));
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
    DrawList* out_;
    DrawCache::Impl& cache_;
    const Camera* camera_ = nullptr;
    Affine camera_affine_;  // world to screen pixels
    DrawList scratch_;      // a line or shape being made into a block
    const Component* owner_ = nullptr;  // whose shapes are being drawn
    int rank_ = 0;                      // and how many of them came before
    std::vector<std::pair<Dropdown*, bool>> open_dropdowns_;  // with: on a world canvas
};

}  // namespace

void CollectDrawList(Device& device, DrawList& out) {
    DrawCache::Impl plain;
    plain.smooth = false;
    plain.blocks = false;
    Collector(device, out, plain).Run();
}

DrawCache::DrawCache(bool smooth_edges) : impl_(std::make_unique<Impl>()) {
    impl_->smooth = smooth_edges;
}
DrawCache::~DrawCache() = default;

void DrawCache::Collect(Device& device, DrawList& out) { Collector(device, out, *impl_).Run(); }

}  // namespace gr
