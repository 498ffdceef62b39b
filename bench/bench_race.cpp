// A race scene: its load, one frame at rest, and one frame while a move is under way, on the
// smallest track ("Track1") and the largest ("Track23"): the benchmark's argument.

#include <benchmark/benchmark.h>

#include <string>

#include "core/gameplay.hpp"
#include "platform/device/device.hpp"
#include "scenes/registry.hpp"

namespace {

struct Race {
    gr::Device device;
    gr::Gameplay* gameplay = nullptr;
    Race() {
        device.store().SetString("Gamemode", "Racing");
        device.store().SetInt("VehicleNumber", 1);
        gr::RegisterGameScenes(device);
    }
    void Load(int level) {
        device.LoadScene("Track" + std::to_string(level));
        device.Step();
        gameplay = device.activeScene()->FindPath("TrackTemplate/Scripts")->GetComponent<gr::Gameplay>();
        device.Step();
    }
};

void BM_RaceSceneLoad(benchmark::State& state) {
    Race race;
    const std::string track = "Track" + std::to_string(state.range(0));
    for (auto _ : state) {
        race.device.LoadScene(track);
        race.device.Step();  // the load happens in the first phase of this frame
    }
}
BENCHMARK(BM_RaceSceneLoad)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(23);

void BM_RaceFrameAtRest(benchmark::State& state) {
    Race race;
    race.Load(static_cast<int>(state.range(0)));
    race.gameplay->START_THE_GAME();
    race.device.Step();
    for (auto _ : state) race.device.Step();
}
BENCHMARK(BM_RaceFrameAtRest)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(23);

void BM_RaceFrameDuringAMove(benchmark::State& state) {
    // Each iteration is the 20 frames that follow a move's tap: the car and the computer cars
    // drive to their next points, the box is laid and the triggers decide.
    constexpr int kFrames = 20;
    Race race;
    for (auto _ : state) {
        state.PauseTiming();
        race.Load(static_cast<int>(state.range(0)));
        race.gameplay->START_THE_GAME();
        race.device.Step();
        race.gameplay->PLAY_1_2();
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) race.device.Step();
    }
    // Reported per iteration: divide by kFrames for one frame.
    state.counters["frames"] = kFrames;
}
BENCHMARK(BM_RaceFrameDuringAMove)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(23);

}  // namespace

BENCHMARK_MAIN();
