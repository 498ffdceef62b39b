#pragma once
// Shapes of the track colliders and of the cars' move-segment boxes, and the exact overlap test
// that the trigger contacts and the track tool share. All tests compute in double precision and
// count touching as overlapping, so that a box laid on a line always reports it, on every machine.

#include <array>
#include <vector>

#include "platform/geom/vec2.hpp"

namespace gr {

// A filled rectangle: `size` is its full width along its own x axis and its full height;
// `rotation_deg` turns its x axis counter-clockwise from the scene's x axis.
struct OrientedBox {
    Vec2 center;
    Vec2 size;
    float rotation_deg = 0;
};

struct Aabb {
    Vec2 min;
    Vec2 max;
};

struct ColliderShape {
    enum class Kind {
        Segment,  // points[0] to points[1]
        Chain,    // a hollow polyline through points; `closed` joins the last point to the first
        Polygon,  // a filled simple polygon (may be concave), either winding
        Box,      // a filled oriented box, `box`
    } kind = Kind::Segment;
    std::vector<Vec2> points;
    bool closed = false;
    OrientedBox box;
};

// True when the box and the shape share at least one point. A segment or chain with fewer than
// two points, or a polygon with fewer than three, overlaps nothing.
bool Overlaps(const OrientedBox& box, const ColliderShape& shape);
bool Overlaps(const OrientedBox& a, const OrientedBox& b);

// The corners of a box, counter-clockwise from (-w/2, -h/2) in its own frame.
std::array<Vec2, 4> Corners(const OrientedBox& box);

// The axis-aligned bounds of a shape (of its points, or of its box's corners). An empty shape
// gives a box with min = max = (0, 0).
Aabb Bounds(const ColliderShape& shape);

// The box that the game lays over a car's move from `from` to `to`: centred on the midpoint,
// as wide as the move is long (single precision, sqrtf), `thickness` high, turned along the move
// by atan2(dy, dx) * 57.29578 degrees. A move of length zero gives a box of width 0 turned 0.
OrientedBox MoveSegmentBox(Vec2 from, Vec2 to, float thickness);

// Even-odd point-in-polygon test (a point on an edge counts as inside).
bool PointInPolygon(Vec2 p, const std::vector<Vec2>& polygon);

// Signed area, positive for counter-clockwise winding.
double SignedArea(const std::vector<Vec2>& polygon);

// Splits a simple polygon (either winding, concave allowed, repeated or collinear points
// tolerated) into triangles by ear clipping. Triangles come out counter-clockwise. A polygon
// with fewer than three points, or one that cannot be clipped (self-intersecting), gives as many
// triangles as could be found.
std::vector<std::array<Vec2, 3>> Triangulate(const std::vector<Vec2>& polygon);

}  // namespace gr
