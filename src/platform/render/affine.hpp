#pragma once
// 2D affine maps for drawing: an object's local frame to the world, the world to the camera's
// screen pixels, composed once per item so that its vertices cost two multiply-adds each.

#include <algorithm>
#include <cmath>

#include "platform/geom/vec2.hpp"

namespace gr {

struct Affine {
    // x' = a x + c y + tx,  y' = b x + d y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The map that applies `first`, then this one.
    Affine After(const Affine& first) const {
        return {a * first.a + c * first.b,
                b * first.a + d * first.b,
                a * first.c + c * first.d,
                b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx,
                b * first.tx + d * first.ty + ty};
    }
    // How many output units one local unit spans, on average over the two axes.
    float Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    // How many output units one local unit spans at most, along the direction stretched most.
    float Stretch() const {
        const float sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
        return std::sqrt(0.5f * (sum + std::sqrt(std::max(0.0f, sum * sum - 4 * det * det))));
    }
    bool operator==(const Affine&) const = default;

    static Affine Scaling(float s) { return {s, 0, 0, s, 0, 0}; }
};

}  // namespace gr
