/*
 * Maps a concrete store key to the closed range its int may take, and adds to stored ints within
 * that range. A key is first resolved by `FindKey` to its table row, then the row's pattern picks
 * the entry, so one entry serves a whole numbered family. `InstallKeyRanges` hands the same lookup
 * to the store, so the store and `AddToInt` work from one list.
 */
#include "keys/key_ranges.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "keys/key_table.hpp"

namespace gr {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct RangeOf {
    // Must equal the text `Pattern()` builds, placeholder included; an entry spelt otherwise
    // matches no key.
    std::string_view pattern;  // KeyInfo::Pattern()
    int32_t lo, hi;
};

// Keys without an entry keep the whole int range (volumes, selections, mailbox values).
constexpr RangeOf kRanges[] = {
    {"OptionSoundDisabled", 0, 1},
    {"OptionMusicDisabled", 0, 1},
    {"OptionMovementCamera", 0, 1},
    {"OptionGrid", 0, 1},
    {"OptionLanguageNumber", 0, 1},
    {"XP", 0, kMax},
    {"Level", 0, kMax},
    {"LastReward", 0, kMax},
    {"ScoreRacingDayLevel{g}", 0, 3},
    {"RacingDayLevelsUnlocked", 0, kMax},
    {"LastCup", 0, kMax},
    {"TutorialDone", 0, 1},
    {"TutorialPassed", 0, 1},
    {"Coins", 0, kMax},
    {"Rubies", 0, kMax},
    {"Vehicle{n}Unlocked", 0, 1},
    {"Vehicle{n}OilLevel", 0, kMax},
    {"Vehicle{n}ShieldLevel", 0, kMax},
    {"Vehicle{n}TankAmelioration", 0, 10},
    {"Vehicle{n}ShieldAmelioration", 0, 10},
    {"Vehicle{n}AwardAmelioration", 0, 10},
    {"Vehicle{n}HeadlightsAmelioration", 0, 10},
    {"OilVehicle{n}Filling", 0, 1},
    {"ShieldVehicle{n}Filling", 0, 1},
    {"Color{k}Bought", 0, 1},
    {"FinishTheGamePlayed", 0, 1},
    {"PlayerWonTheGame", 0, 1},
    {"IncreaseStayOnTrack", 0, kMax},
    {"AchievementReadyToRace", 0, 3},
    {"AchievementInvestment", 0, 3},
    {"AchievementUpgrade", 0, 3},
    {"AchievementStomt", 0, 3},
    {"Achievement100", 0, 3},
    {"AchievementStayOnTrack", 0, 3},
    {"NumberOfAdsForMechanicOil", 0, kMax},
    {"NumberOfAdsForMechanicShield", 0, kMax},
};

}  // namespace

// "Vehicle3TankAmelioration" has the pattern "Vehicle{n}TankAmelioration" and so gets 0 to 10. An
// unknown key, a float or string key, or an int key without an entry gives nullopt.
std::optional<ValueStore::IntRange> KeyIntRange(std::string_view key) {
    const KeyInfo* info = FindKey(key);
    if (info == nullptr || info->kind != ValueKind::Int) return std::nullopt;
    const std::string pattern = info->Pattern();
    for (const RangeOf& r : kRanges) {
        if (r.pattern == pattern) return ValueStore::IntRange{r.lo, r.hi};
    }
    return std::nullopt;
}

void AddToInt(ValueStore& store, std::string_view key, int64_t amount) {
    const ValueStore::IntRange range = KeyIntRange(key).value_or(
        ValueStore::IntRange{std::numeric_limits<int32_t>::min(), kMax});
    // Widened before adding, so the sum cannot wrap in 32 bits: 2147483000 coins plus 1000 is cut
    // to 2147483647, and 50 minus 80 becomes 0.
    const int64_t sum = static_cast<int64_t>(store.GetInt(key)) + amount;
    store.SetInt(key, static_cast<int32_t>(std::clamp<int64_t>(sum, range.first, range.second)));
}

void InstallKeyRanges(ValueStore& store) { store.SetIntRanges(KeyIntRange); }

}  // namespace gr
