#pragma once
// Scenario tests of the solo race on the real track scenes: a device with the game's scenes, a
// driver that taps the candidate buttons, and lines for player 1 worked out from the track file
// with the same contact rules that the track triggers use.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "../tracks/race_rules.hpp"
#include "core/gameplay.hpp"
#include "core/markers.hpp"
#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"
#include "keys/key_table.hpp"
#include "menus/first_run_defaults.hpp"
#include "modes/solo/gameplay_racing.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"
#include "scenes/race_scene.hpp"
#include "scenes/registry.hpp"
#include "track/track_file.hpp"

namespace gr::testing {

inline std::string TracksDir() { return std::string(GR_SOURCE_DIR) + "/assets/tracks"; }

inline TrackData ReadTrack(int g) {
    TrackResult r = LoadTrackFile(TrackFilePath(std::string(GR_SOURCE_DIR) + "/assets", g));
    if (auto* e = std::get_if<TrackError>(&r)) {
        ADD_FAILURE() << e->message;
        return {};
    }
    return std::get<TrackData>(r);
}

// The shortest line of player 1 from its start to past the finish line, by a breadth-first
// search over position, velocity and the triggers' guard flag, with the triggers' own contact
// rules (speeds capped at `vmax` grid steps a move on each axis).
inline std::vector<Vec2> FinishingLine(const TrackData& t, int vmax = 4) {
    struct State {
        int x, y, vx, vy;
        bool guard;
        int parent;
    };
    auto key = [vmax](int x, int y, int vx, int vy, bool guard) {
        return ((((static_cast<int64_t>(x) + 1000) * 2000 + (y + 1000)) * (2 * vmax + 1) +
                 (vx + vmax)) *
                    (2 * vmax + 1) +
                (vy + vmax)) *
                   2 +
               (guard ? 1 : 0);
    };
    std::vector<State> states;
    std::unordered_map<int64_t, int> seen;
    const int sx = static_cast<int>(std::lround(t.starts[0].x));
    const int sy = static_cast<int>(std::lround(t.starts[0].y));
    states.push_back({sx, sy, 0, 0, false, -1});
    seen[key(sx, sy, 0, 0, false)] = 0;
    for (size_t head = 0; head < states.size() && states.size() < 2000000; ++head) {
        const State s = states[head];
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int vx = s.vx + dx, vy = s.vy + dy;
                if (head == 0) {
                    if (dx != 0) continue;  // from rest: one step along +x
                    vx = 1;
                    vy = dy;
                }
                if (std::abs(vx) > vmax || std::abs(vy) > vmax || (vx == 0 && vy == 0)) continue;
                const Vec2 from{static_cast<float>(s.x), static_cast<float>(s.y)};
                const Vec2 to{static_cast<float>(s.x + vx), static_cast<float>(s.y + vy)};
                CarOnTrack car;
                car.guard = s.guard;
                const Result r = car.Move(t, from, to);
                if (r == Result::kOut) continue;
                const int64_t k = key(s.x + vx, s.y + vy, vx, vy, car.guard);
                if (seen.count(k)) continue;
                seen[k] = static_cast<int>(states.size());
                states.push_back({s.x + vx, s.y + vy, vx, vy, car.guard, static_cast<int>(head)});
                if (r == Result::kFinish) {
                    std::vector<Vec2> line;
                    for (int i = static_cast<int>(states.size()) - 1; i >= 0; i = states[i].parent)
                        line.insert(line.begin(), Vec2{static_cast<float>(states[i].x),
                                                       static_cast<float>(states[i].y)});
                    return line;
                }
            }
    }
    return {};
}

// FinishingLine of "Track{g}", worked out once per test program.
inline const std::vector<Vec2>& LineOf(int g) {
    static std::unordered_map<int, std::vector<Vec2>> lines;
    auto it = lines.find(g);
    if (it == lines.end()) it = lines.emplace(g, FinishingLine(ReadTrack(g))).first;
    return it->second;
}

// The moves of each computer car on a track (its list's length minus 1), in car order.
inline std::vector<int> ComputerMoves(const TrackData& t) {
    std::vector<int> m;
    for (const auto& p : t.computer_paths) m.push_back(static_cast<int>(p.size()) - 1);
    return m;
}

class SoloTest : public ::testing::Test {
  protected:
    Device device{MakeOptions()};
    Driver driver{device};

    static DeviceOptions MakeOptions() {
        DeviceOptions o;
        o.seed = 7;
        return o;
    }

    SoloTest() {
        RegisterGameScenes(device);  // the menu and every track scene
    }

    // A player's store as the menu leaves it: first-run defaults, full tanks, solo mode.
    void FreshPlayer() {
        ValueStore& s = device.store();
        WriteFirstRunDefaults(s);
        s.SetInt("Vehicle1OilLevel", 10);
        s.SetInt("Vehicle1ShieldLevel", 10);
        s.SetInt("RacingDayLevelsUnlocked", 1);
        s.SetString("Gamemode", "Racing");
    }

    // Loads "Track{g}" in solo mode; the race is not started yet.
    void LoadTrack(int g) {
        ASSERT_FALSE(driver.Load("Track" + std::to_string(g)));
        ASSERT_NE(Record(), nullptr);
    }
    // Loads the track and taps the start overlay.
    void StartTrack(int g) {
        LoadTrack(g);
        Tap("ButtonFullScreen");
        ASSERT_EQ(G().Turn, 1);
    }

    void Tap(const std::string& name) {
        DriverError e = driver.Tap(name);
        ASSERT_FALSE(e) << *e;
    }

    Gameplay* Record() {
        Scene* s = device.activeScene();
        GameObject* o = s ? s->FindPath("TrackTemplate/Scripts") : nullptr;
        return o ? o->GetComponent<Gameplay>() : nullptr;
    }
    Gameplay& G() { return *Record(); }
    GameplayRacing* Racing() {
        GameObject* o = device.activeScene()->FindPath("TrackTemplate/Scripts");
        // By its own type name: the tutorial is a solo race too.
        return o ? static_cast<GameplayRacing*>(o->GetComponentByTypeName("GameplayRacing"))
                 : nullptr;
    }
    TouchCamera& Cam() { return *device.activeScene()->FindComponent<TouchCamera>(); }

    bool Shown(const ObjectRef& o) { return o.Get() && o->activeInHierarchy(); }
    bool CandidateShown(int k) { return Shown(G().CandidateButton(1, k)); }
    Vec2 CandidateAt(int k) { return G().CandidateButton(1, k)->position().xy(); }
    Vec2 CarAt() { return G().SpritePlayer1->position().xy(); }
    Vec2 MarkerAt(int k) { return G().Player1Pos[static_cast<size_t>(k)]->position().xy(); }

    // Taps candidate button k (its control is the button's image).
    void TapCandidate(int k) {
        GameObject* b = G().CandidateButton(1, k);
        ASSERT_NE(b, nullptr);
        GameObject* face = b->GetChild(0);
        Tap(face ? face->Path() : b->Path());
    }
    // Runs frames until the turn routine has taken its last step.
    void FinishTurn() {
        for (int f = 0; f < 1200 && Racing()->RunningRoutineCount("PLAY_1") > 0; ++f)
            driver.Frames(1);
        ASSERT_EQ(Racing()->RunningRoutineCount("PLAY_1"), 0) << "the move never ended";
    }
    // Taps candidate button k and waits for the move to end.
    void Move(int k) {
        TapCandidate(k);
        FinishTurn();
    }
    // The candidate button that lands on `to`, 0 if none.
    int ButtonTo(Vec2 to) {
        for (int k = 1; k <= 9; ++k) {
            if (!CandidateShown(k)) continue;
            const Vec2 p = CandidateAt(k);
            if (std::abs(p.x - to.x) < 1e-3f && std::abs(p.y - to.y) < 1e-3f) return k;
        }
        return 0;
    }
    void MoveTo(Vec2 to) {
        const int k = ButtonTo(to);
        ASSERT_NE(k, 0) << "no candidate button at " << to.x << ", " << to.y;
        Move(k);
    }
    // Drives the line's moves from its point `from` on (1 = the first move).
    void Drive(const std::vector<Vec2>& line, size_t from = 1) {
        for (size_t k = from; k < line.size(); ++k) {
            MoveTo(line[k]);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // Drives car 1 off the track: the first candidate that leaves it, else button 1, for at
    // most twelve moves.
    void DriveOffTheTrack(const TrackData& t) {
        for (int n = 0; n < 12 && G().Player1Out == 0; ++n) {
            const int k = OutButton(t);
            Move(k ? k : 1);
        }
    }
    // A candidate of the current turn whose move leaves the track, 0 if none.
    int OutButton(const TrackData& t) {
        const Vec2 at = MarkerAt(G().Round1 - 1);
        for (int k = 1; k <= 9; ++k) {
            if (!CandidateShown(k)) continue;
            if (ContactsOfMove(t, at, CandidateAt(k)).out) return k;
        }
        return 0;
    }
    // Goes out from the current position and back to the marker it left from: two moves.
    void DetourOut(const TrackData& t) {
        const int k = OutButton(t);
        ASSERT_NE(k, 0) << "no move leaves the track from here";
        Move(k);
        ASSERT_EQ(G().Player1Out, 1);
        BackByTap(G().Round1 - 2);
    }
    // Taps the back-to-position marker of position l on the screen.
    void BackByTap(int l) {
        GameObject* marker = G().ButtonPlayer1Position[static_cast<size_t>(l)].Get();
        ASSERT_NE(marker, nullptr);
        ASSERT_TRUE(marker->activeInHierarchy());
        const Vec3 screen = device.mainCamera()->WorldToScreenPoint(marker->position());
        const int before = G().Round;
        driver.TouchAt({screen.x, screen.y});
        driver.Frames(1);
        ASSERT_EQ(G().Round, before + 1) << "the marker tap did not reach the car";
    }
    // Runs frames until the end of the race has run.
    void WaitForEnd() {
        for (int f = 0; f < 600 && G().FinishTheGamePlayed == 0; ++f) driver.Frames(1);
        ASSERT_EQ(G().FinishTheGamePlayed, 1);
    }
    // From the end screens to the end-of-race panel.
    void CloseEndScreens() {
        if (Shown(G().ButtonFullScreenGiantMedals)) Tap("ButtonFullScreenGiantMedals");
        Tap("ButtonFullScreenEndScreen");
        ASSERT_TRUE(Shown(G().PanelEndOfRace));
    }
    // Drives "Track{g}"'s finishing line from the start with `detours` detours out of the track
    // and back, each two moves more, made at the first position that offers an exit.
    void RaceWithDetours(int g, int detours) {
        const TrackData t = ReadTrack(g);
        const std::vector<Vec2>& line = LineOf(g);
        ASSERT_GE(line.size(), 2u) << "no finishing line on Track" << g;
        for (size_t k = 1; k < line.size(); ++k) {
            while (detours > 0 && k + 1 < line.size() && OutButton(t) != 0) {
                DetourOut(t);
                if (::testing::Test::HasFatalFailure()) return;
                --detours;
            }
            MoveTo(line[k]);
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_EQ(detours, 0) << "no exit found along the line";
    }
    int LogCount(const std::string& line) { return device.log().Count(line); }
};

}  // namespace gr::testing
