/*
 * Fills in a store's missing colours, selection and first vehicle, testing with HasKey because a
 * stored 0 and an absent key read alike.
 */
#include "menus/first_run_defaults.hpp"

namespace gr {

void WriteFirstRunDefaults(ValueStore& store) {
    if (!store.HasKey(keys::kColorPlayer1R)) {
        store.SetFloat(keys::kColorPlayer1R, 47.0f);
        store.SetFloat(keys::kColorPlayer1G, 149.0f);
        store.SetFloat(keys::kColorPlayer1B, 208.0f);
        store.SetFloat(keys::kColorPlayer2R, 93.0f);
        store.SetFloat(keys::kColorPlayer2G, 91.0f);
        store.SetFloat(keys::kColorPlayer2B, 91.0f);
    }
    const std::string vehicle1_unlocked = VehicleKey(1, keys::kUnlocked);
    if (!store.HasKey(keys::kVehicleNumber)) {
        store.SetInt(keys::kVehicleNumber, 1);
        store.SetInt(vehicle1_unlocked, 1);
    }
    // Covers a store that has a selection but lacks this key; after the block above has run, the
    // key is present and nothing is written.
    if (!store.HasKey(vehicle1_unlocked)) store.SetInt(vehicle1_unlocked, 1);
}

void FirstRunDefaults::Awake() { WriteFirstRunDefaults(store()); }

}  // namespace gr
