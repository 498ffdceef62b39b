#pragma once
// Track files: everything a race scene takes from one track ("Track1" .. "Track24"), read from
// assets/tracks/Track{g}.json and checked field by field. The format is described in
// docs/tracks.md; the track tool (tools/) writes these files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/geom/shapes.hpp"
#include "track/move_rule.hpp"

namespace gr {

constexpr int kTrackFormatVersion = 1;

// Limits on what one track file may hold; the loader refuses anything larger with a message.
constexpr size_t kMaxTrackFileBytes = 2 * 1024 * 1024;
// Points in the whole file (surface, borders, computer cars, kerbs, run-off together).
constexpr size_t kMaxTrackPoints = 20000;
// Points in one polygon of the surface or of the run-off (each is triangulated for drawing).
constexpr size_t kMaxPolygonPoints = 256;
// Width and height of the surface, in grid steps.
constexpr float kMaxTrackExtent = 256;

// The finish line or the guard line: its collider, and the position of its scene object, which
// is the reference point of the triggers' distance test (not necessarily on the line itself).
struct TrackLine {
    ColliderShape shape;  // a Segment
    Vec2 reference;
};

// The rectangle (`MinFinishLineX` .. `MaxFinishLineY`) in which a car counts as standing between
// the finish line and the guard line.
struct FinishBox {
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    bool StrictlyContains(Vec2 p) const {
        return min_x < p.x && p.x < max_x && min_y < p.y && p.y < max_y;
    }
};

struct TrackCamera {
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;  // limits of the camera destination
    float min_size = 0, max_size = 0;                  // limits of the orthographic size
    Vec2 start;              // camera position at load (an overview of the whole track)
    float start_size = 0;    // orthographic size at load
    float opening_size = 0;  // size the opening zoom ends at: `DestinationCamera1` z = -this
};

struct TrackColor {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TrackColor&) const = default;
};

// What the window draws besides the surface; no effect on the race.
struct TrackDecorations {
    std::vector<ColliderShape> kerbs;       // Chains drawn as striped kerbs
    std::vector<std::vector<Vec2>> runoff;  // run-off areas, simple polygons
    TrackColor grass, runoff_color, surface, border, kerb, kerb_alt, finish;
};

struct TrackData {
    int format = kTrackFormatVersion;
    int level = 0;  // global level number g: the scene is "Track{g}"
    std::string name_en, name_fr;
    float grid_step = 1;             // grid points are whole numbers
    float segment_thickness = 0.1f;  // height of the move-segment boxes `Player1Collider`/`2`
    std::vector<std::vector<Vec2>> surface;  // the drivable surface as simple polygons
    std::vector<ColliderShape> borders;      // the "Out" colliders (Chains)
    TrackLine finish_line;                   // "FinishLine" and the `FinishLine` object
    TrackLine guard_line;                    // "FinishLineOut" and the `FinishLineOut` object
    FinishBox finish_box;
    std::array<Vec2, 5> starts;  // cars 1 to 5, all facing +x
    std::array<std::vector<Vec2>, 3>
        computer_paths;  // `Player3Coordinates` .. `Player5Coordinates`
    TrackCamera camera;
    TrackDecorations decorations;

    int Cup() const { return (level - 1) / 8 + 1; }
};

struct TrackError {
    std::string message;  // "Track7.json: field \"borders[2].points\": needs at least 2 points"
    std::string field;    // "borders[2].points"
};

using TrackResult = std::variant<TrackData, TrackError>;

// Reads and checks a track file; `name` (usually the file name) starts every error message.
TrackResult LoadTrackJson(std::string_view text, std::string_view name);
TrackResult LoadTrackFile(const std::string& path);
// The file of level g under `assets_dir` (".../assets"): assets_dir/tracks/Track{g}.json.
std::string TrackFilePath(const std::string& assets_dir, int level);

// The file text for a track; floats are written in their shortest exact form, so that writing
// the same data twice gives the same bytes and reading it back gives the same floats.
std::string WriteTrackJson(const TrackData& track);

// Which track colliders the move-segment box of a move from `from` to `to` overlaps.
struct MoveContacts {
    bool out = false;     // a border ("Out")
    bool finish = false;  // the finish line ("FinishLine")
    bool guard = false;   // the guard line ("FinishLineOut")
};
MoveContacts ContactsOfMove(const TrackData& track, Vec2 from, Vec2 to);

// True when p lies on the drawn surface.
bool OnSurface(const TrackData& track, Vec2 p);

}  // namespace gr
