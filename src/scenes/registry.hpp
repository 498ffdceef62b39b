#pragma once
// Registers every scene of the game on a device.

#include <string>

namespace gr {

class Device;
// `assets_dir` holds the game's data (its tracks folder); by default the source tree's.
void RegisterGameScenes(Device& device, const std::string& assets_dir);
void RegisterGameScenes(Device& device);

}  // namespace gr
