#include "core/race_mode.hpp"

#include "keys/key_table.hpp"
#include "platform/device/device.hpp"

namespace gr {

bool RaceMode::IsActiveMode() const { return device().store().GetString(keys::kGamemode) == ModeName(); }

void RaceMode::Start() {
    if (!IsActiveMode()) {
        RemoveOwnObjects();
        scene().Destroy(this);
        return;
    }
    SetUp();
}

}  // namespace gr
