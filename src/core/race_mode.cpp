/*
 * Matches each mode's name against the stored "Gamemode" at start: the match sets up, the others
 * remove themselves.
 */
#include "core/race_mode.hpp"

#include "core/gameplay.hpp"
#include "keys/key_table.hpp"
#include "platform/device/device.hpp"

namespace gr {

bool RaceMode::IsActiveMode() const {
    return device().store().GetString(keys::kGamemode) == ModeName();
}

void RaceMode::BackToPositionTapped(Gameplay& g, int car, int index) {
    // A car number other than 1 or 2 does nothing.
    if (car == 1) g.BackToPosition1(index);
    if (car == 2) g.BackToPosition2(index);
}

void RaceMode::Start() {
    if (!IsActiveMode()) {
        RemoveOwnObjects();
        scene().Destroy(this);
        return;
    }
    SetUp();
}

}  // namespace gr
