/*
 * Checks the geometry functions against results worked out by hand: overlap of a turned box with
 * each kind of collider, the box laid over a move, bounds, triangulation and the point-in-polygon
 * test. Small builders turn points into colliders, and one concave polygon serves several tests
 * because its notch lies inside its bounds but outside its area. Contact counts: a shape that just
 * touches overlaps, and a point on an edge is inside. The tests share only constants, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/geom/shapes.hpp"

namespace gr {
namespace {

ColliderShape Segment(Vec2 a, Vec2 b) { return {ColliderShape::Kind::Segment, {a, b}}; }
// A closed chain gains the edge from its last point back to its first. It stays an outline without
// an inside, unlike a polygon with the same points.
ColliderShape Chain(std::vector<Vec2> pts, bool closed) {
    ColliderShape s{ColliderShape::Kind::Chain, std::move(pts)};
    s.closed = closed;
    return s;
}
ColliderShape Polygon(std::vector<Vec2> pts) {
    return {ColliderShape::Kind::Polygon, std::move(pts)};
}
ColliderShape Box(OrientedBox b) {
    ColliderShape s{ColliderShape::Kind::Box};
    s.box = b;
    return s;
}

// An L-shaped (concave) polygon: the square [0,4]x[0,4] without [2,4]x[2,4].
const std::vector<Vec2> kL = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

struct Placement {
    std::string name;
    OrientedBox box;
    ColliderShape shape;
    bool overlaps;
};

TEST(Overlaps, TableOfPlacements) {
    const float t = 0.1f;
    // Several rows sit just on either side of a limit. With thickness 0.1 a parallel line may be
    // 0.05 away, so 0.06 misses. The exact-touch row uses 0.5 and 0.25, which floats hold without
    // rounding. For the diagonal move to (1, 1) with thickness 0.2, the foremost corner is at x =
    // 1 + 0.1 * 0.7071 = 1.0707, so a line at 1.07 is hit and one at 1.08 is not.
    const std::vector<Placement> cases = {
        {"move crossing a line", MoveSegmentBox({0, 0}, {2, 0}, t), Segment({1, -1}, {1, 1}), true},
        {"move stopping short of a line", MoveSegmentBox({0, 0}, {2, 0}, t),
         Segment({2.5f, -1}, {2.5f, 1}), false},
        {"move ending exactly on a line", MoveSegmentBox({0, 0}, {2, 0}, t),
         Segment({2, -1}, {2, 1}), true},
        {"line touching the box's end point", MoveSegmentBox({0, 0}, {2, 0}, t),
         Segment({2, 0}, {3, 1}), true},
        {"parallel line just beyond half the thickness", MoveSegmentBox({0, 0}, {2, 0}, t),
         Segment({-1, 0.06f}, {3, 0.06f}), false},
        {"parallel line at exactly half the thickness", MoveSegmentBox({0, 0}, {2, 0}, 0.5f),
         Segment({-1, 0.25f}, {3, 0.25f}), true},
        {"diagonal move past a corner", MoveSegmentBox({0, 0}, {3, 3}, t), Segment({2, 0}, {3, 1}),
         false},
        {"diagonal move through a line", MoveSegmentBox({0, 0}, {3, 3}, t), Segment({0, 2}, {2, 0}),
         true},
        {"diagonal box corner grazing a line", MoveSegmentBox({0, 0}, {1, 1}, 0.2f),
         Segment({1.07f, 0.9f}, {1.07f, 1.2f}), true},
        {"diagonal box corner missing a line", MoveSegmentBox({0, 0}, {1, 1}, 0.2f),
         Segment({1.08f, 0.9f}, {1.08f, 1.2f}), false},
        {"zero-length move on a line", MoveSegmentBox({1, 1}, {1, 1}, t), Segment({1, 0}, {1, 2}),
         true},
        {"zero-length move near a line", MoveSegmentBox({1, 1}, {1, 1}, t),
         Segment({1.1f, 0}, {1.1f, 2}), false},
        {"box inside a closed chain touches nothing", MoveSegmentBox({1, 1}, {3, 1}, t),
         Chain({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true), false},
        {"closing edge of a closed chain", MoveSegmentBox({-1, 2}, {1, 2}, t),
         Chain({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true), true},
        {"same edge missing from the open chain", MoveSegmentBox({-1, 2}, {1, 2}, t),
         Chain({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false), false},
        {"box wholly inside a polygon", MoveSegmentBox({0.5f, 0.5f}, {1.5f, 0.5f}, t), Polygon(kL),
         true},
        {"box in the notch of a concave polygon", MoveSegmentBox({3, 3}, {3.5f, 3.5f}, t),
         Polygon(kL), false},
        {"polygon wholly inside a box", OrientedBox{{2, 2}, {10, 10}, 30}, Polygon(kL), true},
        {"rotated boxes crossing", OrientedBox{{0, 0}, {4, 0.2f}, 45},
         Box({{0, 0}, {4, 0.2f}, -45}), true},
        {"rotated boxes apart", OrientedBox{{0, 0}, {2, 0.2f}, 45}, Box({{2, 0}, {2, 0.2f}, 45}),
         false},
        {"boxes sharing an edge", OrientedBox{{0, 0}, {2, 2}, 0}, Box({{2, 0}, {2, 2}, 90}), true},
        {"degenerate segment collider", MoveSegmentBox({0, 0}, {2, 0}, t),
         Segment({1, 0.01f}, {1, 0.01f}), true},
        {"chain with one point", MoveSegmentBox({0, 0}, {2, 0}, t), Chain({{1, 0}}, false), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlaps(c.box, c.shape), c.overlaps) << c.name;
    }
}

TEST(MoveSegmentBox, LaysTheBoxOverTheMove) {
    const OrientedBox b = MoveSegmentBox({-3, -2}, {1, -2}, 0.1f);
    EXPECT_EQ(b.center, (Vec2{-1, -2}));
    EXPECT_EQ(b.size, (Vec2{4, 0.1f}));
    EXPECT_EQ(b.rotation_deg, 0.0f);
    const OrientedBox back = MoveSegmentBox({1, 0}, {0, 0}, 0.1f);
    // A move to the left is turned by about 180 degrees, not left at 0. The comparison is exact,
    // so the function has to use the same float arithmetic and the same factor as this line.
    EXPECT_EQ(back.rotation_deg, std::atan2(0.0f, -1.0f) * 57.29578f);
    const OrientedBox diag = MoveSegmentBox({0, 0}, {3, 4}, 0.1f);
    EXPECT_EQ(diag.size.x, 5.0f);
    EXPECT_EQ(diag.rotation_deg, std::atan2(4.0f, 3.0f) * 57.29578f);
    // A move without length has no direction; it must still give a box at the point, with length 0
    // and angle 0.
    const OrientedBox rest = MoveSegmentBox({2, 5}, {2, 5}, 0.1f);
    EXPECT_EQ(rest.size.x, 0.0f);
    EXPECT_EQ(rest.rotation_deg, 0.0f);
    EXPECT_EQ(rest.center, (Vec2{2, 5}));
}

TEST(Bounds, OfPointsAndOfBoxes) {
    const Aabb a = Bounds(Polygon(kL));
    EXPECT_EQ(a.min, (Vec2{0, 0}));
    EXPECT_EQ(a.max, (Vec2{4, 4}));
    // Turned by 90 degrees, the 2 by 4 box is 4 wide and 2 high around (1, 1): x from -1 to 3, y
    // from 0 to 2. The float comparison allows for rounding in the rotation.
    const Aabb b = Bounds(Box({{1, 1}, {2, 4}, 90}));
    EXPECT_FLOAT_EQ(b.min.x, -1);
    EXPECT_FLOAT_EQ(b.max.x, 3);
    EXPECT_FLOAT_EQ(b.min.y, 0);
    EXPECT_FLOAT_EQ(b.max.y, 2);
}

// Half the cross product of two sides, positive when the corners run counter-clockwise: (0,0),
// (1,0), (0,1) gives 0.5.
double TriangleArea(const std::array<Vec2, 3>& t) {
    return ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x)) / 2.0;
}

TEST(Triangulate, CoversTheAreaWithCounterClockwiseTriangles) {
    struct Case {
        std::string name;
        std::vector<Vec2> polygon;
        size_t triangles;
    };
    std::vector<Vec2> clockwise_l(kL.rbegin(), kL.rend());
    // A keyhole: the square [0,6]^2 with a [2,4]^2 hole, joined by a zero-width bridge.
    const std::vector<Vec2> keyhole = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0},
                                       {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};
    // A polygon of n points gives n - 2 triangles: 4 for the L's six, 8 for the keyhole's ten. In
    // the collinear row the repeated point is dropped but the one in the middle of an edge is
    // kept, so five points give 3.
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
        {"concave L", kL, 4},
        {"clockwise L", clockwise_l, 4},
        {"collinear and repeated points", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 3},
        {"keyhole", keyhole, 8},
    };
    for (const auto& c : cases) {
        const auto tris = Triangulate(c.polygon);
        EXPECT_EQ(tris.size(), c.triangles) << c.name;
        double area = 0;
        for (const auto& t : tris) {
            EXPECT_GT(TriangleArea(t), 0) << c.name;
            area += TriangleArea(t);
        }
        // The clockwise L has a signed area of the other sign, hence the absolute value. For the
        // keyhole the sum is 36 - 4 = 32, so a triangle laid over the hole would show.
        EXPECT_NEAR(area, std::abs(SignedArea(c.polygon)), 1e-6) << c.name;
    }
    EXPECT_TRUE(Triangulate({{0, 0}, {1, 1}}).empty());
}

TEST(PointInPolygon, ConcaveAndEdges) {
    EXPECT_TRUE(PointInPolygon({1, 3}, kL));
    EXPECT_FALSE(PointInPolygon({3, 3}, kL));
    EXPECT_TRUE(PointInPolygon({4, 1}, kL));  // on an edge
    EXPECT_FALSE(PointInPolygon({-0.5f, 1}, kL));
}

}  // namespace
}  // namespace gr
