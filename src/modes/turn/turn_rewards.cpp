// The coins of a race, shared by the modes that pay them.

#include <algorithm>

#include "keys/key_table.hpp"
#include "modes/turn/turn_engine.hpp"
#include "platform/device/device.hpp"

namespace gr {

int TurnEngine::FinishedRaceCoins(const Gameplay& g) {
    const int level = g.Level;
    // Fewer moves than twice the computer cars' shortest line earn a bonus.
    const size_t n = std::min({g.Player3Coordinates.size(), g.Player4Coordinates.size(),
                               g.Player5Coordinates.size()});
    const int bonus = std::max(0, (2 * static_cast<int>(n) - g.NumberOfMoves1) / 2);
    return bonus + g.XP + device().random().Range(1, level) + g.Score * level + level;
}

int TurnEngine::WithAward(int coins) {
    const ValueStore& s = store();
    const int vehicle = SelectedVehicle(s, log());
    const int award = vehicle ? s.GetInt(VehicleKey(vehicle, keys::kAwardAmelioration)) : 0;
    // In single precision, as the award has always been reckoned.
    return static_cast<int>(static_cast<float>(coins) * (static_cast<float>(award) / 10.0f + 1.0f));
}

}  // namespace gr
