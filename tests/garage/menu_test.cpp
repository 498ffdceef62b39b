// The garage in the real menu scene and the races it gates: the tanks created at the first
// start, the refill by waiting carried on by the menu, a race refused while a tank refills and
// accepted once it is full, and the shield a race spends shown when the garage reopens.

#include <stdlib.h>
#include <time.h>

#include "../solo/solo_fixture.hpp"

namespace gr::testing {
namespace {

class GarageInMenuTest : public SoloTest {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        now = std::chrono::system_clock::from_time_t(1773144000);  // 03/10/2026 12:00:00
        device.clock().SetWallClock([this] { return now; });
    }
    bool ShownAt(const std::string& name) {
        bool on = false;
        const DriverError e = driver.Active(name, on);
        EXPECT_FALSE(e) << *e;
        return on;
    }
    std::string TextAt(const std::string& name) {
        std::string t;
        const DriverError e = driver.Text(name, t);
        EXPECT_FALSE(e) << *e;
        return t;
    }
    int Int(std::string_view key) { return device.store().GetInt(key); }
    std::chrono::system_clock::time_point now;
};

const std::string kLevel1 = "MenuCanvas/PanelLevels/CupCarousel/Strip/Cup1/ButtonCup1Level1";

TEST_F(GarageInMenuTest, TanksGateTheRacesStartedFromTheMenu) {
    device.store().SetInt("TutorialPassed", 1);
    device.store().SetInt("LastReward", 1);  // the first level's reward is had
    device.store().SetInt("Vehicle1ShieldLevel", 7);
    ASSERT_FALSE(driver.Load("MainMenu"));
    // The garage, enabled while the menu loads, created the missing oil tank full.
    EXPECT_EQ(Int("Vehicle1OilLevel"), 10);
    EXPECT_FALSE(ShownAt("PanelGarage"));

    Tap("ButtonFullScreen");
    driver.Seconds(1);
    Tap("ButtonGarage");
    EXPECT_EQ(TextAt("TextShieldLevel"), "7/10");
    Tap("ButtonFillShield");
    Tap("ButtonStartShield");
    Tap("ButtonBackGarage");
    EXPECT_FALSE(ShownAt("PanelGarage"));

    // While the shield refills, the level button refuses the race.
    Tap("ButtonPlay");
    Tap("ButtonSolo");
    Tap("ButtonLevels");
    Tap(kLevel1);
    driver.Frames(2);
    EXPECT_EQ(device.activeSceneName(), "MainMenu");
    EXPECT_TRUE(ShownAt("PanelCarReviewing"));
    Tap("RefusalCanvas/PanelCarReviewing/ButtonOk");

    // The menu refills with the garage closed; a full tank stops refilling and the race starts.
    now += std::chrono::minutes(3);
    driver.Frames(1);
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 10);
    EXPECT_EQ(Int("ShieldVehicle1Filling"), 0);
    Tap(kLevel1);
    driver.Frames(3);
    ASSERT_EQ(device.activeSceneName(), "Track1");

    // An exit from the track costs a shield unit; the race sends the player to the garage.
    Tap("ButtonFullScreen");
    DriveOffTheTrack(ReadTrack(1));
    ASSERT_EQ(G().Player1Out, 1);
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 9);
    G().LOAD_GARAGE();
    G().QUIT_THE_GAME();
    for (int f = 0; f < 300 && device.activeSceneName() != "MainMenu"; ++f) driver.Frames(1);
    driver.Frames(2);
    ASSERT_EQ(device.activeSceneName(), "MainMenu");
    EXPECT_TRUE(ShownAt("PanelGarage"));
    EXPECT_EQ(TextAt("TextShieldLevel"), "9/10");

    // The keyboard: Escape leaves the garage for the level panel it opened over.
    device.input().PressEscape();
    driver.Frames(2);
    EXPECT_FALSE(ShownAt("PanelGarage"));
    EXPECT_TRUE(ShownAt("MenuCanvas/PanelLevels"));
}

}  // namespace
}  // namespace gr::testing
