/*
 * Keeps one match directory per device in a slot resident on it: null until one is installed, and
 * installing another releases the slot's share in the former.
 */
#include "platform/services/match_directory_slot.hpp"

#include "platform/device/device.hpp"

namespace gr {
namespace {

struct MatchDirectorySlot {
    explicit MatchDirectorySlot(Device&) {}
    std::shared_ptr<MatchDirectory> directory;
};

}  // namespace

MatchDirectory* MatchDirectoryOf(Device& device) {
    return device.Resident<MatchDirectorySlot>().directory.get();
}

void InstallMatchDirectory(Device& device, std::shared_ptr<MatchDirectory> directory) {
    device.Resident<MatchDirectorySlot>().directory = std::move(directory);
}

}  // namespace gr
