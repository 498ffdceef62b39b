// The track tool's work for one track: geometry, then the searches for the five cars' shortest
// races and the three computer cars' lines. Target: under 2 s per track.

#include <benchmark/benchmark.h>

#include <string>

#include "generate.hpp"

namespace {

std::string DesignPath(int level) {
    return std::string(GR_ASSETS_DIR) + "/../tools/designs/Track" + std::to_string(level) + ".json";
}

void BM_GenerateTrack(benchmark::State& state) {
    const gr::trackgen::Design d =
        gr::trackgen::LoadDesign(DesignPath(static_cast<int>(state.range(0))));
    int64_t states = 0;
    for (auto _ : state) {
        const gr::trackgen::Generated g = gr::trackgen::Generate(d);
        states = g.states;
        benchmark::DoNotOptimize(g.text.data());
    }
    state.counters["search_states"] = static_cast<double>(states);
}

// The tracks whose searches expand the most states (the largest grids and longest races).
BENCHMARK(BM_GenerateTrack)->Arg(14)->Arg(16)->Arg(22)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
