// The key table: kinds, numbered keys, first-run defaults, kind diagnostics and the clearing
// of the online mailbox.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "keys/key_ranges.hpp"
#include "keys/key_table.hpp"
#include "menus/first_run_defaults.hpp"
#include "platform/device/device.hpp"
#include "platform/device/log.hpp"
#include "platform/driver/driver.hpp"
#include "platform/store/value_store.hpp"

namespace gr {
namespace {

using Contents = std::map<std::string, StoreValue>;

// A memory store whose debug log lands in `log`.
std::unique_ptr<ValueStore> MemoryStore(DebugLog& log) {
    // The store's callback holds a reference to the log, so the log must outlive the store. The
    // tests declare the log first, which destroys it last.
    return ValueStore::Open("", [&log](const std::string& line) { log.Write(line); });
}

// The variant holds one alternative, so just one of these branches writes. The kind stored is the
// kind of the value in the test's table, which lets a table decide between int, float and string.
void Put(ValueStore& store, const std::string& key, const StoreValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// The caller picks the getter, so the result always holds the alternative that belongs to the
// given kind. The string case leaves the switch for the last return, which gives the function a
// return on every path.
StoreValue Read(const ValueStore& store, std::string_view key, ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return store.GetInt(key);
        case ValueKind::Float:
            return store.GetFloat(key);
        case ValueKind::String:
            break;
    }
    return store.GetString(key);
}

// Reads each key by the kind it is stored as, not by the kind the key table gives. A value of the
// wrong kind is therefore copied as it is, and taking a snapshot adds no wrong-kind line to the
// log.
Contents Snapshot(const ValueStore& store) {
    Contents out;
    for (const std::string& key : store.Keys()) out[key] = Read(store, key, *store.KindOf(key));
    return out;
}

TEST(KeyTable, RepresentativeKeysHaveTheirKindGroupAndAbsentValue) {
    struct Case {
        std::string key;
        ValueKind kind;
        KeyGroup group;
        // Set for keys where being absent means something other than holding zero. The first-run
        // defaults test whether ColorPlayer1R exists, so it is set there, while ColorPlayer2B is
        // just written along with it and has it unset.
        bool presence_matters;
    };
    const std::vector<Case> cases = {
        {"OptionSoundDisabled", ValueKind::Int, KeyGroup::Settings, false},
        {"OptionMusicVolume", ValueKind::Int, KeyGroup::Settings, true},
        {"OptionLanguage", ValueKind::String, KeyGroup::Settings, true},
        {"XP", ValueKind::Int, KeyGroup::Progression, false},
        {"ScoreRacingDayLevel17", ValueKind::Int, KeyGroup::Progression, false},
        {"Rubies", ValueKind::Int, KeyGroup::Economy, false},
        {"VehicleNumber", ValueKind::Int, KeyGroup::Garage, true},
        {"Vehicle4ShieldLevel", ValueKind::Int, KeyGroup::Garage, true},
        {"Vehicle2HeadlightsAmelioration", ValueKind::Int, KeyGroup::Garage, false},
        {"LastShieldFillingVehicle5", ValueKind::String, KeyGroup::Garage, false},
        {"Color10Bought", ValueKind::Int, KeyGroup::Garage, false},
        {"ColorPlayer1R", ValueKind::Float, KeyGroup::Garage, true},
        {"ColorPlayer2B", ValueKind::Float, KeyGroup::Garage, false},
        {"Gamemode", ValueKind::String, KeyGroup::SceneHandOver, false},
        {"AchievementStomt", ValueKind::Int, KeyGroup::Achievements, false},
        {"ActualReward", ValueKind::String, KeyGroup::Adverts, false},
        {"IsMultiplayerAvailable", ValueKind::Int, KeyGroup::VersionGate, false},
        {"SendChat", ValueKind::String, KeyGroup::Outbox, true},
        {"MustStartMatchmaking", ValueKind::Int, KeyGroup::Outbox, true},
        {"ReceiveInitialization", ValueKind::String, KeyGroup::Inbox, true},
        {"LocalPlayerLeftTheMatch", ValueKind::Int, KeyGroup::Inbox, true},
        {"OpponentPseudo", ValueKind::String, KeyGroup::Room, false},
        {"LastMessage", ValueKind::String, KeyGroup::Online, false},
    };
    DebugLog log;
    auto store = MemoryStore(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const KeyInfo* info = FindKey(c.key);
        // An unknown key gives a null pointer, and the checks below read through it. The ASSERT
        // therefore ends the whole test at the first unknown key instead of going on to the next
        // case.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, c.kind);
        EXPECT_EQ(info->group, c.group);
        EXPECT_EQ(info->presence_matters, c.presence_matters);
        EXPECT_EQ(Read(*store, c.key, info->kind), AbsentValue(c.kind));
    }
    // Reading a key that is absent is normal and must stay silent, unlike reading one stored as
    // another kind.
    EXPECT_TRUE(log.lines().empty());
}

TEST(KeyTable, EntriesAreDistinctAndEachFindsItself) {
    std::set<std::string> patterns;
    // The entry is taken by reference because its address is compared below with what FindKey
    // returns. A copy would have another address and fail for each entry.
    for (const KeyInfo& info : KeyTable()) {
        const std::string pattern = info.Pattern();
        SCOPED_TRACE(pattern);
        EXPECT_TRUE(patterns.insert(pattern).second) << "listed twice";
        // The lowest number of each family, and a large one.
        for (int number : {info.number == KeyNumber::Color ? 6 : 1, 12345}) {
            // Colours are numbered 6 to 10 only, so the large number is no valid key for that
            // family. The other families take 12345, which shows that their numbers are not
            // limited to one digit.
            if (info.number == KeyNumber::Color && number > 10) continue;
            // For a numbered family the number goes between prefix and suffix, as in
            // Vehicle12345OilLevel. A plain key is its own pattern, so both rounds look up the
            // same text.
            const std::string key =
                info.numbered()
                    ? std::string(info.prefix) + std::to_string(number) + std::string(info.suffix)
                    : pattern;
            int found_number = 0;
            // Comparing addresses also catches two entries that match the same key: the lookup can
            // return only one of them, so the other fails to find itself.
            EXPECT_EQ(FindKey(key, &found_number), &info) << key;
            if (info.numbered()) {
                EXPECT_EQ(found_number, number);
            }
        }
    }
    // Every key that the online duel and its controller use.
    for (std::string_view key : {"SendMyReadyToPlay",
                                 "SendPlay",
                                 "SendBackToPosition",
                                 "SendRestartMatchmaking",
                                 "MustRestartMatchmaking",
                                 "MustLeaveRoom",
                                 "MustStartMatchmaking",
                                 "SendChat",
                                 "ReceiveInitialization",
                                 "ReceivePlay",
                                 "ReceiveBackToPosition",
                                 "ReceiveChat",
                                 "OpponentReadyToPlay",
                                 "AskForReplay",
                                 "OpponentWantToReplay",
                                 "OpponentAcceptedToReplay",
                                 "OpponentLeftTheMatch",
                                 "LocalPlayerLeftTheMatch",
                                 "IsRoomCreator",
                                 "Pseudo",
                                 "OpponentPseudo",
                                 "LastMessage",
                                 "RoomConnected",
                                 "RoomCreated",
                                 "MustShowAd",
                                 "LastVersion",
                                 "PreviousVersion",
                                 "IsMultiplayerAvailable"})
        EXPECT_NE(FindKey(key), nullptr) << key;
}

// Each composed key is compared with its text and then looked up again, so the composers and the
// table have to agree on spelling and number. Numbers such as 10, 100 and 305 show that zeros
// inside a number are kept.
TEST(KeyTable, ComposersWritePlainDecimalNumbers) {
    struct Case {
        std::string composed;
        std::string expected;
        std::string pattern;
        int number;
    };
    const std::vector<Case> cases = {
        {VehicleKey(1, keys::kOilLevel), "Vehicle1OilLevel", "Vehicle{n}OilLevel", 1},
        {VehicleKey(10, keys::kUnlocked), "Vehicle10Unlocked", "Vehicle{n}Unlocked", 10},
        {VehicleKey(12, keys::kOilLevel), "Vehicle12OilLevel", "Vehicle{n}OilLevel", 12},
        {VehicleKey(305, keys::kTankAmelioration), "Vehicle305TankAmelioration",
         "Vehicle{n}TankAmelioration", 305},
        {VehicleKey(3, keys::kAwardAmelioration), "Vehicle3AwardAmelioration",
         "Vehicle{n}AwardAmelioration", 3},
        {TankLevelKey(Tank::Shield, 2), "Vehicle2ShieldLevel", "Vehicle{n}ShieldLevel", 2},
        {TankLevelKey(Tank::Oil, 100), "Vehicle100OilLevel", "Vehicle{n}OilLevel", 100},
        {TankFillingKey(Tank::Oil, 1), "OilVehicle1Filling", "OilVehicle{n}Filling", 1},
        {TankFillingKey(Tank::Shield, 20), "ShieldVehicle20Filling", "ShieldVehicle{n}Filling", 20},
        {TankStampKey(Tank::Oil, 10), "LastOilFillingVehicle10", "LastOilFillingVehicle{n}", 10},
        {TankStampKey(Tank::Shield, 4), "LastShieldFillingVehicle4", "LastShieldFillingVehicle{n}",
         4},
        {ColorBoughtKey(6), "Color6Bought", "Color{k}Bought", 6},
        {ColorBoughtKey(10), "Color10Bought", "Color{k}Bought", 10},
        {ScoreKey(1), "ScoreRacingDayLevel1", "ScoreRacingDayLevel{g}", 1},
        {ScoreKey(10), "ScoreRacingDayLevel10", "ScoreRacingDayLevel{g}", 10},
        {ScoreKey(240), "ScoreRacingDayLevel240", "ScoreRacingDayLevel{g}", 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.composed, c.expected);
        int number = 0;
        const KeyInfo* info = FindKey(c.composed, &number);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Pattern(), c.pattern);
        EXPECT_EQ(number, c.number);
    }
}

// A number has to be written in one way only: no sign, no space, no leading zero and not 0 itself.
// Otherwise Vehicle03OilLevel and Vehicle3OilLevel would be two stored values for one tank. Case
// and trailing characters count too, and a number above the int range, such as 2147483648, is
// refused rather than wrapped.
TEST(KeyTable, FindKeyRefusesMalformedNumbersAndUnknownKeys) {
    for (std::string_view key : {"Vehicle03OilLevel",
                                 "Vehicle0OilLevel",
                                 "Vehicle-1OilLevel",
                                 "Vehicle+1OilLevel",
                                 "VehicleOilLevel",
                                 "Vehicle 1OilLevel",
                                 "Vehicle1oilLevel",
                                 "Vehicle1OilLevelX",
                                 "Vehicle1",
                                 "Vehicle1x2OilLevel",
                                 "Vehicle2147483648OilLevel",
                                 "Color5Bought",
                                 "Color11Bought",
                                 "Color06Bought",
                                 "ScoreRacingDayLevel",
                                 "ScoreRacingDayLevel0",
                                 "ScoreRacingDayLevel007",
                                 "LastOilFillingVehicle01",
                                 "OilVehicleFilling",
                                 "coins",
                                 "Coins ",
                                 "",
                                 "PlatformInstallId"})
        EXPECT_EQ(FindKey(key), nullptr) << key;
    // The largest int is still a valid number, so the range check must refuse only what lies above
    // it.
    EXPECT_NE(FindKey("ScoreRacingDayLevel2147483647"), nullptr);
}

TEST(FirstRunDefaults, WritesOnlyWhatIsAbsentAndNeverSaves) {
    // The f suffix matters: the variants compare kind as well as value, so a colour stored as the
    // int 47 would not equal 47.0f.
    const Contents defaults = {
        {"ColorPlayer1R", 47.0f}, {"ColorPlayer1G", 149.0f}, {"ColorPlayer1B", 208.0f},
        {"ColorPlayer2R", 93.0f}, {"ColorPlayer2G", 91.0f},  {"ColorPlayer2B", 91.0f},
        {"VehicleNumber", 1},     {"Vehicle1Unlocked", 1},
    };
    // Takes the base by value and lays the other entries over the copy, so the shared tables stay
    // unchanged. A key found in both gets the value from the second.
    auto with = [](Contents base, const Contents& more) {
        for (const auto& [key, value] : more) base[key] = value;
        return base;
    };
    struct Case {
        std::string name;
        Contents before;
        Contents after;
    };
    const Contents player = {
        {"ColorPlayer1R", 200.0f}, {"ColorPlayer1G", 10.0f},
        {"ColorPlayer1B", 10.0f},  {"ColorPlayer2R", 47.0f},
        {"ColorPlayer2G", 149.0f}, {"ColorPlayer2B", 208.0f},
        {"VehicleNumber", 2},      {"Vehicle1Unlocked", 1},
        {"Vehicle2Unlocked", 1},   {"Coins", 340},
    };
    // The rows separate absent from zero. Vehicle1Unlocked = 0 with vehicle 2 selected stays 0,
    // because the key exists. The same 0 without a VehicleNumber becomes 1. With vehicle 3
    // selected and no Vehicle1Unlocked, vehicle 1 is added as owned and the selection stays 3.
    const std::vector<Case> cases = {
        {"fresh store", {}, defaults},
        // Only "ColorPlayer1R" is tested: the other colour keys stay absent.
        {"player 1 red only",
         {{"ColorPlayer1R", 10.0f}},
         {{"ColorPlayer1R", 10.0f}, {"VehicleNumber", 1}, {"Vehicle1Unlocked", 1}}},
        {"vehicle 3 selected, vehicle 1 not listed",
         {{"VehicleNumber", 3}},
         with(defaults, {{"VehicleNumber", 3}})},
        // Without a selection vehicle 1 is selected and owned whatever the key held.
        {"no selection, vehicle 1 not owned", {{"Vehicle1Unlocked", 0}}, defaults},
        {"a player's values", player, player},
        {"a selection with vehicle 1 not owned", with(player, {{"Vehicle1Unlocked", 0}}),
         with(player, {{"Vehicle1Unlocked", 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugLog log;
        auto store = MemoryStore(log);
        for (const auto& [key, value] : c.before) Put(*store, key, value);
        // Saving first clears the mark left by the setup writes, so the store is dirty afterwards
        // only if the defaults wrote something.
        ASSERT_TRUE(store->Save());
        WriteFirstRunDefaults(*store);
        // The whole store is compared, so a key written without need fails the case just as a
        // missing one does.
        EXPECT_EQ(Snapshot(*store), c.after);
        // Not saved: whatever was written is still waiting for a save.
        EXPECT_EQ(store->IsDirty(), c.before != c.after);
        // A second run changes nothing.
        WriteFirstRunDefaults(*store);
        EXPECT_EQ(Snapshot(*store), c.after);
        EXPECT_TRUE(log.lines().empty());
    }
}

// Records at its start what the menu scene's components see.
class StartProbe : public Component {
  public:
    std::string_view TypeName() const override { return "StartProbe"; }
    // The -1 in both fields is a value that nothing here stores, so a probe whose Start did not
    // run cannot pass for one that read the defaults or an absent 0.
    float red = -1;
    int vehicle = -1;

  protected:
    void Start() override {
        red = store().GetFloat(keys::kColorPlayer1R);
        vehicle = store().GetInt(keys::kVehicleNumber);
    }
};

TEST(FirstRunDefaults, ComponentWritesBeforeTheSceneStartsAndKeepsThePlayersChoice) {
    Device device;
    device.RegisterScene("MainMenu", [](Scene& scene) {
        // The probe is added before the defaults on the same object. If the defaults were written
        // in a Start that ran in this order, the probe would read 0 for both values.
        GameObject* object = scene.CreateObject("Defaults");
        object->AddComponent<StartProbe>();
        object->AddComponent<FirstRunDefaults>();
    });
    Driver driver(device);

    // Load returns an empty optional on success, so anything it holds is a failure to load.
    ASSERT_EQ(driver.Load("MainMenu"), std::nullopt);
    auto* probe = device.activeScene()->FindComponent<StartProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->red, 47.0f);
    EXPECT_EQ(probe->vehicle, 1);
    EXPECT_EQ(device.activeScene()->FindComponent<FirstRunDefaults>()->TypeName(),
              "FirstRunDefaults");
    EXPECT_EQ(device.store().GetFloat(keys::kColorPlayer2G), 91.0f);
    EXPECT_EQ(device.store().GetInt(VehicleKey(1, keys::kUnlocked)), 1);

    // The player picks a colour and another vehicle; the next menu load keeps them.
    device.store().SetFloat(keys::kColorPlayer1R, 12.0f);
    // Vehicle 2 is selected without being marked as unlocked. The defaults look only at whether
    // the selection exists, so they must not put it back to 1.
    device.store().SetInt(keys::kVehicleNumber, 2);
    ASSERT_EQ(driver.Load("MainMenu"), std::nullopt);
    // The second load builds the scene again through the registered function, so the probe has to
    // be looked up anew; the earlier pointer belongs to the first scene. The store belongs to the
    // device and carries the values over.
    probe = device.activeScene()->FindComponent<StartProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->red, 12.0f);
    EXPECT_EQ(probe->vehicle, 2);
    EXPECT_EQ(device.store().GetFloat(keys::kColorPlayer1G), 149.0f);
}

TEST(StoreKinds, WrongKindReadsAbsentAndIsReportedUnchanged) {
    DebugLog log;
    auto store = MemoryStore(log);
    // Four keys are stored as a kind other than the table's: a string for an int, an int for a
    // float, a float for an int and an int for a string.
    store->SetString(keys::kCoins, "12");
    store->SetInt(keys::kColorPlayer1R, 47);
    store->SetFloat(VehicleKey(2, keys::kOilLevel), 3.5f);
    store->SetInt(keys::kSendChat, 1);
    // Right kinds, and a key of the platform's own that the table does not know.
    store->SetInt(VehicleKey(1, keys::kUnlocked), 1);
    store->SetString(keys::kGamemode, "Racing");
    store->SetString("PlatformInstallId", "abc");
    // The leading zero makes this no key of the table, so there is no kind to compare it with and
    // it must not be reported.
    store->SetInt("Vehicle03OilLevel", 1);

    // The store does not convert: the string "12" read as an int gives the absent value 0, not 12,
    // and the read itself logs one line.
    EXPECT_EQ(store->GetInt(keys::kCoins), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Coins"), std::string::npos) << log.lines()[0];
    // Drops the line from the read above, so that the four lines counted below come from the check
    // alone.
    log.Clear();

    const Contents before = Snapshot(*store);
    // The check only reports. Its result says whether all known keys have their kind, and the
    // equal snapshots show that it neither converts nor removes a wrong value.
    EXPECT_FALSE(CheckStoreKinds(*store, log));
    EXPECT_EQ(Snapshot(*store), before);
    ASSERT_EQ(log.lines().size(), 4u);
    std::set<std::string> reported;
    // Four lines that name four different keys mean one line for each wrong value. The search
    // includes the quotes, so a key is matched as a whole name and not as part of a longer one.
    for (const std::string& line : log.lines())
        for (std::string key : {"Coins", "ColorPlayer1R", "Vehicle2OilLevel", "SendChat"})
            if (line.find('"' + key + '"') != std::string::npos) reported.insert(key);
    EXPECT_EQ(reported.size(), 4u) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.Contains("\"Coins\" is stored as string, the game reads it as int"));

    DebugLog clean_log;
    auto clean = MemoryStore(clean_log);
    // Also proves that the defaults are written in the kinds the table lists: a colour written as
    // an int would fail here.
    WriteFirstRunDefaults(*clean);
    clean->SetString("PlatformInstallId", "abc");
    EXPECT_TRUE(CheckStoreKinds(*clean, clean_log));
    EXPECT_TRUE(clean_log.lines().empty());
}

TEST(Mailbox, ClearRemovesEveryOutboxAndInboxKeyAndNothingElse) {
    const Contents mailbox = {
        {"SendMyReadyToPlay", 1},
        {"SendPlay", 7},
        {"SendBackToPosition", 3},
        {"MustLeaveRoom", 1},
        {"MustRestartMatchmaking", 1},
        {"SendRestartMatchmaking", 1},
        {"SendChat", std::string("gg")},
        {"MustStartMatchmaking", 1},
        {"ReceiveInitialization", std::string("47,149,208,2")},
        {"ReceivePlay", 5},
        {"ReceiveBackToPosition", 2},
        {"OpponentReadyToPlay", 1},
        {"AskForReplay", 1},
        {"OpponentWantToReplay", 1},
        {"OpponentAcceptedToReplay", 1},
        {"ReceiveChat", std::string("hi")},
        {"OpponentLeftTheMatch", 1},
        {"LocalPlayerLeftTheMatch", 1},
    };
    // Online keys such as RoomConnected and LastMessage belong to other groups and must survive,
    // as must a key that the table does not know.
    const Contents kept = {
        {"IsRoomCreator", 1},
        {"Pseudo", std::string("Ann")},
        {"OpponentPseudo", std::string("Bob")},
        {"RoomConnected", 1},
        {"RoomCreated", 1},
        {"LastMessage", std::string("Sent")},
        {"MustShowAd", 1},
        {"PlayerWonTheGame", 1},
        {"Gamemode", std::string("OnlineDual")},
        {"Coins", 90},
        {"IsMultiplayerAvailable", 1},
        {"PlatformInstallId", std::string("abc")},
    };
    DebugLog log;
    auto store = MemoryStore(log);
    for (const auto& [key, value] : mailbox) Put(*store, key, value);
    for (const auto& [key, value] : kept) Put(*store, key, value);

    // The result counts the keys really removed, not the keys looked for, which is why the second
    // call gives 0.
    EXPECT_EQ(ClearMailboxKeys(*store), 18);
    EXPECT_EQ(Snapshot(*store), kept);
    EXPECT_EQ(ClearMailboxKeys(*store), 0);
    EXPECT_EQ(Snapshot(*store), kept);

    // The table agrees with the list above.
    int in_table = 0;
    // An outbox or inbox key added to the table changes this count, so it also has to go into the
    // list above, and the expected 18 has to grow with it.
    for (const KeyInfo& info : KeyTable())
        if (info.group == KeyGroup::Outbox || info.group == KeyGroup::Inbox) ++in_table;
    EXPECT_EQ(in_table, static_cast<int>(mailbox.size()));
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

// Stored ints are read within their key's range: a medal of -3 or 99 reads as 0 or 3, an
// improvement level past 10 as 10, each with a log line; keys without a range and the stored
// value itself are left alone.
TEST(KeyRanges, ValuesOutsideTheirKeysRangeAreClampedWhenRead) {
    Device device;
    // The ranges are installed on one store, and clamping happens when that store is read. The
    // stores in the earlier tests have no ranges.
    InstallKeyRanges(device.store());
    ValueStore& s = device.store();
    struct Case {
        const char* key;
        int32_t stored, read;
    };
    // The rows show both ends of a range, 0 to 3 for a medal and 0 to 10 for an improvement, and a
    // value within it. The two rows with -7 have no range and come back as stored.
    const Case cases[] = {
        {"ScoreRacingDayLevel2", -3, 0},       {"ScoreRacingDayLevel2", 99, 3},
        {"ScoreRacingDayLevel2", 2, 2},        {"Vehicle1AwardAmelioration", 2147483647, 10},
        {"Vehicle1AwardAmelioration", -100, 0}, {"Coins", -5, 0},
        {"Color7Bought", 4, 1},                {"OptionSoundVolume", -7, -7},
        {"NotAGameKey", -7, -7},
    };
    for (const Case& c : cases) {
        // A clamped read leaves its line in the log, so without clearing, the next case that reads
        // its value unchanged would seem to have logged one.
        device.log().Clear();
        s.SetInt(c.key, c.stored);
        EXPECT_EQ(s.GetInt(c.key), c.read) << c.key << " " << c.stored;
        EXPECT_EQ(device.log().Contains("outside"), c.stored != c.read) << c.key;
    }
    s.SetInt("XP", 2147483600);
    // The sum would be 2147484600, which is 953 more than an int can hold. The addition has to
    // stop at the largest int instead of wrapping to a negative value.
    AddToInt(s, "XP", 1000);
    EXPECT_EQ(s.GetInt("XP"), 2147483647);
}

}  // namespace
}  // namespace gr
