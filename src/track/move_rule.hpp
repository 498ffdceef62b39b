#pragma once
// The move rule of every car, shared by the game and the track tool: the projected point, which
// points may follow it, and the first move from rest. The move-segment box laid over a move is
// `MoveSegmentBox` (platform/geom/shapes.hpp), the same box for the game's triggers and the
// tool's search.

#include "platform/geom/shapes.hpp"
#include "platform/geom/vec2.hpp"

namespace gr {

// The point a car reaches by keeping its velocity: 2 * cur - prev.
inline Vec2 ProjectedPoint(Vec2 prev, Vec2 cur) { return cur * 2.0f - prev; }

// `next` may follow `cur` (reached from `prev`) when it differs from the projected point by at
// most one grid step on each axis.
bool FollowsMoveRule(Vec2 prev, Vec2 cur, Vec2 next);
// From rest only the three points one step along +x (dy -1, 0 or +1) are offered.
bool IsFirstMove(Vec2 start, Vec2 next);

}  // namespace gr
