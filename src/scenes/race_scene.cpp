// The race-scene template: the record and mode scripts, the track, the cars, the move-segment
// boxes and the camera. The race UI is built in race_scene_ui.cpp.

#include "scenes/race_scene.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "core/markers.hpp"
#include "keys/key_table.hpp"
#include "core/track_trigger.hpp"
#include "online/achievement_reporters.hpp"
#include "online/match_timers.hpp"
#include "platform/audio/audio.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/art.hpp"
#include "platform/render/render_components.hpp"
#include "scenes/race_scene_build.hpp"
#include "scenes/shared_pages.hpp"

namespace gr {
namespace {

// Turns parsed track data into playable race scenes. The registration functions list a folder's
// track files and give the device one builder per level, which either holds a track parsed up
// front or parses it at the first load. Each builder ends in BuildRaceScene, which checks the
// palette and vehicle count and then runs a race_scene::Build. Its steps hand work on through
// members such as g_, cars_, finish_ref_ and the move boxes, so their order in Run matters. A
// refused file or content is logged and builds nothing.
constexpr Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
Color ToColor(TrackColor c) { return Rgb(c.r, c.g, c.b); }

// Offsets of the candidate points 1 to 9 around a car's projected point, in grid steps.
constexpr int kCandidateOffsets[9][2] = {{1, 1},  {1, 0},  {1, -1}, {0, 1},  {0, 0},
                                         {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Lifts flat points to one depth for a line renderer. A closed shape repeats its first point at
// the end, so that the last side is drawn too: three corners give four positions. An empty list
// stays empty, and the test for it guards the read of pts[0].
std::vector<Vec3> Points3(const std::vector<Vec2>& pts, float z, bool closed) {
    std::vector<Vec3> out;
    for (Vec2 p : pts) out.push_back({p.x, p.y, z});
    if (closed && !pts.empty()) out.push_back({pts[0].x, pts[0].y, z});
    return out;
}

}  // namespace

// Built once, at the first call, and alive until the program ends, so callers may keep the
// reference. The order of the palette carries meaning: entries 0 to 4 become the colours of cars 1
// to 5 in Scripts and Car, and the check below requires the first ten to differ from one another.
const RaceSceneContent& DefaultRaceSceneContent() {
    static const RaceSceneContent content{
        {
            Rgb(47, 149, 208),   // 1: blue (player 1's first colour)
            Rgb(93, 91, 91),     // 2: graphite (player 2's first colour)
            Rgb(220, 50, 47),    // 3: red
            Rgb(46, 160, 67),    // 4: green
            Rgb(245, 190, 30),   // 5: yellow
            Rgb(142, 68, 173),   // 6: purple (bought)
            Rgb(230, 126, 34),   // 7: orange (bought)
            Rgb(26, 188, 156),   // 8: teal (bought)
            Rgb(236, 100, 160),  // 9: pink (bought)
            Rgb(240, 240, 240),  // 10: white (bought)
            Rgb(24, 24, 28),     // spare for the computer cars: black
        },
        kArtVehicleCount,
    };
    return content;
}

// Stops at the first problem and returns it; an empty result means the content can be built. The
// file name only goes into the message, while the field name is also kept apart in the error, so
// that a caller can tell which value was refused.
std::optional<TrackError> CheckRaceSceneContent(const RaceSceneContent& content,
                                                std::string_view file) {
    auto fail = [&](std::string field, const std::string& what) {
        return TrackError{std::string(file) + ": field \"" + field + "\": " + what, field};
    };
    const auto& p = content.palette;
    // Must come before the comparison of pairs below, which reads entries 0 to 9 without a bounds
    // check. Car and Scripts rely on it as well when they index the palette.
    if (p.size() < 11)
        return fail("palette",
                    "holds " + std::to_string(p.size()) + " colours; a race needs at least 11");
    for (size_t i = 0; i < p.size(); ++i) {
        const Color c = p[i];
        // A component that is not a number fails these comparisons and is refused like one out of
        // range. Alpha must be exactly 1.
        const bool in_range = c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1;
        if (!in_range || c.a != 1.0f)
            return fail("palette[" + std::to_string(i) + "]",
                        "must be an opaque colour with components in 0..1");
    }
    // Compares each pair among the first ten entries once and blames the later one: if entries 1
    // and 3 match, the error names palette[3]. Entry 10, the spare, and anything after it may
    // repeat a colour.
    for (size_t i = 0; i < 10; ++i)
        for (size_t j = 0; j < i; ++j)
            if (SameColor(p[i], p[j]))
                return fail("palette[" + std::to_string(i) + "]",
                            "is the same colour as palette[" + std::to_string(j) + "]");
    // The upper limit is the number of vehicles that have art, because VehicleSprites builds
    // sprite names for every number up to this count.
    if (content.vehicle_count < 1 || content.vehicle_count > kArtVehicleCount)
        return fail("vehicle_count", "must lie between 1 and " + std::to_string(kArtVehicleCount));
    return std::nullopt;
}

// The content is checked before any object is created, so a refusal leaves the scene as it was.
// The file name in the message is put together from the track's level, since no path reaches this
// function.
void BuildRaceScene(Scene& scene, const TrackData& track, const RaceSceneContent& content) {
    const std::string file = "Track" + std::to_string(track.level) + ".json";
    if (auto error = CheckRaceSceneContent(content, file)) {
        scene.device().log().Write("race scene refused: " + error->message);
        return;
    }
    // The builder is a temporary that is gone after this statement. Anything a scene object calls
    // later must therefore hold its own copies, as the grid's makeLevel does.
    race_scene::Build(scene, track, content).Run();
}

void BuildRaceScene(Scene& scene, const TrackData& track) {
    BuildRaceScene(scene, track, DefaultRaceSceneContent());
}

namespace {

// The level of a file named "Track{g}.json" (g from 1 to 9999, no leading zero), else 0. Read by
// hand: a regular expression costs a millisecond to compile at every start.
int TrackFileLevel(std::string_view name) {
    constexpr std::string_view kPrefix = "Track", kSuffix = ".json";
    // The two fixed parts take ten characters, and a name of just that length is refused too, so
    // at least one character remains between them and digits[0] below can be read.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return 0;
    const std::string_view digits =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Four digits at most keep the level within 9999, so the sum below cannot overflow. Refusing a
    // leading zero means that a level has a single spelling: "Track1.json" counts and
    // "Track01.json" does not, so two files cannot claim the same scene name.
    if (digits.size() > 4 || digits[0] == '0') return 0;
    int level = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        // For "Track12.json" the level goes from 0 to 1, then to 1 * 10 + 2 = 12.
        level = level * 10 + (c - '0');
    }
    return level;
}

// The track files of a folder, "Track{g}.json", by level; empty (with a log line) when the folder
// is missing.
std::vector<std::pair<int, std::filesystem::path>> ListTrackFiles(Device& device,
                                                                   const std::string& tracks_dir) {
    namespace fs = std::filesystem;
    std::vector<std::pair<int, fs::path>> files;
    // With an error code passed in, a folder that is missing or cannot be opened does not throw:
    // the first test fails, or the iterator starts at its end and the loop below does not run.
    std::error_code ec;
    if (!fs::is_directory(tracks_dir, ec)) {
        device.log().Write("race scenes: no track folder " + tracks_dir);
        return files;
    }
    for (const auto& entry : fs::directory_iterator(tracks_dir, ec)) {
        const int level = TrackFileLevel(entry.path().filename().string());
        // The name is tested first, so the file's type is only asked for when the name fits. A
        // folder that happens to be called "Track3.json" is left out here.
        if (level > 0 && entry.is_regular_file()) files.emplace_back(level, entry.path());
    }
    // A directory is listed in no promised order. The pairs compare by level first, as numbers, so
    // level 2 comes before level 10, which sorting by file name would turn round.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads and checks one track file; logs the refusal.
std::optional<TrackData> ReadRaceTrack(Device& device, const std::filesystem::path& path,
                                       const RaceSceneContent& content, TrackError* refusal) {
    // The result holds either the track or an error. The shared content is only checked when the
    // track itself loaded, so a broken file reports its own error rather than one about the
    // palette.
    TrackResult result = LoadTrackFile(path.string());
    std::optional<TrackError> error;
    if (auto* e = std::get_if<TrackError>(&result))
        error = *e;
    else
        error = CheckRaceSceneContent(content, path.filename().string());
    if (error) {
        device.log().Write("race scene refused: " + error->message);
        // The caller may pass null when it has no use for the error; the log line above is written
        // either way.
        if (refusal) *refusal = *error;
        return std::nullopt;
    }
    // Every error has returned by now, so the result holds a track and it can be moved out instead
    // of copied.
    return std::get<TrackData>(std::move(result));
}

}  // namespace

// Parses every file at once, so bad tracks show up at registration. A refused file gets no scene
// but does not stop the others; its error joins the returned list, which follows the order of
// levels. The list is also empty when the folder is missing, a case that only the log tells apart.
std::vector<TrackError> RegisterRaceScenes(Device& device, const std::string& tracks_dir,
                                           const RaceSceneContent& content) {
    std::vector<TrackError> refused;
    for (const auto& [level, path] : ListTrackFiles(device, tracks_dir)) {
        TrackError error;
        std::optional<TrackData> track = ReadRaceTrack(device, path, content, &error);
        if (!track) {
            refused.push_back(std::move(error));
            continue;
        }
        // The builder keeps its own copy of the track, so that later loads rebuild from it.
        auto kept = std::make_shared<const TrackData>(std::move(*track));
        // The lambda owns what it uses: a share of the track and a copy of the content, so the
        // caller's content may go away after registration. Copies of the lambda share the one
        // track.
        device.RegisterScene("Track" + std::to_string(level),
                             [kept, content](Scene& s) { BuildRaceScene(s, *kept, content); });
    }
    return refused;
}

// Registers scenes from the file names alone, which keeps startup short when there are many
// tracks. The price is that a bad file is only noticed when its scene is loaded, so no list of
// refusals can be returned here.
void RegisterRaceScenesOnDemand(Device& device, const std::string& tracks_dir,
                                const RaceSceneContent& content) {
    for (const auto& [level, path] : ListTrackFiles(device, tracks_dir)) {
        // Parsed at the scene's first load and kept for the next ones.
        auto kept = std::make_shared<std::optional<TrackData>>();
        // The path is copied because the list of files ends with the loop. The parsed track sits
        // behind a shared pointer so that the lambda, whose own captures are constant, can still
        // fill it in, and so that copies of the lambda see the same track.
        device.RegisterScene("Track" + std::to_string(level), [kept, path, content](Scene& s) {
            // Parses only while nothing is kept. After a failure the slot stays empty, so the next
            // load reads the file again and picks up a repaired one. No refusal is asked for, as
            // the log is the only place it goes.
            if (!kept->has_value()) *kept = ReadRaceTrack(s.device(), path, content, nullptr);
            if (kept->has_value()) {
                BuildRaceScene(s, **kept, content);
                return;
            }
            // A file that cannot be read leaves an empty scene: back to the menu.
            if (s.device().CanLoadScene("MainMenu")) s.device().LoadScene("MainMenu");
        });
    }
}

void RegisterRaceScenes(Device& device, const std::string& tracks_dir) {
    RegisterRaceScenes(device, tracks_dir, DefaultRaceSceneContent());
}

namespace race_scene {

// The language is read once, when the builder is made: exactly "French" selects French, and any
// other stored value does not. The base class is constructed before the members, so french_ can
// take its value from it.
Build::Build(Scene& scene, const TrackData& track, const RaceSceneContent& content)
    : UiKit(scene, scene.device().store().GetString(keys::kOptionLanguage) == "French"),
      s_(scene),
      t_(track),
      c_(content),
      french_(french()) {}

// The order is a chain of dependencies. Scripts creates g_ and the modes that later steps fill in;
// TrackWorld makes the finish and guard references, and Car the destinations, that MoveBoxes hands
// to its triggers; RaceCamera then looks up those triggers. Moving a step ahead of its source
// would pass on null pointers.
void Build::Run() {
    Scripts();
    TrackWorld();
    cars_ = s_.CreateObject("Cars");
    for (int n = 1; n <= 5; ++n) Car(n);
    MoveBoxes();
    VehicleSprites();
    RaceCamera();
    Hud();
    StartOverlay();
    Notices();
    Tutorial();
    EndScreens();
    Chat();
    MenuPages();
    Feedback();
    Loading();
}

// Puts the gameplay script, the four modes and the online helpers on one object, then links them
// both ways: each mode points to the gameplay script, and that script has a field for each mode.
// The rest copies track values and colours into the gameplay script.
void Build::Scripts() {
    root_ = s_.CreateObject("TrackTemplate");
    scripts_ = s_.CreateObject("Scripts", root_);
    g_ = scripts_->AddComponent<Gameplay>();
    racing_ = scripts_->AddComponent<GameplayRacing>();
    tutorial_ = scripts_->AddComponent<GameplayTutorial>();
    local_ = scripts_->AddComponent<GameplayLocalDual>();
    online_ = scripts_->AddComponent<GameplayOnlineDual>();
    escape_ = scripts_->AddComponent<EscapeShortcut>();
    // The online match's timers and pump, and the race achievement reporter.
    scripts_->AddComponent<TimerBeforeCancelling>();
    scripts_->AddComponent<OnlineMessagesSender>();
    scripts_->AddComponent<UpdateGPGAchievements>();
    // The list's type is spelled out because the four pointers have different classes, and a plain
    // braced list could not settle on one.
    for (RaceMode* m : std::initializer_list<RaceMode*>{racing_, tutorial_, local_, online_})
        m->ScriptGameplay = g_;
    g_->ScriptGameplayRacing = racing_;
    g_->ScriptGameplayTutorial = tutorial_;
    g_->ScriptGameplayLocalDual = local_;
    g_->ScriptGameplayOnlineDual = online_;

    g_->Level = t_.level;
    g_->MinFinishLineX = t_.finish_box.min_x;
    g_->MaxFinishLineX = t_.finish_box.max_x;
    g_->MinFinishLineY = t_.finish_box.min_y;
    g_->MaxFinishLineY = t_.finish_box.max_y;
    g_->ColorBlue = c_.palette[0];
    g_->ColorsForCars = c_.palette;
    // These five must match the colours Car gives the bodies, which it takes from palette[n - 1]
    // for car n.
    g_->ColorPlayer1 = c_.palette[0];
    g_->ColorPlayer2 = c_.palette[1];
    g_->ColorPlayer3 = c_.palette[2];
    g_->ColorPlayer4 = c_.palette[3];
    g_->ColorPlayer5 = c_.palette[4];

    std::vector<Vec3>* lists[] = {&g_->Player3Coordinates, &g_->Player4Coordinates,
                                  &g_->Player5Coordinates};
    Vec3* firsts[] = {&g_->VectorPositions3, &g_->VectorPositions4, &g_->VectorPositions5};
    // The three computer paths belong to cars 3 to 5, while the starts are listed for all five
    // cars, hence the shift by two: path 0 goes with starts[2], the start of car 3. The track's
    // points are flat, so the cars' depth is added here.
    for (int i = 0; i < 3; ++i) {
        for (Vec2 p : t_.computer_paths[i]) lists[i]->push_back({p.x, p.y, kCarZ});
        *firsts[i] = Vec3(t_.starts[i + 2], kCarZ);
    }

    const SceneAudio audio = BuildSceneAudio(s_, root_);
    g_->SoundClick1 = audio.click;
    g_->Music = audio.music;
}

// Builds the visible track and its colliders in layers kept apart by z: runoff at 0.1, surface at
// 0.05, kerbs at 0, grid at -0.02, finish and guard lines at -0.05, borders at -0.1. Giving two
// overlapping layers the same z would leave their order unsettled.
void Build::TrackWorld() {
    const TrackDecorations& d = t_.decorations;
    GameObject* track = s_.CreateObject("Track");

    GameObject* runoff = s_.CreateObject("Runoff", track);
    runoff->SetLocalPosition({0, 0, 0.1f});
    auto* runoff_mesh = runoff->AddComponent<MeshRenderer2D>();
    runoff_mesh->color = ToColor(d.runoff_color);
    for (const auto& poly : d.runoff) {
        const auto tris = TriangulatePolygon(poly);
        // The polygons are joined into one triangle list, as they share one colour and need just
        // one renderer.
        runoff_mesh->triangles.insert(runoff_mesh->triangles.end(), tris.begin(), tris.end());
    }

    GameObject* surface = s_.CreateObject("Surface", track);
    surface->SetLocalPosition({0, 0, 0.05f});
    auto* surface_mesh = surface->AddComponent<MeshRenderer2D>();
    surface_mesh->color = ToColor(d.surface);
    for (const auto& poly : t_.surface) {
        const auto tris = TriangulatePolygon(poly);
        surface_mesh->triangles.insert(surface_mesh->triangles.end(), tris.begin(), tris.end());
    }

    GameObject* kerbs = s_.CreateObject("Kerbs", track);
    for (size_t i = 0; i < d.kerbs.size(); ++i) {
        GameObject* kerb = s_.CreateObject("Kerb" + std::to_string(i + 1), kerbs);
        auto* line = kerb->AddComponent<LineRenderer>();
        line->positions = Points3(d.kerbs[i].points, 0.0f, d.kerbs[i].closed);
        // Kerbs alternate by index: the first, third and fifth take the main colour, the second
        // and fourth the other.
        line->startColor = line->endColor = ToColor(i % 2 ? d.kerb_alt : d.kerb);
        line->startWidth = line->endWidth = 0.31f;
    }

    GameObject* grid = s_.CreateObject("Grid", track);
    grid->SetTag("Grid");
    grid->SetLocalPosition({0, 0, -0.02f});
    auto* dots = grid->AddComponent<MeshRenderer2D>();
    dots->color = {1, 1, 1, 0.28f};
    dots->smoothEdges = false;
    Aabb all{{0, 0}, {0, 0}};
    // The first point replaces the starting box. Growing the box from the origin instead would
    // stretch it there: points with x from 5 to 9 would give 0 to 9 and fill empty ground with
    // dots. With no surface points the box stays at the origin.
    bool first = true;
    for (const auto& poly : t_.surface)
        for (Vec2 p : poly) {
            if (first) all = {p, p};
            first = false;
            all.min = {std::min(all.min.x, p.x), std::min(all.min.y, p.y)};
            all.max = {std::max(all.max.x, p.x), std::max(all.max.y, p.y)};
        }
    // Octagons, and when a dot's radius is under 2.6 pixels on screen, hexagons, under 1.3 squares
    // on a corner: each as large as the octagon (the grid as bright at every zoom), no corner or
    // side more than a quarter pixel off the round dot.
    // Each level is made when the zoom first asks for it; only the one drawn is kept.
    constexpr float kDot = 0.05f;
    // The limits are in pixels per world unit. A dot of radius 0.05 measures 1.3 pixels at 26 and
    // 2.6 pixels at 52, so squares serve below 26, hexagons from there to 52 and octagons above.
    // The empty lists are filled through makeLevel.
    dots->coarser = {{1.3f / kDot, {}}, {2.6f / kDot, {}}};
    // Captures the box and the step by value, because it is called while the scene runs, long
    // after the builder has gone. Levels 0, 1 and 2 give 4, 6 and 8 corners, and a higher level is
    // held at 8.
    dots->makeLevel = [min = all.min, max = all.max, step = t_.grid_step](size_t level) {
        constexpr int kCorners[] = {4, 6, 8};
        const int corners = kCorners[std::min<size_t>(level, 2)];
        // The area of a regular polygon with n corners on a circle of radius 1: 2 for the square,
        // about 2.60 for the hexagon and 2.83 for the octagon.
        const auto area = [](int n) { return 0.5f * n * std::sin(2 * 3.14159265f / n); };
        // Area grows with the square of the radius, hence the root. The square's radius becomes
        // 0.05 * sqrt(2.83 / 2), about 0.059, the hexagon's about 0.052, and the octagon's stays
        // 0.05.
        return DotGridTriangles(min, max, step, kDot * std::sqrt(area(8) / area(corners)),
                                corners);
    };

    GameObject* borders = s_.CreateObject("Borders", track);
    for (size_t i = 0; i < t_.borders.size(); ++i) {
        const ColliderShape& shape = t_.borders[i];
        GameObject* b = s_.CreateObject("Border" + std::to_string(i + 1), borders);
        b->SetTag("Out");
        b->SetLocalPosition({0, 0, -0.1f});
        // The collider and the line below come from the same shape, so the border that players see
        // is the one their moves are tested against.
        b->AddComponent<Collider2D>(shape);
        auto* line = b->AddComponent<LineRenderer>();
        line->positions = Points3(shape.points, -0.1f, shape.closed);
        line->startColor = line->endColor = ToColor(d.border);
        line->startWidth = line->endWidth = 0.09f;
    }

    // The finish line: its collider with a checkered strip along it.
    GameObject* finish = s_.CreateObject("FinishLineCollider", track);
    finish->SetTag("FinishLine");
    finish->SetLocalPosition({0, 0, -0.05f});
    finish->AddComponent<Collider2D>(t_.finish_line.shape);
    Aabb fb = Bounds(t_.finish_line.shape);
    constexpr float kStrip = 0.2f;
    // Widens the box across the line's shorter extent, so that a line without thickness still gets
    // a strip. A vertical line at x = 4 from y = 0 to 3 becomes a box from x = 3.8 to 4.2, which
    // is two squares of 0.2 across.
    if (fb.max.x - fb.min.x < fb.max.y - fb.min.y) {
        fb.min.x -= kStrip;
        fb.max.x += kStrip;
    } else {
        fb.min.y -= kStrip;
        fb.max.y += kStrip;
    }
    // A mesh has a single colour, so the light and the dark squares are two meshes over the same
    // box, told apart by the odd flag.
    for (bool odd : {false, true}) {
        GameObject* checker = s_.CreateObject(odd ? "CheckerDark" : "CheckerLight", finish);
        auto* mesh = checker->AddComponent<MeshRenderer2D>();
        mesh->color = odd ? Color{0.08f, 0.08f, 0.08f, 1} : ToColor(d.finish);
        mesh->triangles = CheckerTriangles(fb.min, fb.max, kStrip, odd);
    }

    // The guard line just ahead of the start: a faint line, so that players see where a
    // finishing move must stop.
    GameObject* guard = s_.CreateObject("GuardLineCollider", track);
    guard->SetTag("FinishLineOut");
    guard->SetLocalPosition({0, 0, -0.05f});
    guard->AddComponent<Collider2D>(t_.guard_line.shape);
    auto* guard_line = guard->AddComponent<LineRenderer>();
    guard_line->positions = Points3(t_.guard_line.shape.points, -0.05f, false);
    guard_line->startColor = guard_line->endColor = {1, 1, 1, 0.35f};
    guard_line->startWidth = guard_line->endWidth = 0.04f;

    // Bare objects that only mark a position, separate from the colliders above. MoveBoxes gives
    // them to both players' triggers.
    finish_ref_ = s_.CreateObject("FinishLine", track);
    finish_ref_->SetPosition(Vec3(t_.finish_line.reference, 0));
    guard_ref_ = s_.CreateObject("FinishLineOut", track);
    guard_ref_->SetPosition(Vec3(t_.guard_line.reference, 0));
}

// Builds one car with its destination, trail and marker template, and stores them in the gameplay
// script. n runs from 1 to 5 and picks starts[n - 1] and palette[n - 1]. Only cars 1 and 2 get
// candidate points and position buttons; the others follow the computer paths set in Scripts.
void Build::Car(int n) {
    const std::string N = std::to_string(n);
    const Vec3 start(t_.starts[static_cast<size_t>(n - 1)], kCarZ);
    const Color colour = c_.palette[static_cast<size_t>(n - 1)];

    GameObject* anchor = s_.CreateObject("Player" + N, cars_);
    anchor->SetPosition(start);
    GameObject* sprite = s_.CreateObject("SpritePlayer" + N, anchor);
    GameObject* body = s_.CreateObject("SpriteWhite" + N, sprite);
    body->SetLocalScale({0.9f, 0.55f});
    auto* body_sprite = body->AddComponent<SpriteRenderer>();
    body_sprite->sprite = "car1";
    body_sprite->color = colour;
    for (int k = 1; k <= 2; ++k) {
        GameObject* detail = s_.CreateObject("Detail" + std::to_string(k), body);
        auto* r = detail->AddComponent<SpriteRenderer>();
        r->sprite = "car1_detail" + std::to_string(k);
        r->sortingOrder = k;
    }

    // The candidate points ride on the anchor; each is a world-canvas button.
    if (n <= 2) {
        for (int k = 1; k <= 9; ++k) {
            const std::string name = "ButtonPlayer" + N + "Pos" + std::to_string(k);
            GameObject* slot = s_.CreateObject(name, anchor);
            // With a grid step of 0.5, point 1 lies at (0.5, 0.5) from the anchor, point 5 on it
            // and point 9 at (-0.5, -0.5).
            slot->SetLocalPosition({kCandidateOffsets[k - 1][0] * t_.grid_step,
                                    kCandidateOffsets[k - 1][1] * t_.grid_step, -0.5f});
            slot->AddComponent<gr::Canvas>()->mode = gr::Canvas::Mode::World;
            slot->AddComponent<RectUI>()->size = {0.7f, 0.7f};
            GameObject* face = s_.CreateObject("Image", slot);
            face->AddComponent<RectUI>()->size = {0.7f, 0.7f};
            auto* img = face->AddComponent<Image>();
            // Point 5 has no offset, so it is the projected point itself. It stands out from the
            // eight around it by its sprite and by the car's own colour at half strength.
            img->sprite = k == 5 ? "circle_outlined" : "ring_outlined";
            img->color = k == 5 ? Color{colour.r, colour.g, colour.b, 0.5f} : Color{1, 1, 1, 0.9f};
            auto* button = face->AddComponent<Button>();
            // The name and the method pointer describe the same handler and must stay in step: car
            // 2 with point 7 gives "PLAY_2_7" and kTwo[6]. Both tables therefore have to keep the
            // order of the points.
            const std::string handler = "PLAY_" + N + "_" + std::to_string(k);
            using Handler = void (Gameplay::*)();
            static constexpr Handler kOne[] = {
                &Gameplay::PLAY_1_1, &Gameplay::PLAY_1_2, &Gameplay::PLAY_1_3,
                &Gameplay::PLAY_1_4, &Gameplay::PLAY_1_5, &Gameplay::PLAY_1_6,
                &Gameplay::PLAY_1_7, &Gameplay::PLAY_1_8, &Gameplay::PLAY_1_9};
            static constexpr Handler kTwo[] = {
                &Gameplay::PLAY_2_1, &Gameplay::PLAY_2_2, &Gameplay::PLAY_2_3,
                &Gameplay::PLAY_2_4, &Gameplay::PLAY_2_5, &Gameplay::PLAY_2_6,
                &Gameplay::PLAY_2_7, &Gameplay::PLAY_2_8, &Gameplay::PLAY_2_9};
            button->onClick.push_back(Bind(g_, handler, (n == 1 ? kOne : kTwo)[k - 1]));
            slot->SetActive(false);
            // These arrays point at the fields of this scene's gameplay script, so unlike the
            // handler tables they cannot be static: a second race scene would write into the first
            // one's script.
            ObjectRef* fields1[] = {
                &g_->ButtonPlayer1Pos1, &g_->ButtonPlayer1Pos2, &g_->ButtonPlayer1Pos3,
                &g_->ButtonPlayer1Pos4, &g_->ButtonPlayer1Pos5, &g_->ButtonPlayer1Pos6,
                &g_->ButtonPlayer1Pos7, &g_->ButtonPlayer1Pos8, &g_->ButtonPlayer1Pos9};
            ObjectRef* fields2[] = {
                &g_->ButtonPlayer2Pos1, &g_->ButtonPlayer2Pos2, &g_->ButtonPlayer2Pos3,
                &g_->ButtonPlayer2Pos4, &g_->ButtonPlayer2Pos5, &g_->ButtonPlayer2Pos6,
                &g_->ButtonPlayer2Pos7, &g_->ButtonPlayer2Pos8, &g_->ButtonPlayer2Pos9};
            *(n == 1 ? fields1 : fields2)[k - 1] = slot;
        }
    }

    // The car's cover: shown by the modes while that player may not act. It marks the car's
    // cell but lets taps through: the cars sit one cell apart, so a blocking cover of one car
    // would swallow taps on the other player's candidate points and markers, and the modes
    // already hide every control of a player who may not act.
    GameObject* cover = s_.CreateObject("AntiClick" + N, anchor);
    cover->SetLocalPosition({0, 0, 0.55f});
    cover->AddComponent<gr::Canvas>()->mode = gr::Canvas::Mode::World;
    cover->AddComponent<RectUI>()->size = {t_.grid_step, t_.grid_step};
    cover->AddComponent<Image>()->color = Style::kClear;
    cover->GetComponent<Image>()->raycastTarget = false;
    cover->SetActive(false);

    // The destination, like the trail and the marker holder below, hangs from the cars' root and
    // not from the anchor, so it does not move along when the car does.
    GameObject* destination = s_.CreateObject("Destination" + N, cars_);
    destination->SetPosition(start);

    GameObject* trail = s_.CreateObject("LinePlayer" + N, cars_);
    trail->SetPosition({0, 0, kTrailZ});
    auto* line = trail->AddComponent<LineRenderer>();
    line->startColor = line->endColor = colour;
    line->startWidth = line->endWidth = 0.08f;

    // The marker holder and its template, which is also the start marker.
    GameObject* holder = s_.CreateObject("Player" + N + "Positions", cars_);
    GameObject* dot_template = s_.CreateObject("DotPlayer" + N + "Pos", holder);
    dot_template->SetPosition({start.x, start.y, kMarkerZ});
    auto add_dot = [&](GameObject* parent) {
        GameObject* dot = s_.CreateObject("Dot", parent);
        dot->SetLocalScale({0.28f, 0.28f});
        auto* r = dot->AddComponent<SpriteRenderer>();
        r->sprite = "dot";
        r->color = colour;
    };
    // Cars 1 and 2 get a button on their marker, bound to the handler for their own number. The
    // computer cars' template holds just the dot.
    if (n <= 2) {
        GameObject* canvas = s_.CreateObject("CanvasButtonPosition", dot_template);
        canvas->AddComponent<gr::Canvas>()->mode = gr::Canvas::Mode::World;
        canvas->AddComponent<RectUI>()->size = {0.6f, 0.6f};
        GameObject* back = s_.CreateObject("ButtonPosition", canvas);
        back->AddComponent<RectUI>()->size = {0.6f, 0.6f};
        auto* clicked = back->AddComponent<TestButtonClicked>();
        clicked->ScriptGameplay = g_;
        auto* button = back->AddComponent<Button>();
        if (n == 1)
            button->onClick.push_back(
                Bind(clicked, "BACK_TO_POSITION_1", &TestButtonClicked::BACK_TO_POSITION_1));
        else
            button->onClick.push_back(
                Bind(clicked, "BACK_TO_POSITION_2", &TestButtonClicked::BACK_TO_POSITION_2));
        GameObject* face = s_.CreateObject("Face", back);
        face->AddComponent<RectUI>()->size = {0.6f, 0.6f};
        auto* ring = face->AddComponent<Image>();
        ring->sprite = "ring";
        ring->color = colour;
        face->SetActive(false);
        // The button and its ring start hidden, but the dot is added beside their canvas and stays
        // visible, so the template can serve as the start marker.
        back->SetActive(false);
        add_dot(dot_template);
        (n == 1 ? g_->ButtonPlayer1Position0 : g_->ButtonPlayer2Position0) = back;
    } else {
        add_dot(dot_template);
    }

    switch (n) {
        case 1:
            g_->Player1 = anchor, g_->SpritePlayer1 = sprite, g_->SpriteWhite1 = body;
            g_->Destination1 = destination, g_->LinePlayer1 = line, g_->AntiClick1 = cover;
            g_->DotPlayer1Pos = dot_template;
            break;
        case 2:
            g_->Player2 = anchor, g_->SpritePlayer2 = sprite, g_->SpriteWhite2 = body;
            g_->Destination2 = destination, g_->LinePlayer2 = line, g_->AntiClick2 = cover;
            g_->DotPlayer2Pos = dot_template, g_->Player2Positions = holder;
            break;
        case 3:
            g_->Player3 = anchor, g_->SpritePlayer3 = sprite, g_->SpriteWhite3 = body;
            g_->Destination3 = destination, g_->LinePlayer3 = line, g_->AntiClick3 = cover;
            g_->DotPlayer3Pos = dot_template, g_->Player3Positions = holder;
            break;
        case 4:
            g_->Player4 = anchor, g_->SpritePlayer4 = sprite, g_->SpriteWhite4 = body;
            g_->Destination4 = destination, g_->LinePlayer4 = line, g_->AntiClick4 = cover;
            g_->DotPlayer4Pos = dot_template, g_->Player4Positions = holder;
            break;
        default:
            g_->Player5 = anchor, g_->SpritePlayer5 = sprite, g_->SpriteWhite5 = body;
            g_->Destination5 = destination, g_->LinePlayer5 = line, g_->AntiClick5 = cover;
            g_->DotPlayer5Pos = dot_template, g_->Player5Positions = holder;
            break;
    }
}

// Makes the trigger box of each of the two players. It reads the destinations stored by Car and
// the references made by TrackWorld, so both must have run. The triggers' camera link stays unset
// until RaceCamera fills it.
void Build::MoveBoxes() {
    // The boxes are laid by the modes over each move; they are not children of the anchors,
    // which keep moving after a box is laid.
    for (int n = 1; n <= 2; ++n) {
        GameObject* o = s_.CreateObject("Player" + std::to_string(n) + "Collider", cars_);
        o->SetPosition(Vec3(t_.starts[static_cast<size_t>(n - 1)], kCarZ));
        auto* box = o->AddComponent<TriggerBox2D>();
        // The box starts with no length and switched off, so it cannot touch anything before a
        // move is laid. Only its thickness comes from the track.
        box->size = {0, t_.segment_thickness};
        box->SetEnabled(false);
        if (n == 1) {
            auto* trigger = o->AddComponent<TestTrack1>();
            trigger->Destination1 = g_->Destination1.Get();
            trigger->FinishLine = finish_ref_;
            trigger->FinishLineOut = guard_ref_;
            trigger->Scripts = scripts_;
            g_->Player1Collider = o;
        } else {
            auto* trigger = o->AddComponent<TestTrack2>();
            trigger->Destination2 = g_->Destination2.Get();
            trigger->FinishLine = finish_ref_;
            trigger->FinishLineOut = guard_ref_;
            trigger->Scripts = scripts_;
            g_->Player2Collider = o;
        }
    }
}

void Build::VehicleSprites() {
    // One entry a vehicle: child 0 the second detail, child 1 the body, child 2 the first
    // detail, as the car-look copy expects. Never drawn: the cars copy their sprites.
    GameObject* holder = s_.CreateObject("SpritesForCars");
    for (int v = 1; v <= c_.vehicle_count; ++v) {
        const std::string V = std::to_string(v);
        GameObject* entry = s_.CreateObject("Vehicle" + V, holder);
        const char* names[] = {"Detail2", "Body", "Detail1"};
        // The sprite names run parallel to the object names above, so reorder both or neither.
        // Vehicle 3 gives "car3_detail2", "car3" and "car3_detail1".
        const std::string sprites[] = {"car" + V + "_detail2", "car" + V, "car" + V + "_detail1"};
        for (int i = 0; i < 3; ++i)
            s_.CreateObject(names[i], entry)->AddComponent<SpriteRenderer>()->sprite = sprites[i];
        // Entries are added in order, so vehicle v is found at index v - 1.
        g_->SpritesForCars.push_back(entry);
    }
    holder->SetActive(false);
}

// Creates the camera and its destination object, then links the touch and follow scripts to each
// other, to both triggers and to all four modes. It comes after MoveBoxes because it looks up the
// trigger components there.
void Build::RaceCamera() {
    const TrackCamera& c = t_.camera;
    GameObject* cam = s_.CreateObject("Main Camera");
    cam->SetPosition({c.start.x, c.start.y, kCameraZ});
    auto* camera = cam->AddComponent<gr::Camera>();
    camera->orthographicSize = c.start_size;
    camera->backgroundColor = ToColor(t_.decorations.grass);
    GameObject* dest = s_.CreateObject("DestinationCamera1");
    // The destination has no camera of its own, so it carries the wanted view size as a negative
    // z: an opening size of 6 is stored as -6. The camera itself sits at a fixed z and has its
    // size in orthographicSize.
    dest->SetPosition({c.start.x, c.start.y, -c.opening_size});

    // Both scripts are created before either is wired, since each holds a pointer to the other.
    touch_ = cam->AddComponent<TouchCamera>();
    follow_ = cam->AddComponent<CameraFollow>();
    touch_->camera = camera;
    touch_->DestinationCamera = dest;
    touch_->MinCameraX = c.min_x;
    touch_->MaxCameraX = c.max_x;
    touch_->MinCameraY = c.min_y;
    touch_->MaxCameraY = c.max_y;
    touch_->MinCameraSize = c.min_size;
    touch_->MaxCameraSize = c.max_size;
    touch_->ScriptCameraFollow = follow_;
    follow_->DestinationCamera = dest;
    follow_->ScriptTouchCamera = touch_;
    g_->Camera1 = cam;
    g_->DestinationCamera1 = dest;

    auto* trigger1 = g_->Player1Collider->GetComponent<TestTrack1>();
    trigger1->ScriptTouchCamera = touch_;
    g_->Player2Collider->GetComponent<TestTrack2>()->ScriptTouchCamera = touch_;
    // Every mode runs on the turn engine and reaches the same triggers and cameras.
    for (TurnEngine* mode : std::initializer_list<TurnEngine*>{racing_, tutorial_, local_, online_}) {
        mode->ScriptTestTrack1 = trigger1;
        mode->ScriptTestTrack2 = g_->Player2Collider->GetComponent<TestTrack2>();
        mode->ScriptTouchCamera = touch_;
        mode->ScriptCameraFollow = follow_;
    }
}

}  // namespace race_scene
}  // namespace gr
