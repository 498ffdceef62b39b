/*
 * Describes the store's keys in one constant table and answers questions from it: which row a
 * concrete key belongs to, whether stored kinds agree with the table, which mailbox keys to
 * delete. A row is either a plain name or a family made of prefix, number and suffix. The
 * composing functions build concrete names from a number, and `FindKey` takes them apart again, so
 * both sides must agree on the same prefixes and suffixes. The table never changes at run time;
 * values live in the `ValueStore` the caller passes in.
 */
#include "keys/key_table.hpp"

#include <array>
#include <charconv>
#include <limits>

#include "platform/device/log.hpp"

namespace gr {
namespace {

using K = KeyGroup;
using N = KeyNumber;
using V = ValueKind;

// The whole name goes into `prefix` and the suffix stays empty, so for a plain row `prefix` can be
// used directly as the store key. `FindKey` and `ClearMailboxKeys` rely on that.
constexpr KeyInfo Plain(std::string_view name, V kind, K group, std::string_view absent,
                        bool presence_matters = false) {
    return {name, {}, N::None, kind, group, presence_matters, absent};
}

// Describes a family with one row: prefix "Color", the number and suffix "Bought" together cover
// "Color6Bought" to "Color10Bought". Here `prefix` alone is not a usable store key.
constexpr KeyInfo Numbered(std::string_view prefix, N number, std::string_view suffix, V kind,
                           K group, std::string_view absent, bool presence_matters = false) {
    return {prefix, suffix, number, kind, group, presence_matters, absent};
}

constexpr std::string_view kZero = "0";
constexpr std::string_view kEmpty = "empty";
constexpr std::string_view kSignal = "no signal: the key acts by its presence";

// `FindKey` returns the first row that matches, so two rows must not accept the same key: the
// later one would never be found. The rows have static storage, which keeps the pointers from
// `FindKey` and the span from `KeyTable` valid for the whole run. A row's kind must be the type
// the game reads, since `CheckStoreKinds` compares stored values with it.
constexpr auto kTable = std::to_array<KeyInfo>({
    // Settings.
    Plain(keys::kOptionSoundDisabled, V::Int, K::Settings, "0: sound on"),
    Plain(keys::kOptionSoundVolume, V::Int, K::Settings, "the sound slider keeps its scene value",
          true),
    Plain(keys::kOptionMusicDisabled, V::Int, K::Settings, "0: music on"),
    Plain(keys::kOptionMusicVolume, V::Int, K::Settings, "the music slider keeps its scene value",
          true),
    Plain(keys::kOptionMovementCamera, V::Int, K::Settings, "the toggle keeps its scene state",
          true),
    Plain(keys::kOptionGrid, V::Int, K::Settings, "the grid toggle keeps its scene state", true),
    Plain(keys::kOptionLanguage, V::String, K::Settings,
          "written from the system language when the language component first starts", true),
    Plain(keys::kOptionLanguageNumber, V::Int, K::Settings, kZero),
    // Progression.
    Plain(keys::kXP, V::Int, K::Progression, kZero),
    Plain(keys::kLevel, V::Int, K::Progression, kZero),
    Plain(keys::kLastReward, V::Int, K::Progression, kZero),
    Numbered("ScoreRacingDayLevel", N::Level, {}, V::Int, K::Progression, "0: no medal"),
    Plain(keys::kRacingDayLevelsUnlocked, V::Int, K::Progression, kZero),
    Plain(keys::kLastCup, V::Int, K::Progression, "0 (the cup carousel clamps it to the cups)"),
    Plain(keys::kTutorialDone, V::Int, K::Progression, kZero),
    Plain(keys::kTutorialPassed, V::Int, K::Progression, kZero),
    // Economy.
    Plain(keys::kCoins, V::Int, K::Economy, kZero),
    Plain(keys::kRubies, V::Int, K::Economy, kZero),
    // Garage.
    Plain(keys::kVehicleNumber, V::Int, K::Garage,
          "written 1 by the first-run defaults and by the garage", true),
    Numbered("Vehicle", N::Vehicle, keys::kUnlocked, V::Int, K::Garage,
             "0: not owned (vehicle 1 is owned from the first run)", true),
    Numbered("Vehicle", N::Vehicle, keys::kOilLevel, V::Int, K::Garage,
             "created full when the garage is enabled; until then 0", true),
    Numbered("Vehicle", N::Vehicle, keys::kShieldLevel, V::Int, K::Garage,
             "created full when the garage is enabled; until then 0", true),
    Numbered("Vehicle", N::Vehicle, keys::kTankAmelioration, V::Int, K::Garage, kZero),
    Numbered("Vehicle", N::Vehicle, keys::kShieldAmelioration, V::Int, K::Garage, kZero),
    Numbered("Vehicle", N::Vehicle, keys::kAwardAmelioration, V::Int, K::Garage, kZero),
    Numbered("Vehicle", N::Vehicle, keys::kHeadlightsAmelioration, V::Int, K::Garage, kZero),
    Numbered("OilVehicle", N::Vehicle, "Filling", V::Int, K::Garage, "0: not refilling"),
    Numbered("ShieldVehicle", N::Vehicle, "Filling", V::Int, K::Garage, "0: not refilling"),
    Numbered("LastOilFillingVehicle", N::Vehicle, {}, V::String, K::Garage, kEmpty),
    Numbered("LastShieldFillingVehicle", N::Vehicle, {}, V::String, K::Garage, kEmpty),
    Plain(keys::kOilLevelChanged, V::Int, K::Garage, kZero),
    Plain(keys::kShieldLevelChanged, V::Int, K::Garage, kZero),
    Numbered("Color", N::Color, "Bought", V::Int, K::Garage, "0: not bought"),
    Plain(keys::kColorPlayer1R, V::Float, K::Garage, "first run 47", true),
    Plain(keys::kColorPlayer1G, V::Float, K::Garage, "first run 149"),
    Plain(keys::kColorPlayer1B, V::Float, K::Garage, "first run 208"),
    Plain(keys::kColorPlayer2R, V::Float, K::Garage, "first run 93"),
    Plain(keys::kColorPlayer2G, V::Float, K::Garage, "first run 91"),
    Plain(keys::kColorPlayer2B, V::Float, K::Garage, "first run 91"),
    // Scene hand-over.
    Plain(keys::kGamemode, V::String, K::SceneHandOver, "empty: no race mode acts"),
    Plain(keys::kLastSceneWasATrack, V::Int, K::SceneHandOver, kZero),
    Plain(keys::kNeedToLoadGarage, V::Int, K::SceneHandOver, kZero),
    // Achievements.
    Plain(keys::kFinishTheGamePlayed, V::Int, K::Achievements, kZero),
    Plain(keys::kPlayerWonTheGame, V::Int, K::Achievements, kZero),
    Plain(keys::kIncreaseStayOnTrack, V::Int, K::Achievements, "0: no clean win in a row"),
    Plain(keys::kAchievementReadyToRace, V::Int, K::Achievements, kZero),
    Plain(keys::kAchievementInvestment, V::Int, K::Achievements, kZero),
    Plain(keys::kAchievementUpgrade, V::Int, K::Achievements, kZero),
    Plain(keys::kAchievementStomt, V::Int, K::Achievements, kZero),
    Plain(keys::kAchievement100, V::Int, K::Achievements, kZero),
    Plain(keys::kAchievementStayOnTrack, V::Int, K::Achievements, kZero),
    // Adverts.
    Plain(keys::kActualReward, V::String, K::Adverts,
          "empty: treated like a reward other than \"NoReward\""),
    Plain(keys::kNumberOfAdsForMechanicOil, V::Int, K::Adverts, kZero),
    Plain(keys::kNumberOfAdsForMechanicShield, V::Int, K::Adverts, kZero),
    // Version gate.
    Plain(keys::kLastVersion, V::String, K::VersionGate,
          "written from the application's version when the menu scene loads", true),
    Plain(keys::kPreviousVersion, V::String, K::VersionGate, kEmpty),
    Plain(keys::kIsMultiplayerAvailable, V::Int, K::VersionGate,
          "0: online play unavailable (deleted at every start)"),
    // Online outbox.
    Plain(keys::kSendMyReadyToPlay, V::Int, K::Outbox, kSignal, true),
    Plain(keys::kSendPlay, V::Int, K::Outbox, kSignal, true),
    Plain(keys::kSendBackToPosition, V::Int, K::Outbox, kSignal, true),
    Plain(keys::kMustLeaveRoom, V::Int, K::Outbox, kSignal, true),
    Plain(keys::kMustRestartMatchmaking, V::Int, K::Outbox, kSignal, true),
    Plain(keys::kSendRestartMatchmaking, V::Int, K::Outbox, kSignal, true),
    Plain(keys::kSendChat, V::String, K::Outbox, kSignal, true),
    Plain(keys::kMustStartMatchmaking, V::Int, K::Outbox, kSignal, true),
    // Online inbox.
    Plain(keys::kReceiveInitialization, V::String, K::Inbox, kSignal, true),
    Plain(keys::kReceivePlay, V::Int, K::Inbox, kSignal, true),
    Plain(keys::kReceiveBackToPosition, V::Int, K::Inbox, kSignal, true),
    Plain(keys::kOpponentReadyToPlay, V::Int, K::Inbox, kSignal, true),
    Plain(keys::kAskForReplay, V::Int, K::Inbox, kSignal, true),
    Plain(keys::kOpponentWantToReplay, V::Int, K::Inbox, kSignal, true),
    Plain(keys::kOpponentAcceptedToReplay, V::Int, K::Inbox, kSignal, true),
    Plain(keys::kReceiveChat, V::String, K::Inbox, kSignal, true),
    Plain(keys::kOpponentLeftTheMatch, V::Int, K::Inbox, kSignal, true),
    Plain(keys::kLocalPlayerLeftTheMatch, V::Int, K::Inbox, kSignal, true),
    // Online room.
    Plain(keys::kIsRoomCreator, V::Int, K::Room, "0: not the room creator"),
    Plain(keys::kPseudo, V::String, K::Room, kEmpty),
    Plain(keys::kOpponentPseudo, V::String, K::Room, kEmpty),
    Plain(keys::kRoomConnected, V::Int, K::Room, "0: nothing reads it"),
    Plain(keys::kRoomCreated, V::Int, K::Room, "0: nothing writes or reads it, only deleted"),
    // Online, other.
    Plain(keys::kLastMessage, V::String, K::Online, "empty: the next chat bubble shows its name"),
    Plain(keys::kMustShowAd, V::Int, K::Online, "0: nothing writes or reads it"),
    // Demonstration scene.
    Plain(keys::kDemoTaps, V::Int, K::Demo, "0: no tap yet"),
});

// The numbers a family accepts.
struct NumberRange {
    // Both ends are inclusive.
    int32_t lo;
    int32_t hi;
};

// Only colours have an upper limit of their own: "Color5Bought" and "Color11Bought" belong to no
// row. Vehicle numbers are not held to `kVehicleCount` here, so a key for a vehicle beyond the
// count is still recognised; `SelectedVehicle` makes that check.
constexpr NumberRange RangeOf(KeyNumber number) {
    switch (number) {
        case KeyNumber::Color:
            return {6, 10};
        case KeyNumber::Vehicle:
        case KeyNumber::Level:
        case KeyNumber::None:
            break;
    }
    return {1, std::numeric_limits<int32_t>::max()};
}

// Plain decimal digits of a number in `range`: no sign, no leading zero, nothing else.
bool ParseNumber(std::string_view text, NumberRange range, int* out) {
    // The empty test must come first, because `front()` needs a character. Refusing a leading zero
    // gives each number a single spelling, so "Vehicle07OilLevel" is not taken for vehicle 7, and
    // it also refuses 0 itself.
    if (text.empty() || text.front() == '0') return false;
    // `from_chars` would accept a minus sign and would stop quietly at a trailing letter, so the
    // text is checked in full beforehand.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With only digits left, the error that can still occur is overflow: "2147483648" is one too
    // large for an int32_t and is refused instead of wrapping.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (value < range.lo || value > range.hi) return false;
    // Written only on success, so a caller's variable keeps its value when the text is refused.
    if (out != nullptr) *out = value;
    return true;
}

// Does not check the number: 0 or a negative one still yields a name, but one that `FindKey` will
// not recognise. Callers must pass a number the family accepts.
std::string Compose(std::string_view prefix, int number, std::string_view suffix) {
    std::array<char, 16> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    (void)ec;  // an int always fits in 16 characters
    std::string key;
    key.reserve(prefix.size() + static_cast<size_t>(end - digits.data()) + suffix.size());
    key.append(prefix);
    key.append(digits.data(), end);
    key.append(suffix);
    return key;
}

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new group. The final return serves values outside the enumeration.
std::string_view KeyGroupName(KeyGroup group) {
    switch (group) {
        case KeyGroup::Settings:
            return "settings";
        case KeyGroup::Progression:
            return "progression";
        case KeyGroup::Economy:
            return "economy";
        case KeyGroup::Garage:
            return "garage";
        case KeyGroup::SceneHandOver:
            return "scene hand-over";
        case KeyGroup::Achievements:
            return "achievements";
        case KeyGroup::Adverts:
            return "adverts";
        case KeyGroup::VersionGate:
            return "version gate";
        case KeyGroup::Outbox:
            return "outbox";
        case KeyGroup::Inbox:
            return "inbox";
        case KeyGroup::Room:
            return "room";
        case KeyGroup::Online:
            return "online";
        case KeyGroup::Demo:
            return "demo";
    }
    return "unknown";
}

// Gives every key of a family the same text, with the number replaced by a placeholder: the rows
// for "Vehicle2OilLevel" and "Vehicle5OilLevel" are one row, "Vehicle{n}OilLevel". `KeyIntRange`
// compares this text with its entries, so changing a placeholder here means changing it there too.
std::string KeyInfo::Pattern() const {
    std::string out(prefix);
    switch (number) {
        case KeyNumber::None:
            return out;
        case KeyNumber::Vehicle:
            out += "{n}";
            break;
        case KeyNumber::Color:
            out += "{k}";
            break;
        case KeyNumber::Level:
            out += "{g}";
            break;
    }
    out += suffix;
    return out;
}

// The type of each returned literal decides which kind the `StoreValue` holds, hence the explicit
// int32_t and the float suffix. Strings share the final return with values outside the
// enumeration.
StoreValue AbsentValue(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return int32_t{0};
        case ValueKind::Float:
            return 0.0f;
        case ValueKind::String:
            break;
    }
    return std::string();
}

std::span<const KeyInfo> KeyTable() { return kTable; }

// Scans the rows in order and returns the first match, or null for a key the table does not know.
// `number` may be null; it is written only when a numbered row matches, so after a plain match or
// a miss it still holds what the caller put there.
const KeyInfo* FindKey(std::string_view key, int* number) {
    for (const KeyInfo& info : kTable) {
        if (!info.numbered()) {
            if (key == info.prefix) return &info;
            continue;
        }
        // Requires at least one character between prefix and suffix. This also keeps the two from
        // overlapping in a short key and the length subtraction below from wrapping.
        if (key.size() <= info.prefix.size() + info.suffix.size()) continue;
        if (!key.starts_with(info.prefix) || !key.ends_with(info.suffix)) continue;
        // For "Vehicle12OilLevel" the key has 17 characters, the prefix 7 and the suffix 8, which
        // leaves the two characters "12".
        std::string_view digits =
            key.substr(info.prefix.size(), key.size() - info.prefix.size() - info.suffix.size());
        // A middle part that is not an accepted number does not end the search, because another
        // row may still match the key.
        if (ParseNumber(digits, RangeOf(info.number), number)) return &info;
    }
    return nullptr;
}

// `field` is the family's suffix, such as `keys::kOilLevel`. The number is not checked, so the 0
// that `SelectedVehicle` returns on refusal must be caught before calling this.
std::string VehicleKey(int n, std::string_view field) { return Compose("Vehicle", n, field); }

// A tank other than `Tank::Oil` counts as the shield tank, here and in the two functions below.
std::string TankLevelKey(Tank tank, int n) {
    return VehicleKey(n, tank == Tank::Oil ? keys::kOilLevel : keys::kShieldLevel);
}

std::string TankFillingKey(Tank tank, int n) {
    return Compose(tank == Tank::Oil ? "OilVehicle" : "ShieldVehicle", n, "Filling");
}

// The number ends this name, as in "LastOilFillingVehicle3", and the table lists the family as a
// string, unlike the int level and filling keys.
std::string TankStampKey(Tank tank, int n) {
    return Compose(tank == Tank::Oil ? "LastOilFillingVehicle" : "LastShieldFillingVehicle", n, {});
}

// Accepts any number, but the table knows only 6 to 10: `ColorBoughtKey(5)` names a key without a
// row and therefore without a range.
std::string ColorBoughtKey(int k) { return Compose("Color", k, "Bought"); }

std::string ScoreKey(int g) { return Compose("ScoreRacingDayLevel", g, {}); }

// Reports without repairing: the store is const and mismatched values stay in it. Keys outside the
// table are passed over, so they do not make the result false, and an empty store gives true.
bool CheckStoreKinds(const ValueStore& store, DebugLog& log) {
    bool all_match = true;
    for (const std::string& key : store.Keys()) {
        const KeyInfo* info = FindKey(key);
        if (info == nullptr) continue;
        std::optional<ValueKind> held = store.KindOf(key);
        if (!held || *held == info->kind) continue;
        // The loop goes on after a mismatch, so one call logs all of them.
        all_match = false;
        log.Write("keys: \"" + key + "\" is stored as " + KindName(*held) +
                  ", the game reads it as " + KindName(info->kind) + " (it reads as absent)");
    }
    return all_match;
}

// Returns the stored vehicle number, or 0 when it lies outside 1 to `kVehicleCount`. Since 0 is
// never a vehicle, callers can test for it and stop before building a key, as the track trigger
// does when it charges a shield unit.
int SelectedVehicle(const ValueStore& store, DebugLog& log) {
    const int n = store.GetInt(keys::kVehicleNumber);
    if (n < 1 || n > kVehicleCount) {
        log.Write("VehicleNumber " + std::to_string(n) + " names no vehicle (1 to " +
                  std::to_string(kVehicleCount) + ")");
        return 0;
    }
    return n;
}

// Deletes the outbox and inbox keys and returns how many were there. These keys act by their
// presence, so they have to be removed; writing 0 or an empty text would leave the signal
// standing. Room and other online keys are kept.
int ClearMailboxKeys(ValueStore& store) {
    int present = 0;
    for (const KeyInfo& info : kTable) {
        if (info.group != KeyGroup::Outbox && info.group != KeyGroup::Inbox) continue;
        // `prefix` is the full key only because the rows of both mailbox groups are plain. A
        // numbered family added to either group would not be cleared by this loop.
        if (store.HasKey(info.prefix)) {
            ++present;
            store.DeleteKey(info.prefix);
        }
    }
    return present;
}

}  // namespace gr
