#include "platform/render/cover.hpp"

#include <algorithm>
#include <cmath>

namespace gr {
namespace {

// Vertices closer than this (in pixels) are the same corner.
constexpr float kSame = 1e-3f;
// Commands with more triangles than this are not searched for a cover.
constexpr size_t kCoverTriangles = 64;

bool Near(float a, float b) { return std::fabs(a - b) <= kSame; }
bool SamePoint(Vec2 a, Vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

// Whether the six points (two triangles) are the four corners of an axis-aligned rectangle,
// split along a diagonal; its corners in `lo` and `hi`.
bool IsRectangle(const Vec2* p, Vec2& lo, Vec2& hi) {
    lo = hi = p[0];
    for (int i = 1; i < 6; ++i) {
        lo = {std::min(lo.x, p[i].x), std::min(lo.y, p[i].y)};
        hi = {std::max(hi.x, p[i].x), std::max(hi.y, p[i].y)};
    }
    if (hi.x - lo.x <= kSame || hi.y - lo.y <= kSame) return false;
    for (int i = 0; i < 6; ++i)
        if (!(Near(p[i].x, lo.x) || Near(p[i].x, hi.x)) || !(Near(p[i].y, lo.y) || Near(p[i].y, hi.y)))
            return false;
    // Each triangle holds three different corners, and the two share a diagonal: then together
    // they cover the rectangle once.
    for (int t = 0; t < 6; t += 3)
        if (SamePoint(p[t], p[t + 1]) || SamePoint(p[t], p[t + 2]) || SamePoint(p[t + 1], p[t + 2]))
            return false;
    Vec2 shared[2];
    int n = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (SamePoint(p[i], p[j]) && n < 2) shared[n++] = p[i];
    return n == 2 && !Near(shared[0].x, shared[1].x) && !Near(shared[0].y, shared[1].y);
}

bool CoversView(const DrawVertex* v, size_t count, const Affine& map, const DrawList& list) {
    for (size_t t = 0; t + 5 < count; t += 3) {
        bool opaque = true;
        Vec2 p[6];
        for (int k = 0; k < 6; ++k) {
            opaque = opaque && v[t + k].color.opaque();
            p[k] = map(v[t + k].pos);
        }
        if (!opaque) continue;
        // Whole pixels: a cover that falls short of an edge by any fraction would leave that
        // edge's pixels to what lies under it.
        Vec2 lo, hi;
        if (IsRectangle(p, lo, hi) && lo.x <= 0 && lo.y <= 0 &&
            hi.x >= static_cast<float>(list.width) && hi.y >= static_cast<float>(list.height))
            return true;
    }
    return false;
}

}  // namespace

size_t FirstUncoveredCommand(const DrawList& list) {
    for (size_t c = list.commands.size(); c-- > 0;) {
        const DrawCommand& cmd = list.commands[c];
        if (cmd.kind == DrawCommand::Kind::Text || cmd.count > kCoverTriangles * 3) continue;
        if (cmd.kind == DrawCommand::Kind::Block) {
            if (CoversView(cmd.block->vertices.data(), cmd.block->vertices.size(), cmd.view, list))
                return c;
        } else if (cmd.first + cmd.count <= list.vertices.size() &&
                   CoversView(list.vertices.data() + cmd.first, cmd.count, Affine{}, list)) {
            return c;
        }
    }
    return 0;
}

}  // namespace gr
