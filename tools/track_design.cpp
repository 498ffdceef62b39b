#include "track_design.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace gr::trackgen {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
    throw std::runtime_error(file + ": " + what);
}

Vec2 ReadPoint(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

std::vector<Vec2> ReadPoints(const json& j) {
    std::vector<Vec2> out;
    for (const auto& p : j) out.push_back(ReadPoint(p));
    return out;
}

// Coordinates are written with three decimals so that the files stay readable.
float Round3(float v) {
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * 1000.0) / 1000.0);
}
Vec2 Round3(Vec2 p) { return {Round3(p.x), Round3(p.y)}; }

Vec2 Normalized(Vec2 v) {
    const float l = Length(v);
    return l > 0 ? v / l : Vec2{1, 0};
}

// Uniform Catmull-Rom through a closed list of nodes.
std::vector<Design::Node> SampleCenterline(const std::vector<Design::Node>& nodes, int samples) {
    std::vector<Design::Node> out;
    const size_t n = nodes.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p0 = nodes[(i + n - 1) % n].p, p1 = nodes[i].p, p2 = nodes[(i + 1) % n].p,
                   p3 = nodes[(i + 2) % n].p;
        for (int s = 0; s < samples; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(samples);
            const float t2 = t * t, t3 = t2 * t;
            const Vec2 p = 0.5f * ((2.0f * p1) + (p2 - p0) * t +
                                   (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
            Design::Node q;
            q.p = p;
            q.left = nodes[i].left + (nodes[(i + 1) % n].left - nodes[i].left) * t;
            q.right = nodes[i].right + (nodes[(i + 1) % n].right - nodes[i].right) * t;
            out.push_back(q);
        }
    }
    return out;
}

// Chaikin corner cutting of a closed polygon. Long edges are first split into pieces of at most
// one unit, so that only the corners are rounded and the straights stay where they are drawn.
std::vector<Vec2> Smooth(std::vector<Vec2> pts, int passes) {
    if (passes <= 0) return pts;
    std::vector<Vec2> split;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        const int pieces = std::max(1, static_cast<int>(std::ceil(Length(b - a))));
        for (int k = 0; k < pieces; ++k)
            split.push_back(a + (b - a) * (static_cast<float>(k) / pieces));
    }
    pts = std::move(split);
    for (int k = 0; k < passes; ++k) {
        std::vector<Vec2> next;
        const size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = pts[i], b = pts[(i + 1) % n];
            next.push_back(a * 0.75f + b * 0.25f);
            next.push_back(a * 0.25f + b * 0.75f);
        }
        pts = std::move(next);
    }
    return pts;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    auto orient = [](Vec2 p, Vec2 q, Vec2 r) {
        const double v =
            (double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x);
        return (v > 0) - (v < 0);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a),
              o4 = orient(c, d, b);
    return o1 * o2 < 0 && o3 * o4 < 0;
}

// True when no two non-adjacent edges of the closed polylines cross; `where` gets a crossing.
bool ClosedChainsSimple(const std::vector<std::vector<Vec2>>& chains, Vec2& where) {
    struct E {
        Vec2 a, b;
        size_t chain, idx;
    };
    std::vector<E> edges;
    for (size_t c = 0; c < chains.size(); ++c) {
        const auto& p = chains[c];
        for (size_t i = 0; i < p.size(); ++i) edges.push_back({p[i], p[(i + 1) % p.size()], c, i});
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const E &e = edges[i], &f = edges[j];
            if (e.chain == f.chain) {
                const size_t n = chains[e.chain].size();
                if (f.idx == e.idx + 1 || (e.idx == 0 && f.idx == n - 1)) continue;
            }
            if (SegmentsCross(e.a, e.b, f.a, f.b)) {
                where = e.a;
                return false;
            }
        }
    }
    return true;
}

// Removes the small loops that an offset line makes on the inside of a tight corner: when two
// edges a few points apart cross, the points between them move onto the crossing.
void Untangle(std::vector<Vec2>& ring) {
    const size_t n = ring.size();
    for (int pass = 0; pass < 4; ++pass) {
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            for (size_t k = 2; k <= 12; ++k) {
                const size_t j = (i + k) % n;
                const Vec2 a = ring[i], b = ring[(i + 1) % n], c = ring[j], e = ring[(j + 1) % n];
                if (!SegmentsCross(a, b, c, e)) continue;
                const float den = Cross(b - a, e - c);
                if (den == 0) continue;
                const float t = Cross(c - a, e - c) / den;
                const Vec2 x = Round3(a + (b - a) * t);
                for (size_t m = 1; m <= k; ++m) ring[(i + m) % n] = x;
                changed = true;
                break;
            }
        }
        if (!changed) break;
    }
}

// Joins a hole to the outer edge by a zero-width bridge, so that one simple polygon covers the
// area between them (outer counter-clockwise, hole clockwise).
std::vector<Vec2> Keyhole(std::vector<Vec2> outer, std::vector<Vec2> hole,
                          const std::vector<std::vector<Vec2>>& all) {
    if (SignedArea(outer) < 0) std::reverse(outer.begin(), outer.end());
    if (SignedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
    size_t m = 0;
    for (size_t i = 1; i < hole.size(); ++i) {
        if (hole[i].x > hole[m].x) m = i;
    }
    const Vec2 mp = hole[m];
    std::vector<size_t> order(outer.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const float da = Length(outer[a] - mp), db = Length(outer[b] - mp);
        return da != db ? da < db : a < b;
    });
    for (size_t k : order) {
        const Vec2 op = outer[k];
        bool clear = true;
        for (const auto& ring : all) {
            for (size_t i = 0; i < ring.size() && clear; ++i) {
                const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
                if (a == op || b == op || a == mp || b == mp) continue;
                if (SegmentsCross(op, mp, a, b)) clear = false;
            }
        }
        if (!clear) continue;
        std::vector<Vec2> out(outer.begin(), outer.begin() + static_cast<long>(k) + 1);
        for (size_t i = 0; i <= hole.size(); ++i) out.push_back(hole[(m + i) % hole.size()]);
        out.insert(out.end(), outer.begin() + static_cast<long>(k), outer.end());
        return out;
    }
    throw std::runtime_error("no bridge from a hole to the outer edge");
}

// The y values where the vertical line x = lx meets the borders, nearest below and above y0.
bool CrossSection(const std::vector<ColliderShape>& borders, float lx, float y0, float& lo,
                  float& hi) {
    lo = -1e9f;
    hi = 1e9f;
    for (const auto& b : borders) {
        const auto& p = b.points;
        for (size_t i = 0; i < p.size(); ++i) {
            const Vec2 a = p[i], c = p[(i + 1) % p.size()];
            if ((a.x - lx) * (c.x - lx) > 0 || a.x == c.x) continue;
            const float y = a.y + (c.y - a.y) * (lx - a.x) / (c.x - a.x);
            if (y < y0) lo = std::max(lo, y);
            if (y > y0) hi = std::min(hi, y);
        }
    }
    return lo > -1e9f && hi < 1e9f;
}

void Palette(TrackDecorations& d, int cup) {
    auto c = [](unsigned v) {
        return TrackColor{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    };
    if (cup == 1) {  // meadow
        d.grass = c(0x4a8c3a), d.runoff_color = c(0xd8c690), d.surface = c(0x5b5d63);
        d.border = c(0xf2f2f2), d.kerb = c(0xd32f2f), d.kerb_alt = c(0xf5f5f5);
    } else if (cup == 2) {  // desert
        d.grass = c(0xd9b56a), d.runoff_color = c(0xb7894f), d.surface = c(0x6b6258);
        d.border = c(0xfff4dc), d.kerb = c(0x1565c0), d.kerb_alt = c(0xffffff);
    } else {  // snow
        d.grass = c(0xe6edf4), d.runoff_color = c(0xa9bed2), d.surface = c(0x404855);
        d.border = c(0xffd54f), d.kerb = c(0xe65100), d.kerb_alt = c(0x263238);
    }
    d.finish = c(0xffffff);
}

// Kerbs and run-off at the corners: where the centre line turns sharply, a striped kerb just
// inside each border, and a run-off band outside the border on the outside of the turn.
void Decorate(TrackData& t, const std::vector<Design::Node>& s, const std::vector<Vec2>& left,
              const std::vector<Vec2>& right) {
    const size_t n = s.size();
    std::vector<float> turn(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = Normalized(s[i].p - s[(i + n - 1) % n].p);
        const Vec2 b = Normalized(s[(i + 1) % n].p - s[i].p);
        const float len = Length(s[(i + 1) % n].p - s[(i + n - 1) % n].p) * 0.5f;
        turn[i] = std::atan2(Cross(a, b), Dot(a, b)) / std::max(len, 1e-3f);
    }
    constexpr float kSharp = 0.12f;  // radians per unit: a radius below about 8 units
    std::vector<char> sharp(n);
    for (size_t i = 0; i < n; ++i) sharp[i] = std::abs(turn[i]) > kSharp;
    // Runs of sharp points, walked from a point that is not sharp so that none wraps.
    size_t begin = 0;
    while (begin < n && sharp[begin]) ++begin;
    if (begin == n) return;
    for (size_t k = 0; k < n;) {
        const size_t i = (begin + k) % n;
        if (!sharp[i]) {
            ++k;
            continue;
        }
        std::vector<size_t> run;
        float sum = 0;
        while (k < n && sharp[(begin + k) % n]) {
            run.push_back((begin + k) % n);
            sum += turn[(begin + k) % n];
            ++k;
        }
        if (run.size() < 2) continue;
        for (int side = 0; side < 2; ++side) {
            ColliderShape kerb;
            kerb.kind = ColliderShape::Kind::Chain;
            for (size_t j : run) {
                const Vec2 b = side == 0 ? left[j] : right[j];
                kerb.points.push_back(Round3(b + Normalized(s[j].p - b) * 0.2f));
            }
            t.decorations.kerbs.push_back(kerb);
        }
        // The outside of a left turn is the right border.
        const std::vector<Vec2>& outside = sum > 0 ? right : left;
        std::vector<Vec2> band;
        for (size_t j : run) band.push_back(Round3(outside[j]));
        for (auto it = run.rbegin(); it != run.rend(); ++it) {
            const Vec2 b = outside[*it];
            band.push_back(Round3(b + Normalized(b - s[*it].p) * 1.6f));
        }
        t.decorations.runoff.push_back(band);
    }
}

}  // namespace

Design LoadDesign(const std::string& path) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(path);
    if (!in) Fail(name, "cannot be opened");
    std::stringstream ss;
    ss << in.rdbuf();
    Design d;
    d.file = name;
    try {
        const json j = json::parse(ss.str());
        d.level = j.at("level").get<int>();
        d.name_en = j.at("name").at("en").get<std::string>();
        d.name_fr = j.at("name").at("fr").get<std::string>();
        d.start = ReadPoint(j.at("start"));
        if (j.contains("starts")) d.extra_starts = ReadPoints(j.at("starts"));
        const auto paces = j.at("paces");
        for (size_t i = 0; i < 3; ++i) d.paces[i] = paces.at(i).get<int>();
        d.thickness = j.value("thickness", 0.1f);
        if (j.contains("centerline")) {
            const auto& c = j.at("centerline");
            const float w = c.value("width", 4.0f);
            d.samples = c.value("samples", 8);
            for (const auto& p : c.at("points")) {
                Design::Node nd;
                nd.p = ReadPoint(p);
                nd.left = nd.right = w / 2;
                if (p.size() == 3) nd.left = nd.right = p.at(2).get<float>() / 2;
                if (p.size() == 4) nd.left = p.at(2).get<float>(), nd.right = p.at(3).get<float>();
                d.centerline.push_back(nd);
            }
            if (d.centerline.size() < 4) Fail(name, "a centre line needs at least 4 points");
        } else {
            const auto& p = j.at("polygons");
            d.outer = ReadPoints(p.at("outer"));
            for (const auto& h : p.at("holes")) d.holes.push_back(ReadPoints(h));
            d.smooth = p.value("smooth", 0);
        }
    } catch (const json::exception& e) {
        Fail(name, e.what());
    }
    return d;
}

TrackData BuildTrack(const Design& d) {
    TrackData t;
    t.level = d.level;
    t.name_en = d.name_en;
    t.name_fr = d.name_fr;
    t.segment_thickness = d.thickness;
    std::vector<std::vector<Vec2>> rings;
    if (!d.centerline.empty()) {
        const auto s = SampleCenterline(d.centerline, d.samples);
        const size_t n = s.size();
        std::vector<Vec2> left(n), right(n);
        for (size_t i = 0; i < n; ++i) {
            const Vec2 tan = Normalized(s[(i + 1) % n].p - s[(i + n - 1) % n].p);
            const Vec2 nrm{-tan.y, tan.x};
            left[i] = Round3(s[i].p + nrm * s[i].left);
            right[i] = Round3(s[i].p - nrm * s[i].right);
        }
        Untangle(left);
        Untangle(right);
        rings = {left, right};
        for (size_t i = 0; i < n; ++i) {
            const size_t k = (i + 1) % n;
            t.surface.push_back({left[i], right[i], right[k], left[k]});
        }
        Decorate(t, s, left, right);
    } else {
        std::vector<Vec2> outer = Smooth(d.outer, d.smooth);
        for (auto& p : outer) p = Round3(p);
        rings.push_back(outer);
        for (const auto& h : d.holes) {
            std::vector<Vec2> hole = Smooth(h, d.smooth);
            for (auto& p : hole) p = Round3(p);
            rings.push_back(hole);
        }
        if (rings.size() > 2) Fail(d.file, "polygon designs take at most one hole");
        std::vector<Vec2> area = rings.size() == 2 ? Keyhole(rings[0], rings[1], rings) : rings[0];
        for (const auto& tri : Triangulate(area)) t.surface.push_back({tri[0], tri[1], tri[2]});
        double want = std::abs(SignedArea(rings[0]));
        if (rings.size() == 2) want -= std::abs(SignedArea(rings[1]));
        double got = 0;
        for (const auto& tri : t.surface) got += SignedArea(tri);
        if (std::abs(got - want) > 1e-3 * want)
            Fail(d.file, "the surface could not be triangulated");
    }
    Vec2 where;
    if (!ClosedChainsSimple(rings, where) && !d.draft) {
        Fail(d.file, "the borders cross themselves or each other near (" + std::to_string(where.x) +
                         ", " + std::to_string(where.y) + ")");
    }
    for (const auto& r : rings) {
        ColliderShape b;
        b.kind = ColliderShape::Kind::Chain;
        b.closed = true;
        b.points = r;
        t.borders.push_back(b);
    }

    // Finish line half a step behind the start column, guard line half a step ahead of it. The
    // finish reference sits on the finish line and the guard reference one step past the guard
    // line, so that their bisector is the guard line: a move that ends past the guard line is
    // nearer the guard reference, one that ends in the start column nearer the finish reference.
    const float x0 = d.start.x;
    float flo, fhi, glo, ghi;
    if (!CrossSection(t.borders, x0 - 0.5f, d.start.y, flo, fhi) ||
        !CrossSection(t.borders, x0 + 0.5f, d.start.y, glo, ghi)) {
        Fail(d.file, "the start does not lie between two borders");
    }
    constexpr float kOverlap = 0.05f;  // the lines reach just past the borders: no gap at the ends
    const float yc = Round3((std::max(flo, glo) + std::min(fhi, ghi)) / 2);
    t.finish_line.shape.kind = ColliderShape::Kind::Segment;
    t.finish_line.shape.points = {Round3(Vec2{x0 - 0.5f, flo - kOverlap}),
                                  Round3(Vec2{x0 - 0.5f, fhi + kOverlap})};
    t.finish_line.reference = {x0 - 0.5f, yc};
    t.guard_line.shape.kind = ColliderShape::Kind::Segment;
    t.guard_line.shape.points = {Round3(Vec2{x0 + 0.5f, glo - kOverlap}),
                                 Round3(Vec2{x0 + 0.5f, ghi + kOverlap})};
    t.guard_line.reference = {x0 + 1.5f, yc};
    t.finish_box = {x0 - 0.5f, x0 + 0.5f, Round3(std::min(flo, glo)), Round3(std::max(fhi, ghi))};

    // Start grid: the start column, rows nearest car 1 first, each at least half a step inside
    // and with all three first moves on the track.
    t.starts[0] = d.start;
    if (!d.extra_starts.empty()) {
        if (d.extra_starts.size() != 4) Fail(d.file, "\"starts\" must list cars 2 to 5");
        for (size_t i = 0; i < 4; ++i) t.starts[i + 1] = d.extra_starts[i];
    } else {
        const float lo = std::max(flo, glo) + 0.5f, hi = std::min(fhi, ghi) - 0.5f;
        size_t k = 1;
        // Rows -1, +1, -2, +2, ... around car 1.
        for (int step = 1; k < 5 && step < 40; ++step) {
            const int off = (step % 2 == 1) ? -((step + 1) / 2) : (step / 2);
            const float y = d.start.y + static_cast<float>(off);
            const Vec2 s{x0, y};
            bool free = y >= lo && y <= hi;
            for (float dy : {-1.0f, 0.0f, 1.0f}) {
                free = free && !ContactsOfMove(t, s, s + Vec2{1, dy}).out;
            }
            if (free && k < 5) t.starts[k++] = s;
        }
        if (k < 5) Fail(d.file, "the start column has room for fewer than 5 cars");
    }
    for (size_t i = 0; i < 3; ++i) t.computer_paths[i] = {t.starts[i + 2]};

    // Camera: limits on the track's bounds, the overview fits the track on a 16:9 screen.
    Aabb bb = Bounds(t.borders[0]);
    for (const auto& b : t.borders) {
        const Aabb a = Bounds(b);
        bb.min = {std::min(bb.min.x, a.min.x), std::min(bb.min.y, a.min.y)};
        bb.max = {std::max(bb.max.x, a.max.x), std::max(bb.max.y, a.max.y)};
    }
    TrackCamera& c = t.camera;
    c.min_x = std::floor(bb.min.x);
    c.max_x = std::ceil(bb.max.x);
    c.min_y = std::floor(bb.min.y);
    c.max_y = std::ceil(bb.max.y);
    c.start = Round3(Vec2{(c.min_x + c.max_x) / 2, (c.min_y + c.max_y) / 2});
    const float fit = std::max((c.max_y - c.min_y) / 2, (c.max_x - c.min_x) / 2 / (16.0f / 9.0f));
    c.start_size = std::ceil(fit + 1);
    c.min_size = 3;
    c.max_size = std::max(c.start_size, 13.0f);
    c.opening_size = 6;
    Palette(t.decorations, t.Cup());
    return t;
}

}  // namespace gr::trackgen
