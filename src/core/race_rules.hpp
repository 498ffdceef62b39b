#pragma once
// Small rules shared by the race scene's scripts.

#include <string>
#include <string_view>

namespace gr {

class ValueStore;
class DebugLog;

// The game has vehicles 1 to 5.
constexpr int kVehicleCount = 5;

// True when `text` begins with `prefix` (the modes test "Local" and "Tutorial" this way).
inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The selected vehicle's number, or 0 (with a log line) when "VehicleNumber" names no vehicle.
int SelectedVehicle(const ValueStore& store, DebugLog& log);

// "Vehicle{n}" + what, for a vehicle number n.
std::string VehicleKeyOf(int n, std::string_view what);

}  // namespace gr
