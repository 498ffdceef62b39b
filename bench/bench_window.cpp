// A race frame as the window makes it, on the smallest track ("Track1") and the largest
// ("Track23"): the logic, the draw list's collection (with the cache the window keeps) and, with
// SDL, the paint by the software renderer offscreen at 1280 x 720. The collection's own time is
// reported apart ("collect_us"), as the time a frame spends in it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/gameplay.hpp"
#include "platform/device/device.hpp"
#include "platform/render/collect.hpp"
#ifdef GR_WITH_SDL
#include "platform/sdl/window.hpp"
#endif
#include "scenes/registry.hpp"

namespace {

struct Race {
    gr::Device device;
    gr::Gameplay* gameplay = nullptr;
    std::string track;
    int settle = 0;  // frames run after each start, unpainted (past the opening zoom)
    explicit Race(int level) : track("Track" + std::to_string(level)) {
        device.store().SetString("Gamemode", "Racing");
        device.store().SetInt("VehicleNumber", 1);
        gr::RegisterGameScenes(device);
        Start();
    }
    void Start() {
        auto render = std::move(device.onRender);
        device.onRender = nullptr;
        device.LoadScene(track);
        device.Step();
        gameplay = device.activeScene()
                       ->FindPath("TrackTemplate/Scripts")
                       ->GetComponent<gr::Gameplay>();
        device.Step();
        gameplay->START_THE_GAME();
        device.Step();
        for (int i = 0; i < settle; ++i) device.Step();
        device.onRender = std::move(render);
    }
    // Speeds up along the track; starts again once the car is off it or three moves on.
    void NextMove() {
        if (gameplay->Player1Out == 1 || gameplay->Round1 > 3) Start();
        gameplay->PLAY_1_2();
    }
};

// Times the collection inside the render phase.
struct TimedCollect {
    gr::DrawCache cache;
    gr::DrawList list;
    double seconds = 0;
    long frames = 0;
    void operator()(gr::Device& d) {
        const auto t0 = std::chrono::steady_clock::now();
        cache.Collect(d, list);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    void Report(benchmark::State& state) const {
        state.counters["collect_us"] = frames ? seconds / static_cast<double>(frames) * 1e6 : 0;
        state.counters["triangles"] = static_cast<double>(list.triangleCount());
    }
};

// One frame an iteration, a move started every 40 frames (the cars drive, the camera follows).
void RunMoves(benchmark::State& state, Race& race) {
    constexpr int kFrames = 40;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % kFrames == 0) {
            state.PauseTiming();
            race.NextMove();
            state.ResumeTiming();
        }
        race.device.Step();
    }
    race.device.onRender = nullptr;
}

// A frame while nothing moves: the player's turn, waiting.
void BM_WindowFrameWaiting(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)));
    TimedCollect collect;
    race.device.onRender = [&](gr::Device& d) { collect(d); };
    for (auto _ : state) race.device.Step();
    race.device.onRender = nullptr;
    collect.Report(state);
}
BENCHMARK(BM_WindowFrameWaiting)->Arg(1)->Arg(23)->Unit(benchmark::kMicrosecond);

// Frames of moves: each move's 40 frames (the cars drive, the camera follows), move after move.
// Reported per frame.
void BM_WindowFrameDuringMoves(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)));
    TimedCollect collect;
    race.device.onRender = [&](gr::Device& d) { collect(d); };
    RunMoves(state, race);
    collect.Report(state);
}
BENCHMARK(BM_WindowFrameDuringMoves)->Arg(1)->Arg(23)->Unit(benchmark::kMicrosecond);

// A turn left waiting with its clock running: how many frames a second the window paints (a
// frame is painted when its list paints something else than the last painted one, a pixel
// apart), at 60 frames a second, over 20 s of a turn once the opening zoom has ended.
void BM_WindowPaintsWhileTheClockRuns(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)));
    for (int i = 0; i < 240; ++i) race.device.Step();  // past the opening zoom
    TimedCollect collect;
    gr::DrawList shown;
    long paints = 0, frames = 0;
    race.device.onRender = [&](gr::Device& d) {
        collect(d);
        ++frames;
        if (gr::PaintsTheSame(collect.list, shown, 1.0f)) return;
        ++paints;
        std::swap(collect.list, shown);
    };
    for (auto _ : state) race.device.Step();
    race.device.onRender = nullptr;
    collect.Report(state);
    state.counters["paints_per_s"] = frames ? 60.0 * static_cast<double>(paints) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_WindowPaintsWhileTheClockRuns)->Arg(1)->Iterations(1200)->Unit(benchmark::kMicrosecond);

#ifdef GR_WITH_SDL
// The same frames of moves, painted offscreen into a software surface: every frame whole
// (second argument 0), or as the window paints them, only what changed over the last frame (1);
// the third argument 1 starts each race's moves once its opening zoom has ended (8 s on).
void BM_WindowFramePaintedDuringMoves(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)));
    const bool changes = state.range(1) != 0;
    if (state.range(2) != 0) {
        race.settle = 480;
        race.Start();
    }
    gr::OffscreenTarget target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    race.device.SetScreenSize(1280, 720);
    TimedCollect collect;
    gr::DrawList shown;
    bool first = true;
    auto render = [&](gr::Device& d) {
        collect(d);
        if (changes && !first)
            target.PaintOver(collect.list, shown);
        else
            target.Paint(collect.list);
        first = false;
        std::swap(collect.list, shown);
    };
    race.device.onRender = render;
    RunMoves(state, race);
    collect.Report(state);
}
BENCHMARK(BM_WindowFramePaintedDuringMoves)
    ->Args({1, 0, 0})
    ->Args({23, 0, 0})
    ->Args({1, 0, 1})
    ->Args({23, 0, 1})
    ->Args({1, 1, 1})
    ->Args({23, 1, 1})
    ->Unit(benchmark::kMillisecond);
#endif

// The first frame of a race as the window's start makes it: the track file read and the race
// scene built (the load), the draw list collected into a new cache and, with SDL, painted whole
// offscreen at 1024 x 576 (the size of SDL's dummy window). Each part's time is reported apart;
// the device itself is made outside the timing.
void BM_RaceSceneFirstFrame(benchmark::State& state) {
    const std::string track = "Track" + std::to_string(state.range(0));
    double load = 0, collect = 0, paint = 0;
    long triangles = 0;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t0) {
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<gr::Device>();
        device->SetScreenSize(1024, 576);
        gr::RegisterGameScenes(*device);
        gr::DrawCache cache;
        gr::DrawList list;
#ifdef GR_WITH_SDL
        gr::OffscreenTarget target(1024, 576);  // new each time: no text rendered before
        if (!target.ok()) {
            state.SkipWithError(target.error().c_str());
            return;
        }
#endif
        double in_render = 0;
        device->onRender = [&](gr::Device& d) {
            auto t0 = Clock::now();
            cache.Collect(d, list);
            const double c = since(t0);
            collect += c;
#ifdef GR_WITH_SDL
            t0 = Clock::now();
            target.Paint(list);
            const double p = since(t0);
            paint += p;
            in_render = c + p;
#else
            in_render = c;
#endif
            triangles = static_cast<long>(list.triangleCount());
        };
        state.ResumeTiming();
        const auto t0 = Clock::now();
        device->LoadScene(track);
        device->Step();
        load += since(t0) - in_render;
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_us"] = load / n * 1e6;
    state.counters["collect_us"] = collect / n * 1e6;
    state.counters["paint_us"] = paint / n * 1e6;
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_RaceSceneFirstFrame)->Arg(1)->Arg(23)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
