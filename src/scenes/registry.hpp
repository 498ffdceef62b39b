#pragma once
// Registers every scene of the game on a device.

namespace gr {

class Device;
void RegisterGameScenes(Device& device);

}  // namespace gr
