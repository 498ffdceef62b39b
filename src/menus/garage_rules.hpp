#pragma once
// The garage's numbers: tank capacities, the prices of improvements, vehicles and colours, and
// the refill stamps of the refill by waiting (local date and time as text).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keys/key_table.hpp"

namespace gr {

class ValueStore;
class DebugLog;

// Improvements go from level 0 to this level.
constexpr int kMaxImprovementLevel = 10;
// Colour swatches 1 to 5 are free; 6 to 10 are bought for kColorPrice coins each.
constexpr int kFirstBoughtColor = 6;
constexpr int kLastColor = 10;
constexpr int kColorPrice = 1000;
// A refill with rubies costs this many rubies.
constexpr int kRubyRefillPrice = 2;

// The capacity of a tank of vehicle n at improvement level L: L * n + (n * 10) / 2 + 5, which
// is n * (L + 5) + 5. A tank is full when its level is at least its capacity.
int TankCapacity(int n, int level);
// The improvement level that sets a tank's capacity: "Vehicle{n}TankAmelioration" for oil,
// "Vehicle{n}ShieldAmelioration" for the shield.
std::string TankImprovementKey(Tank tank, int n);
// The capacity of vehicle n's tank from its stored improvement level.
int StoredTankCapacity(const ValueStore& store, Tank tank, int n);
// "OilLevelChanged" or "ShieldLevelChanged".
std::string_view TankChangedKey(Tank tank);

// Coins to raise an improvement of vehicle n from level L to L + 1: R * (L + 1) * 2 with
// R = n * n * 1000 / 10 in single precision, rounded half to even (200 * n^2 * (L + 1)).
int ImprovementPrice(int n, int level);
// Coins to buy vehicle k: (k - 1)^3 * 1000.
int VehiclePrice(int k);

// Adds to an int counter of the store in 64 bits and keeps the result in the int range, so
// that a large reward never wraps a counter round to a negative value.
void AddToCounter(ValueStore& store, std::string_view key, int64_t amount);

// Refill stamps. The stamp is the local date and time in the general date-and-time form of the
// invariant culture, "MM/dd/yyyy HH:mm:ss" (the form does not change with the player's language,
// so a stamp written in one language reads back in the other).
std::string FormatStamp(std::chrono::system_clock::time_point when);
// The stamp's local date and time as seconds on a day count that ignores time zones (so that
// two local times subtract as the wall clock reads them); empty when the text is no stamp.
std::optional<int64_t> ParseStamp(std::string_view text);
// The local date and time of `when`, on the same count as ParseStamp.
int64_t LocalSeconds(std::chrono::system_clock::time_point when);
// Whole minutes from `from` to `to`, truncated towards zero (negative when `to` is earlier).
int64_t WholeMinutes(int64_t from, int64_t to);

}  // namespace gr
