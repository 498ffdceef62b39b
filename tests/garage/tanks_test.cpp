// The tanks: creation at the first opening, capacities, the refill by waiting (in the menu, and
// across a restart with the clock moved either way), the ruby refill and the refill stamps.

#include <unistd.h>

#include "garage_fixture.hpp"
#include "menus/garage.hpp"
#include "menus/garage_rules.hpp"

namespace gr::testing {
namespace {

TEST_F(GarageTest, FirstOpeningCreatesTheSelectedVehiclesTanksFull) {
    Open();
    EXPECT_EQ(Int("VehicleNumber"), 1);
    EXPECT_EQ(Int("Vehicle1OilLevel"), 10);
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 10);
    EXPECT_EQ(Text("TextOilLevel"), "10/10");
    EXPECT_EQ(Text("TextShieldLevel"), "10/10");
    EXPECT_FLOAT_EQ(Fill("FillbarOil"), 1);
    EXPECT_FALSE(store().HasKey("Vehicle2OilLevel"));  // only the selected vehicle's
}

TEST_F(GarageTest, TheGarageRedrawsWhatChangesWhileItIsOpen) {
    Open();
    // A level-up reward pays coins and rubies while the garage is open.
    store().SetInt("Coins", 500);
    store().SetInt("Rubies", 2);
    // A level changed elsewhere is drawn once its change flag is set, which is then cleared.
    store().SetInt("Vehicle1OilLevel", 4);
    store().SetInt("OilLevelChanged", 1);
    Frames();
    EXPECT_EQ(Text("TextCoin"), "500");
    EXPECT_EQ(Text("TextRuby"), "2");
    EXPECT_EQ(Text("TextOilLevel"), "4/10");
    EXPECT_EQ(Int("OilLevelChanged"), 0);
}

TEST_F(GarageTest, ANegativeLevelIsStoredAsZeroAndDrawnEmpty) {
    store().SetInt("Vehicle1OilLevel", -3);
    Open();
    EXPECT_EQ(Int("Vehicle1OilLevel"), 0);
    EXPECT_EQ(Text("TextOilLevel"), "0/10");
    EXPECT_FLOAT_EQ(Fill("FillbarOil"), 0);
}

TEST(TankCapacity, EveryImprovementLevelOfEveryVehicle) {
    // n * (L + 5) + 5, and the values the game quotes.
    for (int n = 1; n <= 5; ++n)
        for (int level = 0; level <= 10; ++level)
            EXPECT_EQ(TankCapacity(n, level), n * (level + 5) + 5) << n << " " << level;
    const int table[][3] = {{1, 0, 10},  {1, 10, 20}, {2, 0, 15},  {2, 10, 35}, {3, 0, 20},
                            {3, 10, 50}, {4, 0, 25},  {4, 10, 65}, {5, 10, 80}};
    for (auto& row : table) EXPECT_EQ(TankCapacity(row[0], row[1]), row[2]);
}

TEST_F(GarageTest, EachTankTakesItsOwnImprovement) {
    store().SetInt("Vehicle3Unlocked", 1);
    store().SetInt("VehicleNumber", 3);
    store().SetInt("Vehicle3TankAmelioration", 10);
    Open();
    EXPECT_EQ(Text("TextOilLevel"), "50/50");
    EXPECT_EQ(Text("TextShieldLevel"), "20/20");
}

TEST_F(GarageTest, RefillByWaitingCreditsOneUnitAWholeMinute) {
    store().SetInt("Vehicle1OilLevel", 7);
    Open();
    Tap("ButtonFillOil");
    EXPECT_TRUE(Shown("PanelOil"));
    Tap("ButtonStartOil");
    EXPECT_FALSE(Shown("PanelOil"));
    EXPECT_EQ(Int("OilVehicle1Filling"), 1);
    EXPECT_EQ(store().GetString("LastOilFillingVehicle1"), "03/10/2026 12:00:00");

    // While it refills, the level button's panel is the "refilling" one and the text has dots.
    Tap("ButtonFillOil");
    EXPECT_TRUE(Shown("PanelOilFilling"));
    Tap(kGarage + "PanelOilFilling/ButtonOk");
    bool dots = false;
    for (int i = 0; i < 40; ++i, Frames()) dots |= Text("TextOilLevel").find("7/10.") == 0;
    EXPECT_TRUE(dots);

    Later(59);
    Frames();
    EXPECT_EQ(Int("Vehicle1OilLevel"), 7);
    Later(1);
    Frames();
    EXPECT_EQ(Int("Vehicle1OilLevel"), 8);
    EXPECT_EQ(store().GetString("LastOilFillingVehicle1"), "03/10/2026 12:01:00");
    Later(60);
    Frames();
    EXPECT_EQ(Int("Vehicle1OilLevel"), 9);
    Later(60);
    Frames(3);
    EXPECT_EQ(Int("Vehicle1OilLevel"), 10);
    EXPECT_EQ(Int("OilVehicle1Filling"), 0);
    EXPECT_EQ(Text("TextOilLevel"), "10/10");  // the dots stop with the refill
    // A full tank offers no refill.
    Tap("ButtonFillOil");
    EXPECT_FALSE(Shown("PanelOil"));
    EXPECT_FALSE(Shown("PanelOilFilling"));
}

TEST_F(GarageTest, RefillByWaitingGoesOnAcrossARestartAndIgnoresAClockSetBack) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("gr_garage_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "store.db").string();
    Start(file);
    store().SetInt("Vehicle1ShieldLevel", 7);
    Open();
    Tap("ButtonFillShield");
    Tap("ButtonStartShield");
    device->Quit();

    // Reopened an hour earlier: nothing is credited, the stamp stays.
    now -= std::chrono::hours(1);
    Start(file);
    Open();
    Frames(5);
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 7);
    EXPECT_EQ(Int("ShieldVehicle1Filling"), 1);
    EXPECT_EQ(store().GetString("LastShieldFillingVehicle1"), "03/10/2026 12:00:00");
    // Back past the stamp: 12:00:59 is no whole minute yet, 12:01:00 is.
    now += std::chrono::hours(1) + std::chrono::seconds(59);
    Frames();
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 7);
    Later(1);
    Frames();
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 8);
    device->Quit();

    // Closed for two and a half hours: credited at once, cut to the capacity.
    now += std::chrono::minutes(150) + std::chrono::seconds(40);
    Start(file);
    Open();
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 10);
    EXPECT_EQ(Int("ShieldVehicle1Filling"), 0);
    EXPECT_EQ(Text("TextShieldLevel"), "10/10");
    device.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(GarageTest, AnUnreadableStampRestartsTheWait) {
    store().SetInt("Vehicle1OilLevel", 4);
    store().SetInt("OilVehicle1Filling", 1);
    store().SetString("LastOilFillingVehicle1", "10/03/2026 12:00");  // not a stamp
    Open();
    EXPECT_EQ(store().GetString("LastOilFillingVehicle1"), "03/10/2026 12:00:00");
    EXPECT_EQ(Int("Vehicle1OilLevel"), 4);
    EXPECT_TRUE(device->log().Contains("cannot be read; the wait starts again"));
    Later(60);
    Frames();
    EXPECT_EQ(Int("Vehicle1OilLevel"), 5);
}

TEST(RefillStamp, ReadsBackAndCountsWholeMinutes) {
    const auto t = ParseStamp("03/10/2026 12:00:00");
    ASSERT_TRUE(t);
    struct Case {
        const char* later;
        int64_t minutes;
    } cases[] = {
        {"03/10/2026 12:00:59", 0},          {"03/10/2026 12:01:00", 1},
        {"03/11/2026 14:03:59", 1563},  // 1 day, 2 hours, 3 minutes and 59 seconds
        {"03/10/2026 11:59:01", 0},          {"03/10/2026 11:58:59", -1},
        {"03/01/2027 12:00:00", 356 * 1440},
    };
    for (const Case& c : cases) {
        const auto later = ParseStamp(c.later);
        ASSERT_TRUE(later) << c.later;
        EXPECT_EQ(WholeMinutes(*t, *later), c.minutes) << c.later;
    }
    for (const char* bad : {"", "3/10/2026 12:00:00", "02/30/2026 12:00:00", "13/01/2026 10:00:00",
                            "03/10/2026 24:00:00", "03/10/2026 12:00:00 PM", "03-10-2026 12:00:00"})
        EXPECT_FALSE(ParseStamp(bad)) << bad;
}

TEST_F(GarageTest, RubyRefill) {
    struct Case {
        int rubies, oil, filling;
        int rubies_after, oil_after;
        bool not_enough;
    } cases[] = {
        {1, 3, 0, 1, 3, true},     // too few rubies
        {2, 10, 0, 2, 10, false},  // a full tank: nothing spent
        {5, 3, 1, 3, 10, false},   // while refilling by waiting
    };
    for (const Case& c : cases) {
        Start();
        store().SetInt("Rubies", c.rubies);
        store().SetInt("Vehicle1OilLevel", c.oil);
        store().SetInt("OilVehicle1Filling", c.filling);
        store().SetString("LastOilFillingVehicle1", "03/10/2026 12:00:00");
        Open();
        if (c.oil < 10) {
            Tap("ButtonSpeedOil");
            Tap("ButtonOilRubies");
        } else {
            Tap("ButtonSpeedOil");  // a full tank offers no speed-up
            EXPECT_FALSE(Shown("PanelSpeedOil"));
            device->activeScene()->FindComponent<Garage>()->FILL_OIL_WITH_RUBIES();
        }
        EXPECT_FALSE(Shown("PanelSpeedOil"));
        EXPECT_EQ(Int("Rubies"), c.rubies_after) << c.rubies;
        EXPECT_EQ(Int("Vehicle1OilLevel"), c.oil_after) << c.rubies;
        EXPECT_EQ(Shown("PanelNotEnoughRubies"), c.not_enough) << c.rubies;
        Frames();
        EXPECT_EQ(Int("OilVehicle1Filling"), 0) << c.rubies;
        if (c.oil_after == 10) {
            EXPECT_EQ(Text("TextOilLevel"), "10/10");
        }
    }
}

}  // namespace
}  // namespace gr::testing
