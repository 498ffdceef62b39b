// Any bytes given to the track loader are refused with a message or loaded; a loaded track writes
// back to a file that loads again to the same text, and its polygons triangulate.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/geom/shapes.hpp"
#include "track/track_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const gr::TrackResult first = gr::LoadTrackJson(text, "Track1.json");
    if (const auto* error = std::get_if<gr::TrackError>(&first)) {
        if (error->message.empty()) std::abort();
        return 0;
    }
    const gr::TrackData& track = std::get<gr::TrackData>(first);
    const std::string written = gr::WriteTrackJson(track);
    const gr::TrackResult again = gr::LoadTrackJson(written, "Track1.json");
    if (!std::holds_alternative<gr::TrackData>(again)) std::abort();
    if (gr::WriteTrackJson(std::get<gr::TrackData>(again)) != written) std::abort();
    for (const auto& polygon : track.surface) gr::Triangulate(polygon);
    for (const auto& polygon : track.decorations.runoff) gr::Triangulate(polygon);
    return 0;
}
