#pragma once
// The range of every int key of the key table that has one (flags 0..1, medals 0..3,
// improvement levels 0..10, counts and currencies from 0). The store clamps a value read outside
// it, so that a damaged or edited save can never pay negative coins or hide a medal.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/store/value_store.hpp"

namespace gr {

std::optional<ValueStore::IntRange> KeyIntRange(std::string_view key);

// Adds `amount` to an int key in 64 bits and stores the sum saturated at the key's range (the
// stored ints stay 32-bit): experience and coins near 2^31 stop at the largest int, never wrap.
void AddToInt(ValueStore& store, std::string_view key, int64_t amount);

// Gives the store the key table's ranges.
void InstallKeyRanges(ValueStore& store);

}  // namespace gr
