#pragma once
// The art library: every named shape that sprites and images draw, as coloured triangles made by
// our own code (there are no image files). docs/art.md lists the names.
//
// A shape is built into a box of a given size centred on the origin, in the caller's units (world
// units for sprites, canvas units for images). Shapes that stay crisp at any size (rectangles,
// rounded boxes, circles, rings) are built for the box itself, so their corners stay round on a
// wide button; drawn shapes (cars, medal, padlock, ...) are designed in a unit box and stretched.
// Each vertex says whether it takes the tint's colour (the tinted layer) or keeps its own colour
// (fixed details); every vertex takes the tint's alpha.

#include <string>
#include <string_view>
#include <vector>

#include "platform/geom/vec2.hpp"
#include "platform/scene/math.hpp"

namespace gr {

struct ArtVertex {
    Vec2 pos;
    Color color;
    bool tinted = true;
};

// The number of car bodies ("car1" ... "car5").
constexpr int kArtVehicleCount = 5;

// Appends the triangles of shape `name` fitted to a box of `size` centred on the origin.
// Returns false (and appends nothing) for an unknown name. `pixels`: how many screen pixels one
// unit of `size` spans at most, where it is known; curves are then divided only as finely as
// they need to look round at that size (a small corner may be square), and otherwise as for a
// shape drawn large.
bool BuildArt(std::string_view name, Vec2 size, std::vector<ArtVertex>& out, float pixels = 0);
bool HasArt(std::string_view name);
// Every shape name, in the order docs/art.md lists them.
std::vector<std::string> ArtNames();
// The colour a vertex is painted with under a tint.
inline Color TintedColor(const ArtVertex& v, Color tint) {
    if (!v.tinted) return {v.color.r, v.color.g, v.color.b, v.color.a * tint.a};
    return {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
}

// Triangles of a simple polygon (either winding, no self-crossing), three points each.
std::vector<Vec2> TriangulatePolygon(const std::vector<Vec2>& polygon);

// Helpers for scenes that draw with MeshRenderer2D (one colour per mesh):
// The squares of one colour of a checkered strip between `min` and `max`, `cell` units a square;
// `odd` picks the other half of the squares. Lay two meshes (light and dark) for a finish line.
std::vector<Vec2> CheckerTriangles(Vec2 min, Vec2 max, float cell, bool odd);
// Round dots of `radius` at every whole multiple of `step` inside [min, max] (the grid option).
std::vector<Vec2> DotGridTriangles(Vec2 min, Vec2 max, float step, float radius, int segments = 8);

}  // namespace gr
