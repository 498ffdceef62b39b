// A whole solo race of 30 moves on "Track1", driven headless at the fixed step through the
// driver: the scene load, the start overlay, twenty moves along the track's shortest line with
// five trips off the track and back (two moves each), up to the end of the race.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/gameplay.hpp"
#include "keys/key_table.hpp"
#include "menus/first_run_defaults.hpp"
#include "modes/solo/gameplay_racing.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"
#include "scenes/registry.hpp"
#include "track/track_file.hpp"

namespace {

// The candidate buttons of the shortest line of "Track1" (twenty moves).
constexpr int kLine[] = {3, 5, 2, 1, 7, 7, 7, 7, 9, 9, 9, 6, 3, 3, 3, 3, 1, 1, 1, 1};
constexpr int kDetours = 5;

gr::Gameplay& Record(gr::Device& d) {
    return *d.activeScene()->FindPath("TrackTemplate/Scripts")->GetComponent<gr::Gameplay>();
}

void FinishTurn(gr::Driver& driver, gr::Device& d) {
    auto* racing =
        d.activeScene()->FindPath("TrackTemplate/Scripts")->GetComponent<gr::GameplayRacing>();
    for (int f = 0; f < 600 && racing->RunningRoutineCount("PLAY_1") > 0; ++f) driver.Frames(1);
}

bool Tap(gr::Driver& driver, gr::Device& d, int k) {
    gr::GameObject* b = Record(d).CandidateButton(1, k);
    if (!b || !b->GetChild(0) || driver.Tap(b->GetChild(0)->Path())) return false;
    FinishTurn(driver, d);
    return true;
}

// A shown candidate whose move leaves the track, 0 if none.
int OutButton(gr::Device& d, const gr::TrackData& t) {
    gr::Gameplay& g = Record(d);
    const gr::Vec2 at = g.Player1Pos[static_cast<size_t>(g.Round1 - 1)]->position().xy();
    for (int k = 1; k <= 9; ++k) {
        gr::GameObject* b = g.CandidateButton(1, k);
        if (b && b->activeInHierarchy() && gr::ContactsOfMove(t, at, b->position().xy()).out)
            return k;
    }
    return 0;
}

void BM_SoloRaceOf30Moves(benchmark::State& state) {
    auto track = gr::LoadTrackFile(gr::TrackFilePath(GR_ASSETS_DIR, 1));
    if (!std::holds_alternative<gr::TrackData>(track)) {
        state.SkipWithError("Track1 cannot be read");
        return;
    }
    const gr::TrackData& t = std::get<gr::TrackData>(track);
    for (auto _ : state) {
        state.PauseTiming();
        gr::Device device;
        gr::Driver driver(device);
        gr::RegisterGameScenes(device);
        gr::WriteFirstRunDefaults(device.store());
        device.store().SetInt("Vehicle1ShieldLevel", 10);
        device.store().SetString("Gamemode", "Racing");
        state.ResumeTiming();

        if (driver.Load("Track1") || driver.Tap("ButtonFullScreen")) {
            state.SkipWithError("Track1 does not start");
            return;
        }
        int detours = kDetours;
        for (size_t m = 0; m < std::size(kLine); ++m) {
            while (detours > 0 && m + 1 < std::size(kLine)) {
                const int out = OutButton(device, t);
                if (!out) break;
                Tap(driver, device, out);
                gr::Gameplay& g = Record(device);
                g.BackToPosition1(g.Round1 - 2);
                driver.Frames(1);
                --detours;
            }
            if (!Tap(driver, device, kLine[m])) {
                state.SkipWithError("a candidate of the line is not offered");
                return;
            }
        }
        for (int f = 0; f < 600 && Record(device).FinishTheGamePlayed == 0; ++f) driver.Frames(1);
        gr::Gameplay& g = Record(device);
        if (g.FinishTheGamePlayed != 1 || g.NumberOfMoves1 != 30) {
            state.SkipWithError("the race did not end after 30 moves");
            return;
        }
        state.counters["frames"] = static_cast<double>(device.clock().frameCount());
    }
}
BENCHMARK(BM_SoloRaceOf30Moves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
