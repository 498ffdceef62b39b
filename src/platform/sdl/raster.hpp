#pragma once
// Our own triangle fill for 32-bit software surfaces: per-vertex colour, blended or opaque,
// clipped to a rectangle. Pixels are sampled at their centres and every edge is split the same
// way by the two triangles that share it (spans are half open, edges computed from their ends
// in one order), so meshes show no seams and no pixel is painted twice. It costs a few
// operations a pixel and nothing for the area round a thin triangle, where SDL's software
// renderer fills (and, blended, allocates) the triangle's whole bounding box.

#include <SDL.h>

#include <cstddef>

namespace gr {

// Fills `count / 3` triangles (positions in the surface's pixels, y down) into a 32-bit surface
// inside `clip`. `blend`: source-over blending with the vertices' alpha; else the colours are
// written as they are. The surface stays opaque.
void FillTriangles(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Vertex* vertices,
                   size_t count, bool blend);

}  // namespace gr
