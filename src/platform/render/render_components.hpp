#pragma once
// What the world draws: the orthographic camera, sprites (vector shapes of the art library,
// tinted), polylines (the cars' trails) and filled meshes (track surfaces). The render phase
// turns these, with the UI, into a draw list for the window's backend; headless runs skip it.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/math.hpp"

namespace gr {

// An orthographic camera looking along +z; objects with smaller z lie nearer to it and are drawn
// over those behind. Its object's position is the view centre; `orthographicSize` is half the
// visible height in world units.
class Camera : public Cloneable<Camera> {
public:
    std::string_view TypeName() const override { return "Camera"; }
    void Fields(FieldVisitor& v) override {
        v("orthographicSize", orthographicSize);
        v("backgroundColor", backgroundColor);
    }
    float orthographicSize = 5;
    Color backgroundColor{0.15f, 0.5f, 0.2f, 1};
    // Screen pixels (y up, of the device's screen) to world, at `screen.z` units in front of the
    // camera; and back (z of the result = distance in front of the camera).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float pixelWidth() const;
    float pixelHeight() const;
};

class SpriteRenderer : public Cloneable<SpriteRenderer> {
public:
    std::string_view TypeName() const override { return "SpriteRenderer"; }
    void Fields(FieldVisitor& v) override {
        v("sprite", sprite);
        v("color", color);
        v("sortingOrder", sortingOrder);
    }
    std::string sprite;  // a shape of the art library ("car1", "dot", ...)
    Color color;
    int sortingOrder = 0;  // breaks ties between equal depths
    bool flipX = false;
};

class LineRenderer : public Cloneable<LineRenderer> {
public:
    std::string_view TypeName() const override { return "LineRenderer"; }
    void Fields(FieldVisitor& v) override {
        v("positions", positions);
        v("startColor", startColor);
        v("endColor", endColor);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
    }
    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    void SetPosition(int i, Vec3 p) {
        if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
    }
    Vec3 GetPosition(int i) const {
        return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vec3{};
    }
    std::vector<Vec3> positions;  // world positions
    Color startColor, endColor;
    float startWidth = 0.1f, endWidth = 0.1f;
    int sortingOrder = 0;
};

// Filled triangles in the object's local frame, one colour (track surfaces, kerbs, lines).
class MeshRenderer2D : public Cloneable<MeshRenderer2D> {
public:
    std::string_view TypeName() const override { return "MeshRenderer2D"; }
    std::vector<Vec2> triangles;  // three points per triangle
    Color color;
    int sortingOrder = 0;
    // Outer edges fade out over a pixel in the window; off for many tiny shapes (grid dots).
    bool smoothEdges = true;
    // Coarser stand-ins for `triangles` when the mesh is small on screen (a grid of dots a pixel
    // or two across needs fewer corners than one zoomed in), from the coarsest: the first whose
    // `belowPixels` is above the pixels a local unit spans is drawn instead.
    struct Coarser {
        float belowPixels = 0;
        std::vector<Vec2> triangles;
    };
    std::vector<Coarser> coarser;
    // A mesh can make its levels when drawn rather than hold them all: `makeLevel(i)` makes
    // `coarser[i].triangles`, and `makeLevel(coarser.size())` makes `triangles`. The level drawn
    // is made when it is first needed and the others are let go (a large track's grid of dots
    // holds one level, not three).
    std::function<std::vector<Vec2>(size_t level)> makeLevel;
    const std::vector<Vec2>& TrianglesAt(float pixelsPerUnit) {
        size_t level = 0;
        while (level < coarser.size() && !(pixelsPerUnit < coarser[level].belowPixels)) ++level;
        if (makeLevel) {
            for (size_t i = 0; i <= coarser.size(); ++i) {
                std::vector<Vec2>& t = i < coarser.size() ? coarser[i].triangles : triangles;
                if (i != level)
                    std::vector<Vec2>().swap(t);
                else if (t.empty())
                    t = makeLevel(i);
            }
        }
        return level < coarser.size() ? coarser[level].triangles : triangles;
    }
};

}  // namespace gr
