#pragma once
// The relay match's network manager, one per device (it outlives scenes, as the match does):
// the settings of the match-maker, the state of the relay match service (the matches last
// listed, the current match), and the relay connection itself. As host it listens for one
// client, loads the match's scene, spawns a player object for itself and one for its client,
// and sends the client every change of the players' replicated fields; as client it connects
// to the host, loads the scene the host names, and applies what the host sends.
//
// Everything arrives in the service phase of a frame (docs/frame.md), never blocking one; every
// packet received is checked, and a malformed or refused one is dropped with a debug-log line.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/replication_packet.hpp"
#include "platform/net/relay_client.hpp"
#include "platform/net/relay_host.hpp"
#include "platform/net/service_poll.hpp"
#include "platform/scene/ref.hpp"
#include "platform/services/match_directory.hpp"

namespace gr {

class Device;
class MatchMaker;
class NetworkedPlayer;

// The object ids of a match's two players: the host's and its client's.
inline constexpr uint32_t kHostPlayerId = 1;
inline constexpr uint32_t kClientPlayerId = 2;

class NetworkManager {
  public:
    explicit NetworkManager(Device& device);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Settings.
    std::string matchName = "Default";  // what the match-maker lists at start
    std::string onlineScene;            // the scene a match is played in
    RelaySettings relay;                // where a host listens

    // The relay match service: its client (null when the device has none), the matches last
    // listed, and the match this device created or joined.
    MatchDirectory* directory() const;
    std::vector<MatchSummary> matches;
    std::optional<MatchInfo> match;
    int playerNumber = 0;  // 1 on the device that created the match, 2 on the one that joined

    // Listens on `relay` and loads the online scene; false (with a log line) when it cannot.
    bool StartHost();
    // Connects to the match's host; the scene follows when the host names it.
    bool StartClient(const MatchInfo& info);
    // Leaves the relay connection, whichever side this device is on.
    void Stop();
    bool isHost() const { return host_.listening(); }
    bool isClient() const { return client_.active(); }
    uint16_t hostPort() const { return host_.port(); }
    // Players in the match as this device counts them: the host itself and its client; a
    // connected client counts both.
    int numPlayers() const;

    // A player object of this device's scene by its id (null when there is none).
    NetworkedPlayer* Player(uint32_t netId) const;
    // Client: the updates received for a player object, and the change bits of the last one.
    int updatesReceived(uint32_t netId) const;
    uint8_t lastChangeBits(uint32_t netId) const;
    // Sends the local player's command to the host (a client's only way to change its fields).
    void SendCommand(uint32_t netId, const PlayerFields& values);

  private:
    struct Spawned {
        Ref<NetworkedPlayer> player;
        bool ownedByClient = false;
        PlayerFields sent;  // host: what the client was last told
        int updates = 0;    // client: updates received
        uint8_t lastMask = 0;
    };

    void Poll();
    void OnHostEvent(const RelayEvent& e);
    void OnClientEvent(const RelayEvent& e);
    void OnHostPacket(const ReplicationPacket& p);
    void OnClientPacket(const ReplicationPacket& p);
    void SetUpScene();
    NetworkedPlayer* SpawnPlayer(uint32_t netId, bool local, bool ownedByClient);
    void SpawnClientPlayer();
    void SendChanges();
    void SendToClient(const ReplicationPacket& p);
    void SendToHost(const ReplicationPacket& p);
    void Despawn(uint32_t netId);
    // The packet of a received event, or nothing (with a log line) when it is malformed.
    std::optional<ReplicationPacket> Decoded(const RelayEvent& e, const char* from);
    void Forget();
    void Log(const std::string& line);

    Device& device_;
    RelayHost host_;
    RelayClient client_;
    ServicePhasePoll poll_;
    std::map<uint32_t, Spawned> players_;
    Ref<MatchMaker> sceneFace_;  // the match-maker of the match's scene, once it is set up
    uint64_t session_ = 0;       // counts the stops, so that a poll knows it was stopped
    bool sceneSetUp_ = false;
    bool hostNamedScene_ = false;  // client: the host has said which scene to load
    bool clientReady_ = false;     // host: its client has loaded the scene
    bool clientSpawned_ = false;   // host: its client has been sent the players
};

}  // namespace gr
