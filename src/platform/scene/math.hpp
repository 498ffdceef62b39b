#pragma once
// Small vector, colour and angle helpers shared by the engine and the game.

#include <cmath>

#include "platform/geom/vec2.hpp"

namespace gr {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    Vec2 xy() const { return {x, y}; }
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    bool operator==(const Vec3&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Two positions are the same when the sum of their squared differences is below 1e-10.
inline bool SamePosition(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}
inline bool SameColor(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Moves `from` straight towards `to` by at most `max_step`, landing exactly on `to`.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float max_step) {
    const Vec3 d = to - from;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    if (sq == 0.0f || (max_step >= 0.0f && sq <= max_step * max_step)) return to;
    const float len = std::sqrt(sq);
    return from + d * (max_step / len);
}

inline float Distance2D(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Rounds half to even, as the game's rounding of positions to grid points requires.
inline float RoundHalfEven(float v) { return std::nearbyint(v); }

constexpr float kRadToDeg = 57.29578f;

// Interpolates rotations about z along the shorter arc, t clamped to [0, 1].
inline float SlerpAngleDeg(float from_deg, float to_deg, float t) {
    if (t <= 0.0f) return from_deg;
    if (t >= 1.0f) return to_deg;
    float delta = std::remainder(to_deg - from_deg, 360.0f);
    return from_deg + delta * t;
}

}  // namespace gr

#include <charconv>
#include <string>

namespace gr {

// A float in its shortest text form that reads back to the same value ("1.5", "-3", "0.1").
inline std::string FloatText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace gr
