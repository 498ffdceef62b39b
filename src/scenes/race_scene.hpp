#pragma once
// The race-scene template: every "Track{g}" scene is built by BuildRaceScene from its track file.
// The builder makes the whole scene contract of a race: the record `Gameplay` and the four mode
// scripts on "TrackTemplate/Scripts", the five cars with their anchors, sprites, destinations,
// trails, marker holders and marker templates, the candidate buttons, the move-segment boxes with
// their track triggers, the track's colliders and drawing, the race camera, and every panel,
// cover, gauge, medal, text and button of the race UI, wired to their handlers and shown or
// hidden as a race expects at load. docs/race-scene.md draws the tree.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.hpp"
#include "track/track_file.hpp"

namespace gr {

class Device;
class Scene;

// What every race scene shares beyond its track: the car palette and the vehicles.
struct RaceSceneContent {
    // `ColorsForCars`: entries 0 to 9 are the ten garage swatches (player 1 picks among them),
    // the rest are spare colours for the computer cars. At least 11 entries.
    std::vector<Color> palette;
    // Vehicles in garage order; vehicle v draws with the art shapes "car{v}", "car{v}_detail1"
    // and "car{v}_detail2".
    int vehicle_count = 0;
};

// The game's palette and vehicles.
const RaceSceneContent& DefaultRaceSceneContent();

// The checks the builder adds to the track file's own: the palette and the vehicles. `file`
// starts the message ("Track3.json: field \"palette\": ...").
std::optional<TrackError> CheckRaceSceneContent(const RaceSceneContent& content,
                                                std::string_view file);

// Builds the race scene of `track` into an empty scene. Content that fails
// CheckRaceSceneContent is refused: the scene stays empty and the device log says why.
void BuildRaceScene(Scene& scene, const TrackData& track, const RaceSceneContent& content);
void BuildRaceScene(Scene& scene, const TrackData& track);

// Registers "Track{g}" for every valid tracks_dir/Track{g}.json. A file that is refused (by the
// track file's checks or the builder's) is not registered, and the device log names the file and
// the field. Returns the refusals.
std::vector<TrackError> RegisterRaceScenes(Device& device, const std::string& tracks_dir,
                                           const RaceSceneContent& content);
void RegisterRaceScenes(Device& device, const std::string& tracks_dir);

// Registers "Track{g}" for every tracks_dir/Track{g}.json without reading them: each file is read
// and checked when its scene is first loaded (and kept for later loads). A file refused then
// leaves the scene empty, logs why, and loads "MainMenu" instead.
void RegisterRaceScenesOnDemand(Device& device, const std::string& tracks_dir,
                                const RaceSceneContent& content);

}  // namespace gr
