#pragma once
// The game service and remote settings of a device, as the online code reaches them. A device
// that nobody gave services gets the defaults on first use: a game service hub of its own
// (the player "Player", not remembered, so the first silent sign-in fails) and the remote
// settings file named by $GRIDRALLY_REMOTE_SETTINGS, else assets/remote_settings.txt, watched
// for changes.

#include <memory>

#include "platform/services/game_service.hpp"

namespace gr {

class Device;
class GameServiceHub;

GameService& GameServiceOf(Device& device);
RemoteSettings& RemoteSettingsOf(Device& device);

// Installs a game service or remote settings on a device (tests, the program).
void InstallGameService(Device& device, std::shared_ptr<GameService> service);
void InstallRemoteSettings(Device& device, std::shared_ptr<RemoteSettings> settings);

// The game's registration with a hub: every achievement with its number of steps.
void RegisterGameAchievements(GameServiceHub& hub);

}  // namespace gr
