/*
 * Reads the chosen vehicle's number and builds per-vehicle store keys.
 */
#include "core/race_rules.hpp"

#include "platform/device/log.hpp"
#include "platform/store/value_store.hpp"

namespace gr {

int SelectedVehicle(const ValueStore& store, DebugLog& log) {
    const int n = store.GetInt("VehicleNumber");
    if (n < 1 || n > kVehicleCount) {
        log.Write("VehicleNumber " + std::to_string(n) + " names no vehicle (1 to " +
                  std::to_string(kVehicleCount) + ")");
        // 0 means no vehicle, so callers must test for it.
        return 0;
    }
    return n;
}

// `n` is not range-checked; 3 and "Oil" give "Vehicle3Oil".
std::string VehicleKeyOf(int n, std::string_view what) {
    return "Vehicle" + std::to_string(n) + std::string(what);
}

}  // namespace gr
