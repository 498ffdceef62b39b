// Frames per second of the Demo scene drawn at 1280 x 720: the scene's frame with the collection
// of its draw list, and the same painted offscreen by the SDL software renderer (the slowest
// renderer the window can fall back to).
#include <benchmark/benchmark.h>

#include "platform/device/device.hpp"
#include "platform/render/collect.hpp"
#ifdef GR_WITH_SDL
#include "platform/sdl/window.hpp"
#endif
#include "scenes/demo_scene.hpp"

namespace {

std::unique_ptr<gr::Device> DemoDevice() {
    auto device = std::make_unique<gr::Device>();
    device->RegisterScene("Demo", gr::BuildDemoScene);
    device->LoadScene("Demo");
    device->Step();
    return device;
}

void BM_DemoFrameCollected(benchmark::State& state) {
    auto device = DemoDevice();
    gr::DrawList list;
    device->onRender = [&](gr::Device& d) { gr::CollectDrawList(d, list); };
    for (auto _ : state) {
        device->Step();
        benchmark::DoNotOptimize(list.vertices.data());
    }
    device->onRender = nullptr;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK(BM_DemoFrameCollected);

#ifdef GR_WITH_SDL
void BM_DemoFrameRenderedOffscreen(benchmark::State& state) {
    auto device = DemoDevice();
    gr::OffscreenTarget target(1280, 720);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    gr::DrawList list;
    device->onRender = [&](gr::Device& d) {
        gr::CollectDrawList(d, list);
        target.Paint(list);
    };
    for (auto _ : state) device->Step();
    device->onRender = nullptr;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoFrameRenderedOffscreen)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
