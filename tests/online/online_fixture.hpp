/*
 * Runs one or two simulated devices in a single process, with nothing moving until a test steps
 * them. The hub and one settings file are what the devices share; scenes, store, log and driver
 * belong to each Player. SetUp writes the settings file before a Player exists, because the Player
 * constructor fetches it. A test then makes its Players, loads the menu, starts the search and
 * steps frames, and the room forms along the way. The derived room fixture does all of this in its
 * own SetUp, so its tests begin with both devices on the same track.
 */
#pragma once
// Devices joined through one in-process game service hub, each with a menu scene holding the
// lobby panel ("MainMenu") and small track scenes ("Track{g}") that carry what the online code
// looks for in a race scene: TrackTemplate/Scripts with the match timer, the pump and the race
// reporter, and the loading overlay's status line and back button.

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "keys/key_table.hpp"
#include "menus/first_run_defaults.hpp"
#include "online/achievement_reporters.hpp"
#include "online/gpg_manager.hpp"
#include "online/match_timers.hpp"
#include "online/multiplayer_controller.hpp"
#include "online/online_services.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"
#include "platform/services/file_remote_settings.hpp"
#include "platform/services/game_hub.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/lobby_panel.hpp"
#include "scenes/ui_kit.hpp"

namespace gr::testing {

inline void BuildLobbyTestMenu(Scene& s) {
    GameObject* scripts = s.CreateObject("Scripts");
    scripts->AddComponent<FirstRunDefaults>();
    // The language is read once, while the scene is being built: "French" gives true, any other
    // stored text false.
    UiKit kit(s, s.device().store().GetString(keys::kOptionLanguage) == "French");
    GameObject* panels = kit.Canvas("MenuCanvas", 0, nullptr);
    GameObject* panel = kit.Ui(panels, "PanelMultiplayer", {640, 320}, {700, 560});
    // Tests look up panels by paths such as "Canvas/PanelUpdateForMultiplayer", so the name of
    // this second canvas matters.
    BuildLobbyPanel(kit, *panel, *scripts, *kit.Canvas("Canvas", 45, nullptr));
}

inline void BuildStubTrack(Scene& s) {
    // The names and nesting here form paths that tests look up, such as "TrackTemplate/Scripts"
    // and "TrackTemplate/LoadingScreen/Canvas/LobbyMessage"; renaming an object breaks those
    // lookups.
    GameObject* root = s.CreateObject("TrackTemplate");
    GameObject* scripts = s.CreateObject("Scripts", root);
    scripts->AddComponent<TimerBeforeCancelling>();
    scripts->AddComponent<OnlineMessagesSender>();
    scripts->AddComponent<UpdateGPGAchievements>();
    GameObject* loading = s.CreateObject("LoadingScreen", root);
    GameObject* canvas = s.CreateObject("Canvas", loading);
    canvas->AddComponent<Canvas>();
    s.CreateObject("LobbyMessage", canvas)->AddComponent<Text>();
    s.CreateObject("ButtonBack", canvas)->AddComponent<RectUI>();
}

struct Player {
    // Scenes, game service and remote settings are all installed before the constructor ends, so
    // the first Load already finds them. No scene is loaded here.
    Player(GameServiceHub& hub, const std::string& id, const std::string& name, uint64_t seed,
           const std::set<int>& tracks, const std::string& settings_path, bool remembered = true,
           bool callbacks_after_updates = false)
        : device([seed, callbacks_after_updates] {
              DeviceOptions o;
              o.seed = seed;
              o.callbacks_after_updates = callbacks_after_updates;
              return o;
          }()),
          driver(device) {
        device.RegisterScene("MainMenu", BuildLobbyTestMenu);
        // The set decides the track pool: {1, 2, 3, 5} gives a pool of 3, since counting stops at
        // the gap, and an empty set leaves a creator nothing to pick.
        for (int g : tracks) device.RegisterScene("Track" + std::to_string(g), BuildStubTrack);
        InstallGameService(device, hub.Connect(device, {id, name, remembered}));
        auto remote = std::make_shared<FileRemoteSettings>(device, settings_path);
        remote->Fetch();
        settings = remote;
        InstallRemoteSettings(device, remote);
    }
    // A float as the status lines write it ("20", "19.5").
    static std::string Shortest(float f) {
        // to_chars writes no terminating zero, so the string's end is taken from r.ptr. The
        // shortest form of a float fits easily in 32 characters.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        return std::string(buf, r.ptr);
    }
    MultiplayerController& mc() { return MultiplayerController::Instance(device); }
    GameService& service() { return GameServiceOf(device); }
    ValueStore& store() { return device.store(); }
    Scene& scene() { return *device.activeScene(); }
    GPGManager* lobby() { return scene().FindComponent<GPGManager>(); }
    std::string Text(const std::string& path) {
        std::string out;
        // A failed lookup marks the test as failed but does not stop it; the caller goes on with
        // whatever `out` holds.
        if (auto e = driver.Text(path, out)) ADD_FAILURE() << *e;
        return out;
    }
    // Tries the text as a path first and then as a plain name. An object that does not exist reads
    // as not shown, just like an inactive one.
    bool Shown(const std::string& path) {
        GameObject* o = scene().FindPath(path);
        if (!o) o = scene().Find(path);
        return o && o->activeInHierarchy();
    }
    void Tap(const std::string& name) {
        if (auto e = driver.Tap(name)) ADD_FAILURE() << "tap " << name << ": " << *e;
    }
    // Must stay declared before `driver`: members are initialised in declaration order, and the
    // driver is constructed from the device.
    Device device;
    Driver driver;
    std::shared_ptr<FileRemoteSettings> settings;
};

class OnlineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel processes from sharing a
        // settings file.
        dir_ = std::filesystem::temp_directory_path() /
               ("gridrally-online-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // With 0.1.0 required, the menu's version gate allows online play. A test that wants
        // another answer rewrites the file before making its Player.
        WriteSettings("VersionRequiredForMultiplayer=0.1.0\nLastVersion=0.1.0\n");
        RegisterGameAchievements(hub);
    }
    void TearDown() override {
        // The Players go first, so neither still exists when its settings file is deleted.
        a.reset();
        b.reset();
        std::filesystem::remove_all(dir_);
    }
    std::string SettingsPath() const { return (dir_ / "remote.txt").string(); }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so a
    // Fetch right after it reads the complete text.
    void WriteSettings(const std::string& text) { std::ofstream(SettingsPath()) << text; }

    // The id "alice" is also what tests pass to the hub to inject messages or drop the room. The
    // seed is fixed, and differs from Bob's.
    Player& MakeA(std::set<int> tracks = {1, 2, 3}) {
        a = std::make_unique<Player>(hub, "alice", "Alice", 7, tracks, SettingsPath());
        return *a;
    }
    Player& MakeB(std::set<int> tracks = {1, 2, 3}) {
        b = std::make_unique<Player>(hub, "bob", "Bob", 11, tracks, SettingsPath());
        return *b;
    }
    // Both devices in their menu, signed in silently (their accounts are remembered).
    void BothInMenu() {
        // A Player made earlier by the test is kept, along with its own track set.
        if (!a) MakeA();
        if (!b) MakeB();
        // Load yields an error on failure, hence ASSERT_FALSE. A failure here returns from this
        // helper only, not from the calling test.
        ASSERT_FALSE(a->driver.Load("MainMenu"));
        ASSERT_FALSE(b->driver.Load("MainMenu"));
        Frames(3);
    }
    // Both players press "Play online" and `frames` frames run.
    void SearchBoth(int frames) {
        a->Tap("ButtonPlayOnline");
        b->Tap("ButtonPlayOnline");
        Frames(frames);
    }
    // Each round steps `a` before `b`, so the devices stay within one step of each other. A device
    // that was not made is skipped.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (a) a->device.Step();
            if (b) b->device.Step();
        }
    }
    // Counts 60 steps to a second and rounds to the nearest: 0.51 s is 30.6 steps and runs 31.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Declared before the Players so that it is destroyed after them.
    GameServiceHub hub;
    std::unique_ptr<Player> a, b;
    std::filesystem::path dir_;
};

}  // namespace gr::testing

namespace gr::testing {

// Two devices matched and on the same track scene.
class InRoomTest : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        BothInMenu();
        SearchBoth(8);
        ASSERT_TRUE(a->device.activeSceneName().starts_with("Track"));
        ASSERT_EQ(a->device.activeSceneName(), b->device.activeSceneName());
        // Either device may end up creating the room, so the role is read from Alice's store; any
        // value but 1 makes Bob the creator.
        creator = a->store().GetInt(keys::kIsRoomCreator) == 1 ? a.get() : b.get();
        other = creator == a.get() ? b.get() : a.get();
        // Tests check log lines by index and by content, so lines from the matching must not
        // remain.
        a->device.log().Clear();
        b->device.log().Clear();
    }
    // Both point into `a` and `b` without owning them, and dangle once TearDown resets those.
    Player* creator = nullptr;
    Player* other = nullptr;
};

}  // namespace gr::testing
