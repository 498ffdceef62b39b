/*
 * Checks one step of a car's path on the grid.
 */
#include "track/move_rule.hpp"

#include <cmath>

namespace gr {

// From (0,0) to (3,1) the projection is (6,2), so x 5..7 and y 1..3 pass.
bool FollowsMoveRule(Vec2 prev, Vec2 cur, Vec2 next) {
    const Vec2 projected = ProjectedPoint(prev, cur);
    return std::abs(next.x - projected.x) <= 1 && std::abs(next.y - projected.y) <= 1;
}

bool IsFirstMove(Vec2 start, Vec2 next) {
    return next.x - start.x == 1 && std::abs(next.y - start.y) <= 1;
}

}  // namespace gr
