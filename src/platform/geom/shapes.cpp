/*
 * Tests oriented boxes against collider shapes, and bounds, measures and triangulates point lists.
 * A box is first turned into a frame of centre, unit axes and half sizes; two shapes then overlap
 * when no separating axis keeps them apart. Chains and polygons are reduced to their edges, each
 * tested as a segment, and a polygon adds point tests for a box that no edge meets. The overlap
 * tests widen float input to double before computing and share one slack.
 */
#include "platform/geom/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace gr {
namespace {

// Overlap tests compare projections in double precision; this slack makes a shape that touches
// the box exactly count as overlapping despite the rounding of the box's axes.
constexpr double kTouch = 1e-9;

struct D2 {
    double x, y;
};

D2 ToD(Vec2 v) { return {v.x, v.y}; }
double DotD(D2 a, D2 b) { return a.x * b.x + a.y * b.y; }
double CrossD(D2 a, D2 b) { return a.x * b.y - a.y * b.x; }
D2 Sub(D2 a, D2 b) { return {a.x - b.x, a.y - b.y}; }

// cos and sin of an angle in degrees, exact at multiples of 90 degrees.
void CosSinDeg(float deg, double& c, double& s) {
    const double d = static_cast<double>(deg);
    const double quarter = d / 90.0;
    // Whole quarter turns come from the tables, because cos and sin of a rounded pi would leave
    // tiny errors in the axes. The bound also keeps infinities away from the cast to long.
    if (quarter == std::floor(quarter) && std::abs(quarter) < 1e9) {
        // fmod keeps the sign of its input, so 4 is added before the last remainder: -90 degrees
        // gives -1, then 3, hence c = 0 and s = -1.
        const long q = static_cast<long>(std::fmod(quarter, 4.0) + 4.0) % 4;
        static constexpr double kC[4] = {1, 0, -1, 0};
        static constexpr double kS[4] = {0, 1, 0, -1};
        c = kC[q];
        s = kS[q];
        return;
    }
    const double r = d * 3.14159265358979323846 / 180.0;
    c = std::cos(r);
    s = std::sin(r);
}

struct BoxFrame {
    D2 c;
    D2 u, v;  // unit axes
    double hx, hy;
};

BoxFrame Frame(const OrientedBox& b) {
    BoxFrame f;
    double c, s;
    CosSinDeg(b.rotation_deg, c, s);
    f.c = ToD(b.center);
    f.u = {c, s};
    f.v = {-s, c};
    // The half sizes are made non-negative, so a negative size describes the same box and lo never
    // exceeds hi in ProjectBox.
    f.hx = std::abs(static_cast<double>(b.size.x)) * 0.5;
    f.hy = std::abs(static_cast<double>(b.size.y)) * 0.5;
    return f;
}

// Half the extent of the box projected on `axis` (not necessarily unit), and its centre there.
void ProjectBox(const BoxFrame& f, D2 axis, double& lo, double& hi) {
    const double mid = DotD(f.c, axis);
    // Each half size adds its share along the axis, whatever the signs. An unturned 4 by 2 box on
    // axis (0.6, 0.8) reaches 2 * 0.6 + 1 * 0.8 = 2 to either side of its centre.
    const double r = f.hx * std::abs(DotD(f.u, axis)) + f.hy * std::abs(DotD(f.v, axis));
    lo = mid - r;
    hi = mid + r;
}

void ProjectPoints(const D2* p, int n, D2 axis, double& lo, double& hi) {
    lo = hi = DotD(p[0], axis);
    for (int i = 1; i < n; ++i) {
        const double d = DotD(p[i], axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Separated along `axis` (normalised, so that the slack is in scene units).
bool SeparatedOn(const BoxFrame& f, const D2* p, int n, D2 axis) {
    const double len = std::sqrt(DotD(axis, axis));
    // A segment whose ends coincide has no normal. Such an axis separates nothing, so the answer
    // rests on the box axes, and the division below is avoided.
    if (len == 0) return false;
    axis = {axis.x / len, axis.y / len};
    double blo, bhi, plo, phi;
    ProjectBox(f, axis, blo, bhi);
    ProjectPoints(p, n, axis, plo, phi);
    return phi < blo - kTouch || plo > bhi + kTouch;
}

// Three axes decide it for convex shapes: the two box axes and the segment's normal. The normal
// catches a slanted segment that passes a corner while its projections on both box axes still
// overlap those of the box.
bool BoxOverlapsSegment(const BoxFrame& f, D2 a, D2 b) {
    const D2 pts[2] = {a, b};
    if (SeparatedOn(f, pts, 2, f.u) || SeparatedOn(f, pts, 2, f.v)) return false;
    const D2 d = Sub(b, a);
    return !SeparatedOn(f, pts, 2, D2{-d.y, d.x});
}

bool PointInBox(const BoxFrame& f, D2 p) {
    const D2 d = Sub(p, f.c);
    return std::abs(DotD(d, f.u)) <= f.hx + kTouch && std::abs(DotD(d, f.v)) <= f.hy + kTouch;
}

double SegmentDistanceSq(D2 p, D2 a, D2 b) {
    const D2 ab = Sub(b, a), ap = Sub(p, a);
    const double len2 = DotD(ab, ab);
    // t is the nearest point's position along ab, clamped to the ends; coinciding ends use a. For
    // p = (5, 3), a = (0, 0), b = (4, 0), t = 20 / 16 is cut to 1 and the result is 1 + 9 = 10.
    double t = len2 > 0 ? DotD(ap, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const D2 q{a.x + ab.x * t - p.x, a.y + ab.y * t - p.y};
    return DotD(q, q);
}

}  // namespace

std::array<Vec2, 4> Corners(const OrientedBox& box) {
    const BoxFrame f = Frame(box);
    std::array<Vec2, 4> out;
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // The sign tables walk the corners in order. A 4 by 2 box at the origin turned 90 degrees
        // has u = (0, 1) and v = (-1, 0), so its first corner is (1, -2).
        const double x = f.c.x + f.u.x * f.hx * sx[i] + f.v.x * f.hy * sy[i];
        const double y = f.c.y + f.u.y * f.hx * sx[i] + f.v.y * f.hy * sy[i];
        out[i] = {static_cast<float>(x), static_cast<float>(y)};
    }
    return out;
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
    const BoxFrame fa = Frame(a), fb = Frame(b);
    // Works like Corners but keeps double precision, since rounding the corners to float could
    // cost more than the kTouch slack.
    auto corners = [](const BoxFrame& f, D2* out) {
        const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            out[i] = {f.c.x + f.u.x * f.hx * sx[i] + f.v.x * f.hy * sy[i],
                      f.c.y + f.u.y * f.hx * sx[i] + f.v.y * f.hy * sy[i]};
        }
    };
    D2 ca[4], cb[4];
    corners(fa, ca);
    corners(fb, cb);
    // Opposite sides are parallel, so two axes per box cover all the edge normals. Each box is
    // projected from its frame and the other from its corners.
    for (D2 axis : {fa.u, fa.v}) {
        if (SeparatedOn(fa, cb, 4, axis)) return false;
    }
    for (D2 axis : {fb.u, fb.v}) {
        if (SeparatedOn(fb, ca, 4, axis)) return false;
    }
    return true;
}

bool Overlaps(const OrientedBox& box, const ColliderShape& shape) {
    const BoxFrame f = Frame(box);
    const auto& pts = shape.points;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            return Overlaps(box, shape.box);
        case ColliderShape::Kind::Segment:
            if (pts.size() < 2) return false;
            return BoxOverlapsSegment(f, ToD(pts[0]), ToD(pts[1]));
        case ColliderShape::Kind::Chain: {
            if (pts.size() < 2) return false;
            const size_t n = pts.size();
            // Closing a two-point chain would only test the same edge again. Four points give
            // three edges when open and four when closed, the last from point 3 back to point 0.
            const size_t edges = shape.closed && n > 2 ? n : n - 1;
            for (size_t i = 0; i < edges; ++i) {
                if (BoxOverlapsSegment(f, ToD(pts[i]), ToD(pts[(i + 1) % n]))) return true;
            }
            return false;
        }
        case ColliderShape::Kind::Polygon: {
            if (pts.size() < 3) return false;
            const size_t n = pts.size();
            // After this loop no part of the outline touches the box, so the box's centre can
            // stand for the whole box in the polygon test that follows.
            for (size_t i = 0; i < n; ++i) {
                if (BoxOverlapsSegment(f, ToD(pts[i]), ToD(pts[(i + 1) % n]))) return true;
            }
            // No edge meets the box: either one lies wholly inside the other, or they are apart.
            if (PointInPolygon(box.center, pts)) return true;
            return PointInBox(f, ToD(pts[0]));
        }
    }
    return false;
}

Aabb Bounds(const ColliderShape& shape) {
    std::vector<Vec2> pts = shape.points;
    if (shape.kind == ColliderShape::Kind::Box) {
        const auto c = Corners(shape.box);
        pts.assign(c.begin(), c.end());
    }
    if (pts.empty()) return {};
    // Starting from the first point, not from zero, keeps the origin out of the bounds of a shape
    // that lies away from it.
    Aabb b{pts[0], pts[0]};
    for (Vec2 p : pts) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

OrientedBox MoveSegmentBox(Vec2 from, Vec2 to, float thickness) {
    OrientedBox b;
    b.center = {(to.x + from.x) / 2.0f, (to.y + from.y) / 2.0f};
    const float dx = to.x - from.x, dy = to.y - from.y;
    b.size = {std::sqrt(dx * dx + dy * dy), thickness};
    b.rotation_deg = std::atan2(dy, dx) * 57.29578f;
    return b;
}

bool PointInPolygon(Vec2 pf, const std::vector<Vec2>& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    const D2 p = ToD(pf);
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const D2 a = ToD(polygon[i]), b = ToD(polygon[j]);
        // Edges are checked before the crossing count, whose result for a point on the outline
        // would depend on the edge's side. Distances are compared squared, hence the squared
        // slack.
        if (SegmentDistanceSq(p, a, b) <= kTouch * kTouch) return true;
        // Counts edges crossed by a ray towards +x. The strict test on both ends counts a vertex
        // shared by a rising pair of edges once and skips horizontal edges, so b.y - a.y is never
        // zero below.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

double SignedArea(const std::vector<Vec2>& polygon) {
    double s = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        // Sums the cross products of neighbouring points. The square (0, 0), (2, 0), (2, 2), (0,
        // 2) adds 0 + 4 + 4 + 0, which halves to 4; the reverse order gives -4.
        s += CrossD(ToD(polygon[i]), ToD(polygon[(i + 1) % n]));
    }
    return s / 2;
}

std::vector<std::array<Vec2, 3>> Triangulate(const std::vector<Vec2>& polygon) {
    std::vector<Vec2> pts;
    for (Vec2 p : polygon) {
        if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    }
    while (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
    std::vector<std::array<Vec2, 3>> out;
    if (pts.size() < 3) return out;
    // The clipping below relies on counter-clockwise order: there a positive turn marks a convex
    // corner.
    if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());

    // Holds the vertices not yet clipped, as indices into pts. Clipping shortens only this list,
    // so the points themselves stay in place.
    std::vector<size_t> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;

    // A point inside or on the triangle abc (counter-clockwise), other than its corners.
    auto blocks = [&](size_t ia, size_t ib, size_t ic) {
        const D2 a = ToD(pts[ia]), b = ToD(pts[ib]), c = ToD(pts[ic]);
        for (size_t k : idx) {
            if (k == ia || k == ib || k == ic) continue;
            const Vec2 q = pts[k];
            // A repeated vertex at the same position as a corner must not block the ear, though
            // its index differs.
            if (q == pts[ia] || q == pts[ib] || q == pts[ic]) continue;
            const D2 p = ToD(q);
            if (CrossD(Sub(b, a), Sub(p, a)) >= 0 && CrossD(Sub(c, b), Sub(p, b)) >= 0 &&
                CrossD(Sub(a, c), Sub(p, c)) >= 0) {
                return true;
            }
        }
        return false;
    };

    size_t guard = 0;
    size_t i = 0;
    while (idx.size() > 3) {
        const size_t n = idx.size();
        const size_t ia = idx[(i + n - 1) % n], ib = idx[i % n], ic = idx[(i + 1) % n];
        const D2 a = ToD(pts[ia]), b = ToD(pts[ib]), c = ToD(pts[ic]);
        // Positive for a left turn: (0, 0), (2, 0), (2, 2) gives 2 * 2 - 0 * 0 = 4.
        const double turn = CrossD(Sub(b, a), Sub(c, b));
        if (turn == 0) {
            // Collinear (or a spike back along the edge): drop the middle point, no triangle.
            idx.erase(idx.begin() + static_cast<long>(i % n));
            guard = 0;
            continue;
        }
        if (turn > 0 && !blocks(ia, ib, ic)) {
            out.push_back({pts[ia], pts[ib], pts[ic]});
            // i stays put, so the next vertex moves into this slot. It may now equal the shorter
            // length, which is why the list is indexed modulo n.
            idx.erase(idx.begin() + static_cast<long>(i % n));
            // Removing a vertex gives its neighbours new angles, so vertices rejected earlier may
            // now be ears and the count of failures starts again.
            guard = 0;
            continue;
        }
        i = (i + 1) % n;
        if (++guard > n) break;  // no ear left: the polygon intersects itself
    }
    if (idx.size() == 3) {
        const D2 a = ToD(pts[idx[0]]), b = ToD(pts[idx[1]]), c = ToD(pts[idx[2]]);
        // The last three vertices need no blocking test, but a flat or clockwise remainder is
        // dropped.
        if (CrossD(Sub(b, a), Sub(c, b)) > 0)
            out.push_back({pts[idx[0]], pts[idx[1]], pts[idx[2]]});
    }
    return out;
}

}  // namespace gr
