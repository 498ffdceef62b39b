#pragma once
// The packets of a relay match between its host and its client, and the checks on the player
// values they carry. Every packet is one version byte, one type letter and a little-endian
// payload of a fixed length for its type (docs/relay.md gives the layout):
//   'L' host → client: load this scene (the match's track)
//   'R' client → host: the scene is loaded; add my player
//   'S' host → client: a player object, with its replicated fields
//   'U' host → client: the replicated fields that changed, with their change bits
//   'C' client → host: CmdActualizeSyncVar, the client's player number and colour
//   'D' host → client: a player object is gone

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gr {

inline constexpr uint8_t kReplicationVersion = 1;
inline constexpr size_t kMaxSceneNameLength = 64;

// The replicated fields of a networked player, in their order, and their change bits.
struct PlayerFields {
    int32_t playerNumber = 0;
    float colorR = 0, colorG = 0, colorB = 0;
};
enum PlayerFieldBit : uint8_t {
    kBitPlayerNumber = 1,
    kBitColorR = 2,
    kBitColorG = 4,
    kBitColorB = 8,
    kAllPlayerFields = 15,
};

enum class PacketType : char {
    LoadScene = 'L',
    Ready = 'R',
    Spawn = 'S',
    Update = 'U',
    Command = 'C',
    Despawn = 'D',
};

struct ReplicationPacket {
    PacketType type = PacketType::Ready;
    uint32_t netId = 0;   // S, U, C, D: the player object (never 0)
    bool own = false;     // S: the receiving client's own player
    uint8_t mask = 0;     // S, U: which fields follow (C carries all four)
    PlayerFields fields;  // S, U, C
    std::string scene;    // L
};

std::vector<uint8_t> EncodePacket(const ReplicationPacket& packet);
// One packet, or nothing with `error` saying why it is malformed.
std::optional<ReplicationPacket> DecodePacket(std::span<const uint8_t> bytes, std::string* error);

// Which fields differ between two states (floats compared bit for bit).
uint8_t ChangedFields(const PlayerFields& a, const PlayerFields& b);
// Received values as the game keeps them: the fields of `mask` from `in`, the others from
// `current`; a player number outside 1..2 or a NaN colour refuses the whole packet, and
// colours are clamped to 0..255 as the stored colour keys hold them.
std::optional<PlayerFields> CheckReceived(const PlayerFields& current, const PlayerFields& in,
                                          uint8_t mask, std::string* error);

}  // namespace gr
