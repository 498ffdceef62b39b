// One frame of a scene of 500 objects with 50 running routines, headless.

#include <benchmark/benchmark.h>

#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui.hpp"

namespace {

// Times a single engine frame over a scene that keeps several costs running at once. Spinner
// stands for plain per-frame updates and Waiter for a suspended routine, while the builder adds a
// camera and canvas buttons; the benchmark loads that scene and then steps the device.
class Spinner : public gr::Component {
public:
    std::string_view TypeName() const override { return "Spinner"; }
    float angle = 0;

protected:
    void Update() override { angle += device().clock().deltaTime(); }
};

class Waiter : public gr::Component {
public:
    std::string_view TypeName() const override { return "Waiter"; }
    int ticks = 0;

protected:
    void Start() override { StartRoutine(Loop(), "Loop"); }

private:
    gr::Routine Loop() {
        for (;;) {
            // Each pass suspends twice, so one tick costs two resumes of the routine.
            co_await gr::NextFrame{};
            ++ticks;
            co_await gr::EndOfFrame{};
        }
    }
};

void BuildBusyScene(gr::Scene& s) {
    gr::GameObject* cam = s.CreateObject("Camera");
    cam->AddComponent<gr::Camera>();
    gr::GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<gr::Canvas>();
    for (int i = 0; i < 499; ++i) {
        // Object0, Object10 and so on are roots; the nine after each take the latest root as
        // parent. Buttons go under the canvas, so they never become that root.
        gr::GameObject* parent = i % 10 == 0 ? nullptr : s.roots().back().get();
        gr::GameObject* o = s.CreateObject("Object" + std::to_string(i), parent);
        o->AddComponent<Spinner>();
        if (i % 10 == 0) o->AddComponent<Waiter>();
        if (i % 25 == 0) {
            gr::GameObject* b = s.CreateObject("Button" + std::to_string(i), canvas);
            b->AddComponent<gr::RectUI>();
            b->AddComponent<gr::Image>();
            b->AddComponent<gr::Button>();
        }
    }
}

void BM_Frame500Objects50Routines(benchmark::State& state) {
    gr::Device device;
    device.RegisterScene("Busy", BuildBusyScene);
    device.LoadScene("Busy");
    // These frames run untimed, which keeps the scene load out of the measurement.
    device.Step();
    device.Step();
    for (auto _ : state) device.Step();
}
BENCHMARK(BM_Frame500Objects50Routines);

}  // namespace

BENCHMARK_MAIN();
