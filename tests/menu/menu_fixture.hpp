#pragma once
// Scenario tests of the menu scene: the real "MainMenu" on a device whose track scenes are
// empty stand-ins (the menu only asks whether a track can be loaded, and loads it), unless a
// test registers the game's own scenes.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "menus/level_button.hpp"
#include "menus/main_menu.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"
#include "platform/ui/carousel.hpp"
#include "scenes/main_menu_scene.hpp"

namespace gr::testing {

// A fresh folder under the system's temporary folder, removed with the object.
struct TempFolder {
    explicit TempFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // Device options keeping the store in this folder.
    DeviceOptions Store() const {
        DeviceOptions o;
        o.store_path = (path / "store.sqlite").string();
        return o;
    }
    std::filesystem::path path;
};

class MenuTest : public ::testing::Test {
  public:
    explicit MenuTest(int tracks = 24) : driver(device) {
        device.RegisterScene("MainMenu", BuildMainMenuScene);
        for (int g = 1; g <= tracks; ++g)
            device.RegisterScene("Track" + std::to_string(g), [](Scene& s) { s.CreateObject("Track"); });
    }

    // A player with full tanks, whatever the garage would do.
    void Tanks(int oil = 10, int shield = 10) {
        device.store().SetInt("VehicleNumber", 1);
        device.store().SetInt("Vehicle1OilLevel", oil);
        device.store().SetInt("Vehicle1ShieldLevel", shield);
    }
    void LoadMenu() { ASSERT_EQ(driver.Load("MainMenu"), std::nullopt); }
    MainMenu& Menu() { return *device.activeScene()->FindComponent<MainMenu>(); }
    bool Shown(const std::string& name) {
        bool shown = false;
        DriverError e = driver.Active(name, shown);
        EXPECT_FALSE(e) << *e;
        return shown;
    }
    bool Shown(const Ref<GameObject>& o) { return o.Get() && o.Get()->activeInHierarchy(); }
    void Tap(const std::string& name) {
        DriverError e = driver.Tap(name);
        EXPECT_FALSE(e) << *e;
    }
    std::string Text(const std::string& name) {
        std::string out;
        DriverError e = driver.Text(name, out);
        EXPECT_FALSE(e) << *e;
        return out;
    }
    // The level button of global level g, and its lock marker.
    static std::string ButtonPath(int g) {
        const int c = (g - 1) / 8 + 1, l = (g - 1) % 8 + 1;
        return "MenuCanvas/PanelLevels/CupCarousel/Strip/Cup" + std::to_string(c) + "/ButtonCup" +
               std::to_string(c) + "Level" + std::to_string(l);
    }
    // Turns the cup carousel to cup c at once.
    void ShowCup(int c) {
        device.activeScene()->FindComponent<Carousel>()->ShowPage(c, true);
    }
    GameObject* LevelButton(int g) { return device.activeScene()->FindPath(ButtonPath(g)); }
    bool MarkerShown(int g) { return LevelButton(g)->FindChild("Lock/Marker")->activeSelf(); }
    TestButtonClickedMainMenu& LevelScript(int g) {
        return *LevelButton(g)->GetComponent<TestButtonClickedMainMenu>();
    }
    // The medal icon shown on level g's button: "" when none.
    std::string MedalShown(int g) {
        std::string shown;
        for (const char* m : {"EmptyMedal", "BronzeMedal", "SilverMedal", "GoldMedal"})
            if (LevelButton(g)->FindChild(std::string("Medals/") + m)->activeSelf()) shown += m;
        return shown;
    }
    // The text shown in a text group (its shown language variant).
    std::string GroupText(GameObject* group, const std::string& language = "English") {
        GameObject* v = group ? group->FindChild(language) : nullptr;
        const gr::Text* t = v ? v->GetComponent<gr::Text>() : nullptr;
        return t ? t->text : "<none>";
    }

    Device device;
    Driver driver;
};

}  // namespace gr::testing
