#include "scenes/registry.hpp"

#include "platform/device/device.hpp"
#include "scenes/demo_scene.hpp"

namespace gr {

void RegisterGameScenes(Device& device) { device.RegisterScene("Demo", BuildDemoScene); }

}  // namespace gr
