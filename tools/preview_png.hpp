#pragma once
// A picture of a track for designing: the surface, borders, kerbs, lines, the start grid, the
// whole-number grid points and the computer cars' lines, written as a PNG file.

#include <string>
#include <vector>

#include "track/track_file.hpp"

namespace gr::trackgen {

// `extra` lines (for example a lesson's reference moves) are drawn in magenta.
bool WritePreviewPng(const TrackData& t, const std::vector<std::vector<Vec2>>& extra,
                     const std::string& path, int pixels_per_unit = 20);

}  // namespace gr::trackgen
