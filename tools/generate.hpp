#pragma once
// One track file from one design: geometry, then the three computer cars' lines.

#include <array>
#include <string>

#include "track_design.hpp"
#include "track_search.hpp"

namespace gr::trackgen {

struct Generated {
    TrackData track;
    std::string text;                 // the file's bytes
    std::array<int, 5> best_moves{};  // shortest race of each car from its start
    int64_t states = 0;               // search states expanded in all
};

// Throws std::runtime_error when the design gives no valid track or no race.
// `log`, when given, receives a line on the speed caps tried.
Generated Generate(const Design& d, std::string* log = nullptr);

}  // namespace gr::trackgen
