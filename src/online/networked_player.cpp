/*
 * Fills a player's fields from the stored colours on the device it belongs to, and passes the
 * client's values to the host. Start does this for the local player only; other players keep what
 * SetReplicated gives them. A client's values reach RunActualizeSyncVar on the host through the
 * manager's command packet.
 */
#include "online/networked_player.hpp"

#include "keys/key_table.hpp"
#include "online/match_maker.hpp"
#include "online/network_manager.hpp"
#include "platform/device/device.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gr {

PlayerFields NetworkedPlayer::Replicated() const {
    return {PlayerNumber, PlayerColorR, PlayerColorG, PlayerColorB};
}

void NetworkedPlayer::SetReplicated(const PlayerFields& f) {
    PlayerNumber = f.playerNumber;
    PlayerColorR = f.colorR;
    PlayerColorG = f.colorG;
    PlayerColorB = f.colorB;
}

void NetworkedPlayer::Start() {
    if (GameObject* o = scene().Find("NetworkManager"))
        ScriptMatchMaker = o->GetComponent<MatchMaker>();
    if (!local_) return;
    // The object id doubles as the player number: 1 for the host, 2 for the client.
    PlayerNumber = static_cast<int>(net_id_);
    PlayerColorR = store().GetFloat(keys::kColorPlayer1R);
    PlayerColorG = store().GetFloat(keys::kColorPlayer1G);
    PlayerColorB = store().GetFloat(keys::kColorPlayer1B);
    // The host's player needs no command, because the manager's SendChanges reads its fields
    // directly.
    if (net_id_ == kClientPlayerId)
        CmdActualizeSyncVar(PlayerNumber, PlayerColorR, PlayerColorG, PlayerColorB);
}

void NetworkedPlayer::CmdActualizeSyncVar(int playerNumber, float r, float g, float b) {
    const PlayerFields values{playerNumber, r, g, b};
    NetworkManager& m = device().Resident<NetworkManager>();
    if (m.isClient())
        m.SendCommand(net_id_, values);
    else if (m.isHost())
        RunActualizeSyncVar(values);
}

void NetworkedPlayer::RunActualizeSyncVar(const PlayerFields& values) {
    // The host's own player keeps what the host set.
    if (local_) return;
    SetReplicated(values);
}

}  // namespace gr
