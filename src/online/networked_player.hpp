#pragma once
// `NetworkedPlayer`: the networked behaviour of a relay match's player object. Its replicated
// fields (`PlayerNumber`, `PlayerColorR`, `PlayerColorG`, `PlayerColorB`) are the host's: the
// host sends every change to its client, with the change bits of the fields that changed. The
// client changes its own player's fields only through `CmdActualizeSyncVar`, which runs on the
// host. The network manager spawns these objects; nothing else in the game reads them.

#include <cstdint>

#include "online/replication_packet.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace gr {

class MatchMaker;

class NetworkedPlayer : public Cloneable<NetworkedPlayer> {
  public:
    std::string_view TypeName() const override { return "NetworkedPlayer"; }
    void Fields(FieldVisitor& v) override {
        v("PlayerNumber", PlayerNumber);
        v("PlayerColorR", PlayerColorR);
        v("PlayerColorG", PlayerColorG);
        v("PlayerColorB", PlayerColorB);
        v("ScriptMatchMaker", ScriptMatchMaker);
    }

    // Replicated.
    int PlayerNumber = 0;
    float PlayerColorR = 0, PlayerColorG = 0, PlayerColorB = 0;
    // The scene's match-maker, found at start; not replicated.
    Ref<MatchMaker> ScriptMatchMaker;

    // Sent by a client to the host; run on the host (docs/relay.md).
    void CmdActualizeSyncVar(int playerNumber, float r, float g, float b);

    // The object's network instance id, and whether it is this device's own player.
    uint32_t netId() const { return net_id_; }
    bool isLocalPlayer() const { return local_; }
    PlayerFields Replicated() const;
    void SetReplicated(const PlayerFields& f);

  protected:
    void Start() override;

  private:
    friend class NetworkManager;
    // The command's body, on the host.
    void RunActualizeSyncVar(const PlayerFields& values);
    uint32_t net_id_ = 0;
    bool local_ = false;
};

}  // namespace gr
