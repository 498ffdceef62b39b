#pragma once
// Scenario tests of the garage on its test scene: a device whose wall clock the test sets, a
// driver that taps the garage's controls, and short readers of keys, texts and panels.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "keys/key_table.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"
#include "platform/services/video_ads.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/garage_test_scene.hpp"

namespace gr::testing {

// Paths under the test scene's panel.
inline const std::string kGarage = "Canvas/Menu/PanelGarage/";

class GarageTest : public ::testing::Test {
  protected:
    using Clock = std::chrono::system_clock;

    void SetUp() override {
        // Stamps are local time; the tests read them in UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        now = Clock::from_time_t(1773144000);  // 03/10/2026 12:00:00 UTC
        Start();
    }

    // A device (again, as after a restart) on `store_path` ("" keeps the store in memory).
    void Start(const std::string& store_path = "") {
        DeviceOptions o;
        o.store_path = store_path;
        device = std::make_unique<Device>(o);
        device->RegisterScene("GarageTest", BuildGarageTestScene);
        device->clock().SetWallClock([this] { return now; });
        driver = std::make_unique<Driver>(*device);
    }

    // Loads the test scene, which opens the garage.
    void Open() { ASSERT_FALSE(driver->Load("GarageTest")) << "load"; }
    void Tap(const std::string& name) {
        const DriverError e = driver->Tap(name);
        ASSERT_FALSE(e) << *e;
    }
    void Later(int seconds) { now += std::chrono::seconds(seconds); }
    void Frames(int n = 1) { driver->Frames(n); }

    ValueStore& store() { return device->store(); }
    int Int(std::string_view key) { return store().GetInt(key); }
    std::string Text(const std::string& name) {
        std::string t;
        const DriverError e = driver->Text(name, t);
        EXPECT_FALSE(e) << *e;
        return t;
    }
    bool Shown(const std::string& name) {
        bool on = false;
        const DriverError e = driver->Active(name, on);
        EXPECT_FALSE(e) << *e;
        return on;
    }
    float Fill(const std::string& name) {
        GameObject* o = driver->Find(name, false, nullptr);
        return o ? o->GetComponent<Image>()->fillAmount : -1;
    }
    GameObject* Find(const std::string& name) { return driver->Find(name, false, nullptr); }
    VideoAdsStandIn& ads() { return dynamic_cast<VideoAdsStandIn&>(VideoAdsOf(*device)); }

    Clock::time_point now;
    std::unique_ptr<Device> device;
    std::unique_ptr<Driver> driver;
};

}  // namespace gr::testing
