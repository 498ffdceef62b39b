#pragma once
// The game's key table: every key that the game keeps in the device's ValueStore, with its kind,
// what a read of the absent key gives, and the group it serves; the helpers that compose the
// numbered keys and read the selected vehicle; the clearing of the online mailbox. The menu's
// first-run defaults are in menus/first_run_defaults.hpp.
//
// Game code names keys through the constants of gr::keys and the composers below, never by
// spelling them by hand. docs/keys.md gives the meaning, writers and readers of every key.
//
// Reads pass no default: an absent (or wrongly kinded) int reads 0, a float 0.0, a string "".
// Where a reader wants something else for an absent key it asks HasKey first; such keys have
// `presence_matters` set in the table.
//
// Numbered keys are fixed words around one number written in plain decimal digits: no leading
// zeros, no sign, no padding. The number is
//   n  the vehicle, the value of "VehicleNumber", from 1         ("Vehicle3OilLevel")
//   k  a bought colour swatch, 6 to 10 (1 to 5 need no key)      ("Color6Bought")
//   g  the global level, 8 * (cup - 1) + level in the cup, from 1 ("ScoreRacingDayLevel10")
//
// When the store is saved. The store keeps every value in memory, shared by all scenes, so a
// value set at any time is seen by every later read, in this scene or the next. Besides the
// store's own saving (at quit, and at the end of a frame that changed it once a second has
// passed since the last save) and the saving of rewards when they are granted, these operations
// save it explicitly:
//   - a level button that starts a race, before the track scene loads;
//   - the solo race: restart, quit, next track, and the end of the race once the best medal has
//     been written;
//   - the tutorial: restart, quit and next track;
//   - the local duel: restart, quit and next track;
//   - the online duel: quit, next game and the rematch.
// Nothing else saves: options, refills and the first-run defaults reach the file with the next
// save of either kind.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/store/value_store.hpp"

namespace gr {

class DebugLog;

// What a key serves.
enum class KeyGroup {
    Settings,       // the options panels
    Progression,    // experience, levels, medals, tutorial
    Economy,        // coins and rubies
    Garage,         // vehicles, tanks, improvements, colours
    SceneHandOver,  // what the menu tells a race scene and back
    Achievements,   // achievement flags and counters
    Adverts,        // rewarded-video refills
    VersionGate,    // whether this build may play online
    Outbox,         // online mailbox: requests of the race side to the multiplayer controller
    Inbox,          // online mailbox: messages and room events of the controller to the race side
    Room,           // the current online room
    Online,         // other keys of the online duel (chat side; the unused "MustShowAd")
    Demo,           // the engine's demonstration scene
};

// Name of a group for logs and docs: "settings", "outbox", ...
std::string_view KeyGroupName(KeyGroup group);

// The number inside a numbered key.
enum class KeyNumber {
    None,     // a plain key
    Vehicle,  // n, from 1
    Color,    // k, 6 to 10
    Level,    // g, from 1
};

struct KeyInfo {
    // A plain key is `prefix` alone; a numbered key is prefix, number, suffix.
    std::string_view prefix;
    std::string_view suffix;
    KeyNumber number;
    ValueKind kind;
    KeyGroup group;
    // A reader asks HasKey first: absence means something other than the kind's zero.
    bool presence_matters;
    // What a read of the absent key gives and what the game makes of it, in words.
    std::string_view absent;

    bool numbered() const { return number != KeyNumber::None; }
    // The key's name, or its pattern with the number's letter: "Vehicle{n}OilLevel".
    std::string Pattern() const;
};

// What a read of an absent key of this kind gives: int 0, float 0.0 or "".
using StoreValue = std::variant<int32_t, float, std::string>;
StoreValue AbsentValue(ValueKind kind);

// Every key of the game, grouped as in docs/keys.md; numbered keys appear once, as patterns.
std::span<const KeyInfo> KeyTable();

// The table's entry for a key, numbered keys included ("Vehicle12OilLevel" finds the entry of
// Vehicle{n}OilLevel and sets *number to 12). Null for anything else: keys of the platform's own
// services, a number with a leading zero or a sign, a number outside its range (vehicle 0,
// colour 5 or 11, level 0).
const KeyInfo* FindKey(std::string_view key, int* number = nullptr);

// Plain keys, by name.
namespace keys {
// Settings.
inline constexpr std::string_view kOptionSoundDisabled = "OptionSoundDisabled";
inline constexpr std::string_view kOptionSoundVolume = "OptionSoundVolume";
inline constexpr std::string_view kOptionMusicDisabled = "OptionMusicDisabled";
inline constexpr std::string_view kOptionMusicVolume = "OptionMusicVolume";
inline constexpr std::string_view kOptionMovementCamera = "OptionMovementCamera";
inline constexpr std::string_view kOptionGrid = "OptionGrid";
inline constexpr std::string_view kOptionLanguage = "OptionLanguage";
inline constexpr std::string_view kOptionLanguageNumber = "OptionLanguageNumber";
// Progression.
inline constexpr std::string_view kXP = "XP";
inline constexpr std::string_view kLevel = "Level";
inline constexpr std::string_view kLastReward = "LastReward";
inline constexpr std::string_view kRacingDayLevelsUnlocked = "RacingDayLevelsUnlocked";
inline constexpr std::string_view kLastCup = "LastCup";
inline constexpr std::string_view kTutorialDone = "TutorialDone";
inline constexpr std::string_view kTutorialPassed = "TutorialPassed";
// Economy.
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kRubies = "Rubies";
// Garage.
inline constexpr std::string_view kVehicleNumber = "VehicleNumber";
inline constexpr std::string_view kOilLevelChanged = "OilLevelChanged";
inline constexpr std::string_view kShieldLevelChanged = "ShieldLevelChanged";
inline constexpr std::string_view kColorPlayer1R = "ColorPlayer1R";
inline constexpr std::string_view kColorPlayer1G = "ColorPlayer1G";
inline constexpr std::string_view kColorPlayer1B = "ColorPlayer1B";
inline constexpr std::string_view kColorPlayer2R = "ColorPlayer2R";
inline constexpr std::string_view kColorPlayer2G = "ColorPlayer2G";
inline constexpr std::string_view kColorPlayer2B = "ColorPlayer2B";
// Scene hand-over.
inline constexpr std::string_view kGamemode = "Gamemode";
inline constexpr std::string_view kLastSceneWasATrack = "LastSceneWasATrack";
inline constexpr std::string_view kNeedToLoadGarage = "NeedToLoadGarage";
// Achievements.
inline constexpr std::string_view kFinishTheGamePlayed = "FinishTheGamePlayed";
inline constexpr std::string_view kPlayerWonTheGame = "PlayerWonTheGame";
inline constexpr std::string_view kIncreaseStayOnTrack = "IncreaseStayOnTrack";
inline constexpr std::string_view kAchievementReadyToRace = "AchievementReadyToRace";
inline constexpr std::string_view kAchievementInvestment = "AchievementInvestment";
inline constexpr std::string_view kAchievementUpgrade = "AchievementUpgrade";
inline constexpr std::string_view kAchievementStomt = "AchievementStomt";
inline constexpr std::string_view kAchievement100 = "Achievement100";
inline constexpr std::string_view kAchievementStayOnTrack = "AchievementStayOnTrack";
// Adverts.
inline constexpr std::string_view kActualReward = "ActualReward";
inline constexpr std::string_view kNumberOfAdsForMechanicOil = "NumberOfAdsForMechanicOil";
inline constexpr std::string_view kNumberOfAdsForMechanicShield = "NumberOfAdsForMechanicShield";
// Version gate.
inline constexpr std::string_view kLastVersion = "LastVersion";
inline constexpr std::string_view kPreviousVersion = "PreviousVersion";
inline constexpr std::string_view kIsMultiplayerAvailable = "IsMultiplayerAvailable";
// Online outbox.
inline constexpr std::string_view kSendMyReadyToPlay = "SendMyReadyToPlay";
inline constexpr std::string_view kSendPlay = "SendPlay";
inline constexpr std::string_view kSendBackToPosition = "SendBackToPosition";
inline constexpr std::string_view kMustLeaveRoom = "MustLeaveRoom";
inline constexpr std::string_view kMustRestartMatchmaking = "MustRestartMatchmaking";
inline constexpr std::string_view kSendRestartMatchmaking = "SendRestartMatchmaking";
inline constexpr std::string_view kSendChat = "SendChat";
inline constexpr std::string_view kMustStartMatchmaking = "MustStartMatchmaking";
// Online inbox.
inline constexpr std::string_view kReceiveInitialization = "ReceiveInitialization";
inline constexpr std::string_view kReceivePlay = "ReceivePlay";
inline constexpr std::string_view kReceiveBackToPosition = "ReceiveBackToPosition";
inline constexpr std::string_view kOpponentReadyToPlay = "OpponentReadyToPlay";
inline constexpr std::string_view kAskForReplay = "AskForReplay";
inline constexpr std::string_view kOpponentWantToReplay = "OpponentWantToReplay";
inline constexpr std::string_view kOpponentAcceptedToReplay = "OpponentAcceptedToReplay";
inline constexpr std::string_view kReceiveChat = "ReceiveChat";
inline constexpr std::string_view kOpponentLeftTheMatch = "OpponentLeftTheMatch";
inline constexpr std::string_view kLocalPlayerLeftTheMatch = "LocalPlayerLeftTheMatch";
// Online room.
inline constexpr std::string_view kIsRoomCreator = "IsRoomCreator";
inline constexpr std::string_view kPseudo = "Pseudo";
inline constexpr std::string_view kOpponentPseudo = "OpponentPseudo";
inline constexpr std::string_view kRoomConnected = "RoomConnected";
inline constexpr std::string_view kRoomCreated = "RoomCreated";
// Online, other.
inline constexpr std::string_view kLastMessage = "LastMessage";
inline constexpr std::string_view kMustShowAd = "MustShowAd";
// Demonstration scene.
inline constexpr std::string_view kDemoTaps = "DemoTaps";

// The words after "Vehicle{n}" of the per-vehicle keys, for VehicleKey.
inline constexpr std::string_view kUnlocked = "Unlocked";
inline constexpr std::string_view kOilLevel = "OilLevel";
inline constexpr std::string_view kShieldLevel = "ShieldLevel";
inline constexpr std::string_view kTankAmelioration = "TankAmelioration";
inline constexpr std::string_view kShieldAmelioration = "ShieldAmelioration";
inline constexpr std::string_view kAwardAmelioration = "AwardAmelioration";
inline constexpr std::string_view kHeadlightsAmelioration = "HeadlightsAmelioration";
}  // namespace keys

// Composers of the numbered keys. The number is written as given, in plain decimal; callers
// pass a number in its range (a vehicle number outside the vehicles is refused before any key
// is composed), and FindKey does not recognise a key composed from a number out of range.

// Vehicle{n}{field}, field one of the keys::k... words above: VehicleKey(3, keys::kOilLevel)
// is "Vehicle3OilLevel".
std::string VehicleKey(int n, std::string_view field);

enum class Tank { Oil, Shield };
// Vehicle{n}OilLevel or Vehicle{n}ShieldLevel.
std::string TankLevelKey(Tank tank, int n);
// OilVehicle{n}Filling or ShieldVehicle{n}Filling: 1 while the tank refills by waiting.
std::string TankFillingKey(Tank tank, int n);
// LastOilFillingVehicle{n} or LastShieldFillingVehicle{n}: the refill's time stamp.
std::string TankStampKey(Tank tank, int n);
// Color{k}Bought.
std::string ColorBoughtKey(int k);
// ScoreRacingDayLevel{g}: the best medal on global level g.
std::string ScoreKey(int g);

// The game has vehicles 1 to 5.
inline constexpr int kVehicleCount = 5;

// The selected vehicle's number, or 0 (with a log line) when "VehicleNumber" names no vehicle.
int SelectedVehicle(const ValueStore& store, DebugLog& log);

// Reports, one debug-log line each, the keys of the store whose kind differs from the table's;
// changes nothing (a wrongly kinded key reads as absent until its writer replaces it). Keys the
// table does not know are not looked at. True when every known key has the table's kind.
bool CheckStoreKinds(const ValueStore& store, DebugLog& log);

// Deletes every outbox and inbox key of the online mailbox, present or not; room keys and
// every other key stay. Run at application start and at each search start, so that a move,
// ready or chat key left from an earlier match is never taken up by the next. Returns how many
// keys were present.
int ClearMailboxKeys(ValueStore& store);

}  // namespace gr
