#pragma once
// Each device's match directory: whoever sets the device up installs one (the in-process
// directory for tests and one-process demonstrations, or a networked one); until then there is
// none, and whoever needs it says so in the debug log.

#include <memory>

#include "platform/services/match_directory.hpp"

namespace gr {

class Device;

MatchDirectory* MatchDirectoryOf(Device& device);
void InstallMatchDirectory(Device& device, std::shared_ptr<MatchDirectory> directory);

}  // namespace gr
