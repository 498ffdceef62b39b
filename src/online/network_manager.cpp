/*
 * Runs both ends of a relay match from one function, Poll, which first hands the connection's
 * events to the host or client handlers and then acts on the state they left. Scene set-up, the
 * host's spawning and the sending of changes wait for those later steps. A match goes through a
 * fixed order: the host names its scene, the client loads it and answers Ready, the host spawns
 * the client's player and sends both, and updates follow. Stop clears the `players_` table
 * together with the progress flags.
 */
#include "online/network_manager.hpp"

#include "online/match_maker.hpp"
#include "online/networked_player.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/match_directory_slot.hpp"

namespace gr {
namespace {

constexpr uint8_t kChannel = 0;

const char* TypeName(PacketType t) {
    switch (t) {
        case PacketType::LoadScene:
            return "load-scene";
        case PacketType::Ready:
            return "ready";
        case PacketType::Spawn:
            return "spawn";
        case PacketType::Update:
            return "update";
        case PacketType::Command:
            return "command";
        case PacketType::Despawn:
            return "despawn";
    }
    return "?";
}

}  // namespace

NetworkManager::NetworkManager(Device& device)
    : device_(device), poll_(device, [this] { Poll(); }) {}

NetworkManager::~NetworkManager() = default;

MatchDirectory* NetworkManager::directory() const { return MatchDirectoryOf(device_); }

void NetworkManager::Log(const std::string& line) { device_.log().Write("relay: " + line); }

int NetworkManager::numPlayers() const {
    if (host_.listening()) return host_.hasClient() ? 2 : 1;
    return client_.connected() ? 2 : 0;
}

bool NetworkManager::StartHost() {
    Stop();
    std::string error;
    if (!host_.Listen(relay, &error)) {
        Log(error);
        return false;
    }
    Log("hosting on " + relay.address + ":" + std::to_string(host_.port()));
    poll_.Start();
    // The scene is not set up here: Poll does it once no load is pending and the online scene is
    // active, which also covers a host already in that scene.
    if (!onlineScene.empty() && device_.activeSceneName() != onlineScene)
        device_.LoadScene(onlineScene);
    return true;
}

bool NetworkManager::StartClient(const MatchInfo& info) {
    Stop();
    std::string error;
    // True means only that the attempt began. Its outcome reaches OnClientEvent later as Connected
    // or Refused, and Refused ends in Stop.
    if (!client_.Connect(info.hostAddress, info.hostPort, &error)) {
        Log(error);
        return false;
    }
    Log("connecting to " + info.hostAddress + ":" + std::to_string(info.hostPort));
    poll_.Start();
    return true;
}

void NetworkManager::Stop() {
    // Poll compares this number before each event, so a Stop called from a handler makes it drop
    // the events still in its list.
    ++session_;
    host_.Stop();
    client_.Stop();
    poll_.Stop();
    Forget();
}

void NetworkManager::Despawn(uint32_t netId) {
    auto it = players_.find(netId);
    if (it == players_.end()) return;
    // The object may already be gone with its scene; the table entry is erased all the same, which
    // Forget's loop relies on to finish.
    if (NetworkedPlayer* p = it->second.player.Get()) p->scene().Destroy(&p->gameObject());
    players_.erase(it);
}

std::optional<ReplicationPacket> NetworkManager::Decoded(const RelayEvent& e, const char* from) {
    std::string error;
    auto p = DecodePacket(e.data, &error);
    if (!p) Log(std::string("malformed packet from the ") + from + " dropped: " + error);
    return p;
}

void NetworkManager::Forget() {
    while (!players_.empty()) Despawn(players_.begin()->first);
    // `sceneFace_` is left as it is, since Poll reads it only while `sceneSetUp_` is true.
    sceneSetUp_ = clientReady_ = clientSpawned_ = hostNamedScene_ = false;
}

NetworkedPlayer* NetworkManager::Player(uint32_t netId) const {
    auto it = players_.find(netId);
    return it == players_.end() ? nullptr : it->second.player.Get();
}

int NetworkManager::updatesReceived(uint32_t netId) const {
    auto it = players_.find(netId);
    return it == players_.end() ? 0 : it->second.updates;
}

uint8_t NetworkManager::lastChangeBits(uint32_t netId) const {
    auto it = players_.find(netId);
    return it == players_.end() ? 0 : it->second.lastMask;
}

void NetworkManager::Poll() {
    std::vector<RelayEvent> events;
    if (host_.listening())
        host_.Poll(events);
    else if (client_.active())
        client_.Poll(events);
    // The role is fixed before the loop because a handler may stop the connection. For example, a
    // client in session 4 that reads Disconnected calls Stop, `session_` becomes 5, and the
    // remaining events are dropped.
    const bool asHost = host_.listening();
    const uint64_t session = session_;
    for (const RelayEvent& e : events) {
        if (session_ != session) break;  // stopped by an earlier event
        if (asHost)
            OnHostEvent(e);
        else
            OnClientEvent(e);
    }
    if (!host_.listening() && !client_.active()) {
        poll_.Stop();
        return;
    }
    // A device that has left the match's scene (its match-maker there is gone) has left the
    // match: its players went with the scene.
    if (sceneSetUp_ && !sceneFace_) {
        Log("the match's scene was left; leaving the relay match");
        Stop();
        return;
    }
    // A client sets the scene up only once the host has named it.
    const bool sceneKnown = host_.listening() || hostNamedScene_;
    if (sceneKnown && !sceneSetUp_ && !device_.loadPending() && !onlineScene.empty() &&
        device_.activeSceneName() == onlineScene)
        SetUpScene();
    if (host_.listening()) {
        // Ready can arrive while the host's own scene is still loading, so the client's player
        // waits for both. SendChanges runs after the events, so a command accepted in this poll
        // goes out as an update in the same poll.
        if (clientReady_ && !clientSpawned_ && sceneSetUp_) SpawnClientPlayer();
        SendChanges();
    }
}

void NetworkManager::OnHostEvent(const RelayEvent& e) {
    switch (e.kind) {
        case RelayEvent::Kind::Connected:
            Log("a client connected");
            // The client sets up no scene until the host has named one, so this has to come before
            // any Spawn.
            SendToClient({.type = PacketType::LoadScene, .scene = onlineScene});
            break;
        case RelayEvent::Kind::Disconnected:
            Log("the client went away");
            Despawn(kClientPlayerId);
            // The host keeps listening with its own player in place. Both flags must fall: with
            // `clientSpawned_` still set, the next client would get no Spawn packets and would
            // drop updates as ones of unknown objects.
            clientReady_ = clientSpawned_ = false;
            break;
        case RelayEvent::Kind::Refused:
            break;
        case RelayEvent::Kind::Received:
            if (auto p = Decoded(e, "client")) OnHostPacket(*p);
            break;
    }
}

void NetworkManager::OnHostPacket(const ReplicationPacket& p) {
    if (p.type == PacketType::Ready) {
        clientReady_ = true;
        return;
    }
    if (p.type != PacketType::Command) {
        Log(std::string("a ") + TypeName(p.type) + " packet from the client dropped");
        return;
    }
    auto it = players_.find(p.netId);
    if (it == players_.end() || !it->second.player) {
        Log("command for unknown object " + std::to_string(p.netId) + " refused");
        return;
    }
    // Ownership is read from the host's own table, not from the packet: a command for id 1, the
    // host's player, is refused because SetUpScene spawned it with `ownedByClient` false.
    if (!it->second.ownedByClient) {
        Log("command for object " + std::to_string(p.netId) + ", not the client's, refused");
        return;
    }
    NetworkedPlayer* player = it->second.player.Get();
    std::string error;
    // A command is checked as a full set of fields, not by its own mask. The accepted values are
    // not sent from here; SendChanges notices that they differ from `sent`.
    auto values = CheckReceived(player->Replicated(), p.fields, kAllPlayerFields, &error);
    if (!values) {
        Log("command refused: " + error);
        return;
    }
    player->RunActualizeSyncVar(*values);
}

void NetworkManager::OnClientEvent(const RelayEvent& e) {
    switch (e.kind) {
        case RelayEvent::Kind::Connected:
            Log("connected to the host");
            break;
        case RelayEvent::Kind::Disconnected:
            Log("the host went away");
            Stop();
            break;
        case RelayEvent::Kind::Refused:
            Log("the host refused the connection or could not be reached");
            Stop();
            break;
        case RelayEvent::Kind::Received:
            if (auto p = Decoded(e, "host")) OnClientPacket(*p);
            break;
    }
}

void NetworkManager::OnClientPacket(const ReplicationPacket& p) {
    switch (p.type) {
        case PacketType::LoadScene:
            if (!device_.CanLoadScene(p.scene)) {
                Log("the host's scene \"" + p.scene + "\" cannot be loaded here; leaving");
                Stop();
                return;
            }
            if (hostNamedScene_) {
                Log("the host named a second scene; dropped");
                return;
            }
            // Set even when the client already stands in that scene and loads nothing, because
            // Poll waits for this flag before setting the scene up.
            hostNamedScene_ = true;
            onlineScene = p.scene;
            if (device_.activeSceneName() != onlineScene) device_.LoadScene(onlineScene);
            return;
        case PacketType::Spawn: {
            // Before the scene is set up, the new object would land in whatever scene is active; a
            // repeated id would replace the table entry of a player already there.
            if (!sceneSetUp_ || players_.count(p.netId)) {
                Log("spawn of object " + std::to_string(p.netId) + " dropped");
                return;
            }
            std::string error;
            auto values = CheckReceived(PlayerFields{}, p.fields, p.mask, &error);
            if (!values) {
                Log("spawn of object " + std::to_string(p.netId) + " refused: " + error);
                return;
            }
            if (NetworkedPlayer* player = SpawnPlayer(p.netId, p.own, p.own))
                player->SetReplicated(*values);
            return;
        }
        case PacketType::Update: {
            auto it = players_.find(p.netId);
            NetworkedPlayer* player = it == players_.end() ? nullptr : it->second.player.Get();
            if (!player) {
                Log("update of unknown object " + std::to_string(p.netId) + " dropped");
                return;
            }
            std::string error;
            // The check starts from the player's current fields, where Spawn starts from the
            // defaults, because an update's mask names only what changed.
            auto values = CheckReceived(player->Replicated(), p.fields, p.mask, &error);
            if (!values) {
                Log("update of object " + std::to_string(p.netId) + " refused: " + error);
                return;
            }
            player->SetReplicated(*values);
            ++it->second.updates;
            it->second.lastMask = p.mask;
            return;
        }
        case PacketType::Despawn:
            Despawn(p.netId);
            return;
        case PacketType::Ready:
        case PacketType::Command:
            Log(std::string("a ") + TypeName(p.type) + " packet from the host dropped");
            return;
    }
}

void NetworkManager::SetUpScene() {
    Scene* scene = device_.activeScene();
    // Without an active scene `sceneSetUp_` stays false, so the next Poll tries again.
    if (!scene) return;
    sceneSetUp_ = true;
    // The match-maker comes along into the match's scene, as the players find it there.
    GameObject* face = scene->Find("NetworkManager");
    if (!face) face = scene->CreateObject("NetworkManager");
    MatchMaker* mm = face->GetComponent<MatchMaker>();
    if (!mm) {
        mm = face->AddComponent<MatchMaker>();
        mm->carried_ = true;
        mm->MatchName = matchName;
        mm->NetworkAddress = relay.address;
        mm->NetworkPort = relay.port;
        mm->PlayerNumber = playerNumber;
    }
    sceneFace_ = mm;
    // The client reports Ready only now, with `sceneSetUp_` already true, since it drops any Spawn
    // that arrives earlier.
    if (host_.listening())
        SpawnPlayer(kHostPlayerId, true, false);
    else
        SendToHost({.type = PacketType::Ready});
}

NetworkedPlayer* NetworkManager::SpawnPlayer(uint32_t netId, bool local, bool ownedByClient) {
    Scene* scene = device_.activeScene();
    if (!scene) return nullptr;
    GameObject* o = scene->CreateObject("NetworkedPlayer" + std::to_string(netId));
    auto* player = o->AddComponent<NetworkedPlayer>();
    // The player's Start uses both values to decide whether it fills in its fields and sends a
    // command, so they must be set before it runs.
    player->net_id_ = netId;
    player->local_ = local;
    players_[netId] = {player, ownedByClient, player->Replicated()};
    return player;
}

void NetworkManager::SpawnClientPlayer() {
    clientSpawned_ = true;
    SpawnPlayer(kClientPlayerId, false, true);
    // The host's player is sent too, id 1 before id 2 by the map's order. Storing the snapshot in
    // `sent` makes the SendChanges that follows in the same poll find nothing new.
    for (auto& [id, s] : players_) {
        NetworkedPlayer* p = s.player.Get();
        if (!p) continue;
        // Only the fields that have been set travel: an unset player number (0) is no number.
        s.sent = p->Replicated();
        SendToClient({.type = PacketType::Spawn,
                      .netId = id,
                      .own = s.ownedByClient,
                      .mask = ChangedFields(PlayerFields{}, s.sent),
                      .fields = s.sent});
    }
}

void NetworkManager::SendChanges() {
    for (auto& [id, s] : players_) {
        NetworkedPlayer* p = s.player.Get();
        if (!p) continue;
        const PlayerFields now = p->Replicated();
        const uint8_t mask = ChangedFields(s.sent, now);
        if (mask == 0) continue;
        // Moves on even with no client to tell, since SpawnClientPlayer later sends a fresh
        // snapshot. If only `PlayerColorR` goes from 0 to 1, the mask holds just its bit, and the
        // next poll finds mask 0 and sends nothing.
        s.sent = now;
        if (clientSpawned_)
            SendToClient({.type = PacketType::Update, .netId = id, .mask = mask, .fields = now});
    }
}

void NetworkManager::SendToClient(const ReplicationPacket& p) {
    if (!host_.Send(kChannel, EncodePacket(p))) Log("cannot send to the client");
}

void NetworkManager::SendToHost(const ReplicationPacket& p) {
    if (!client_.Send(kChannel, EncodePacket(p))) Log("cannot send to the host");
}

void NetworkManager::SendCommand(uint32_t netId, const PlayerFields& values) {
    SendToHost(
        {.type = PacketType::Command, .netId = netId, .mask = kAllPlayerFields, .fields = values});
}

}  // namespace gr
