#pragma once
// "Demo": a small scene that shows the engine at work, for the automation runner's example
// script, the window's first look and the engine's benchmarks.

#include "platform/device/device.hpp"

namespace gr {

void BuildDemoScene(Scene& scene);

}  // namespace gr
