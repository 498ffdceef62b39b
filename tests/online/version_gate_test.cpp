// The multiplayer version gate: the comparison of versions, and the menu's answer from the
// remote settings, again whenever they change while the menu runs.

#include "online/versions_system.hpp"
#include "online_fixture.hpp"

namespace gr::testing {
namespace {

TEST(VersionGate, ComparesVersionsByTheirNumbers) {
    struct Case {
        const char* app;
        const char* required;
        std::optional<int> result;
    } cases[] = {
        {"1.2.3", "1.2.3", 1},
        {"1.10.0", "1.9.5", 1},
        {"1.2.3", "1.2.4", -1},
        {"1.2.3", "1.3", -1},
        {"1.4.0", "2", -1},
        {"1.4.0", "1", std::nullopt},
        {"01.2.3", "1.2.3", 1},
        {"1.2.3.7", "1.2.3", 1},
        {"1.2.3", "1.2.3.9", 1},
        {"2.0.0", "1.9.9", 1},
        {"1.2.3", "1.2.x", std::nullopt},
        {"1.2.3", "1.-2.0", std::nullopt},
        {"1.2.3", "1.2.99999999999", std::nullopt},
        {"1..3", "1.0.3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.app, c.required), c.result) << c.app << " vs " << c.required;
}

class VersionGateMenu : public OnlineTest {
  protected:
    int Available() { return a->store().GetInt(keys::kIsMultiplayerAvailable); }
    VersionsSystem& Gate() { return *a->scene().FindComponent<VersionsSystem>(); }
};

TEST_F(VersionGateMenu, TheRemoteSettingsDecideAndTheirUpdatesDecideAgain) {
    WriteSettings("VersionRequiredForMultiplayer=0.2.0\nLastVersion=0.3.1\n");
    MakeA();
    a->store().SetInt(keys::kIsMultiplayerAvailable, 1);  // an answer of an earlier visit
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    EXPECT_EQ(Available(), -1);
    EXPECT_EQ(a->store().GetString(keys::kLastVersion), "0.3.1");
    EXPECT_EQ(a->store().GetString(keys::kPreviousVersion), std::string(kApplicationVersion));
    EXPECT_TRUE(a->device.log().Contains("Le jeu doit être mis à jour pour jouer en ligne"));
    a->Tap("ButtonPlayOnline");
    Frames(1);
    EXPECT_TRUE(a->Shown("Canvas/PanelUpdateForMultiplayer"));
    EXPECT_EQ(hub.SearchCount(), 0);

    // New values while the menu runs: the watched file is read again within a second.
    a->settings->Watch(0.5);
    WriteSettings("VersionRequiredForMultiplayer=0.1.0\n");
    Seconds(1);
    EXPECT_EQ(Available(), 1);
    EXPECT_EQ(a->store().GetString(keys::kLastVersion), "0.3.1");  // kept when not given
    WriteSettings("# nothing required\n");
    Seconds(1);
    EXPECT_EQ(Available(), 0);
    EXPECT_EQ(Gate().VersionRequiredForMultiplayer, "Unavailable");
    EXPECT_TRUE(a->device.log().Contains("Impossible de charger les mises à jour disponibles"));
    // A version that cannot be read leaves the last answer.
    WriteSettings("VersionRequiredForMultiplayer=one.two\n");
    Seconds(1);
    EXPECT_EQ(Available(), 0);
}

TEST_F(VersionGateMenu, NoSettingsFileMeansNoOnlinePlay) {
    std::filesystem::remove(SettingsPath());
    MakeA();
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    EXPECT_EQ(Available(), 0);
    a->Tap("ButtonPlayOnline");
    Frames(1);
    EXPECT_TRUE(a->Shown("Canvas/PanelConnectionFailed"));
    // Leaving the menu drops the subscription: an update reaches nothing.
    a->device.RegisterScene("Empty", [](Scene&) {});
    ASSERT_FALSE(a->driver.Load("Empty"));
    WriteSettings("VersionRequiredForMultiplayer=0.1.0\n");
    a->settings->Fetch();
    Frames(2);
    EXPECT_EQ(Available(), 0);
}

}  // namespace
}  // namespace gr::testing
