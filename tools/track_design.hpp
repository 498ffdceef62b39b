#pragma once
// Track designs: the compact descriptions in tools/designs/*.json that the track tool turns into
// track files. A design is either a closed centre line with widths or a set of polygons (an
// outer edge and holes); the tool derives the borders, the surface, the finish and guard lines,
// the finish box, the start grid, the camera and the decorations from it.

#include <array>
#include <string>
#include <vector>

#include "track/track_file.hpp"

namespace gr::trackgen {

struct Design {
    std::string file;  // for messages
    int level = 0;
    std::string name_en, name_fr;
    Vec2 start;                      // car 1's start; the start straight runs along +x through it
    std::vector<Vec2> extra_starts;  // cars 2 to 5 (whole numbers); empty: chosen automatically
    std::array<int, 3> paces{};      // extra moves of cars 3, 4, 5 over the best line
    float thickness = 0.1f;
    // Centre line: closed loop in driving order, with a left and a right half-width per point.
    struct Node {
        Vec2 p;
        float left = 0, right = 0;
    };
    std::vector<Node> centerline;
    int samples = 8;  // spline points per centre-line span
    // Polygons: the outer edge and the holes, corners rounded by `smooth` passes of corner cutting.
    std::vector<Vec2> outer;
    std::vector<std::vector<Vec2>> holes;
    int smooth = 0;
    bool draft = false;  // build even when the borders cross (for a preview while designing)
};

// Reads a design; throws std::runtime_error naming the file and the field.
Design LoadDesign(const std::string& path);

// Builds everything but the computer cars' point lists (left with their start points only).
// Throws std::runtime_error when the design gives no valid track.
TrackData BuildTrack(const Design& d);

}  // namespace gr::trackgen
