#pragma once
// The services of one device: whoever sets the device up (the program, a test) installs them
// here; game code reaches them through the device. Empty slots mean "not installed".

#include <memory>

#include "platform/services/game_service.hpp"

namespace gr {

class Device;

struct DeviceServices {
    explicit DeviceServices(Device&) {}
    std::shared_ptr<GameService> game;
    std::shared_ptr<RemoteSettings> remote;
};

}  // namespace gr
