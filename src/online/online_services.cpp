/*
 * Gives a device its game service and its remote settings, choosing a source the first time either
 * is asked for. The choice is kept in DeviceServices, so later calls return the same object until
 * another is installed. A usable service address selects the networked service for both; otherwise
 * a hub on the device and a settings file are used.
 */
#include "online/online_services.hpp"

#include <cstdlib>

#include "online/gpgs_ids.hpp"
#include "platform/device/device.hpp"
#include "platform/services/device_services.hpp"
#include "platform/services/file_remote_settings.hpp"
#include "platform/services/game_hub.hpp"
#include "platform/services/net_game_service.hpp"

namespace gr {

namespace {

// The hub of a device that was given no game service.
struct OwnHub {
    explicit OwnHub(Device&) { RegisterGameAchievements(hub); }
    GameServiceHub hub;
};

// The networked game service of a device, when the player set a service address
// (GRIDRALLY_SERVICE or the service settings file); empty otherwise.
struct OwnNetService {
    explicit OwnNetService(Device& device) {
        NetSettings settings;
        std::string error;
        if (!NetSettingsFromEnvironment(settings, error)) {
            // An empty error means there is simply nothing to report; a text means a setting was
            // found but not usable. Either way `service` stays null and the callers fall back.
            if (!error.empty()) device.log().Write("Game service setting ignored: " + error);
            return;
        }
        service = std::make_shared<NetGameService>(device, settings);
        for (const auto& a : GPGSIds::kAchievements)
            service->RegisterAchievement(std::string(a.id), a.steps);
    }
    std::shared_ptr<NetGameService> service;
};

std::string DefaultSettingsPath() {
    // A variable set to the empty string counts as not set.
    if (const char* p = std::getenv("GRIDRALLY_REMOTE_SETTINGS"); p && *p) return p;
    return std::string(GR_ASSETS_DIR) + "/remote_settings.txt";
}

}  // namespace

GameService& GameServiceOf(Device& device) {
    auto& slots = device.Resident<DeviceServices>();
    if (!slots.game) {
        if (auto net = device.Resident<OwnNetService>().service)
            slots.game = net;
        else
            slots.game = device.Resident<OwnHub>().hub.Connect(device, {"player", "Player"});
    }
    return *slots.game;
}

RemoteSettings& RemoteSettingsOf(Device& device) {
    auto& slots = device.Resident<DeviceServices>();
    if (!slots.remote) {
        if (auto net = device.Resident<OwnNetService>().service) {
            // Built on the same resident NetGameService that GameServiceOf uses, so the device
            // does not open a second one.
            slots.remote = std::make_shared<NetRemoteSettings>(*net);
            return *slots.remote;
        }
        auto file = std::make_shared<FileRemoteSettings>(device, DefaultSettingsPath());
        file->Fetch();
        file->Watch();
        slots.remote = file;
    }
    return *slots.remote;
}

void InstallGameService(Device& device, std::shared_ptr<GameService> service) {
    // References handed out earlier point to the object the slot held, so install before the first
    // GameServiceOf call. Installing null makes the next call choose again.
    device.Resident<DeviceServices>().game = std::move(service);
}

void InstallRemoteSettings(Device& device, std::shared_ptr<RemoteSettings> settings) {
    device.Resident<DeviceServices>().remote = std::move(settings);
}

void RegisterGameAchievements(GameServiceHub& hub) {
    for (const auto& a : GPGSIds::kAchievements)
        hub.RegisterAchievement(std::string(a.id), a.steps);
}

}  // namespace gr
