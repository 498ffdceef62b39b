/*
 * Turns relay match packets into bytes and back, and checks the player values they bring.
 * EncodePacket writes through Writer and DecodePacket reads through Reader; both hand the player
 * fields to a matching pair of helpers, so the two directions must change together. Decoding
 * refuses a malformed packet as a whole, but it does not judge the field values: CheckReceived
 * does that against the current state. ChangedFields yields the mask that says which fields an
 * update has to carry. Nothing here keeps state between calls.
 */
#include "online/replication_packet.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace gr {
namespace {

// Appends values to `out`, low byte first whatever the machine's own order. `out` is public
// because EncodePacket appends the scene's characters directly and takes the buffer at the end.
class Writer {
  public:
    void U8(uint8_t v) { out.push_back(v); }
    void U32(uint32_t v) {
        // 300 is 0x12C and goes out as 2C 01 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    std::vector<uint8_t> out;
};

// Reads forward through bytes it does not own, so they must outlive it. Each read checks left()
// before it touches a byte, and a failed read returns false without moving on. That keeps at_
// within the size, so the subtraction in left() cannot wrap.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}
    bool U8(uint8_t* v) {
        if (left() < 1) return false;
        *v = bytes_[at_++];
        return true;
    }
    bool U32(uint32_t* v) {
        if (left() < 4) return false;
        *v = 0;
        for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(bytes_[at_++]) << (8 * i);
        return true;
    }
    bool I32(int32_t* v) {
        uint32_t u;
        if (!U32(&u)) return false;
        *v = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float* v) {
        uint32_t u;
        if (!U32(&u)) return false;
        *v = std::bit_cast<float>(u);
        return true;
    }
    bool Bytes(size_t n, std::string* s) {
        if (left() < n) return false;
        s->assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return true;
    }
    size_t left() const { return bytes_.size() - at_; }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// The fields follow each other with no tags or lengths, so the mask alone tells the reader what is
// there. Mask 5 writes the player number and green, 8 bytes. The order must stay that of
// ReadFields.
void WriteFields(Writer& w, uint8_t mask, const PlayerFields& f) {
    if (mask & kBitPlayerNumber) w.I32(f.playerNumber);
    if (mask & kBitColorR) w.F32(f.colorR);
    if (mask & kBitColorG) w.F32(f.colorG);
    if (mask & kBitColorB) w.F32(f.colorB);
}

// Each line means "not sent, or read successfully". The && chain runs in wire order and stops at
// the first field that does not fit; fields whose bit is clear keep the value they had.
bool ReadFields(Reader& r, uint8_t mask, PlayerFields* f) {
    return (!(mask & kBitPlayerNumber) || r.I32(&f->playerNumber)) &&
           (!(mask & kBitColorR) || r.F32(&f->colorR)) &&
           (!(mask & kBitColorG) || r.F32(&f->colorG)) &&
           (!(mask & kBitColorB) || r.F32(&f->colorB));
}

// Accepts the characters '!' to '~' only, so a space is refused as well. Bytes from 128 up fail
// whether char is signed (they are negative) or not. An empty string passes, which is why
// DecodePacket tests the length itself.
bool PrintableName(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 127; });
}

std::optional<ReplicationPacket> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

// Writes the packet as given, without the checks of DecodePacket. An update of object 7 with mask
// 1 takes 11 bytes: version, type, 4 for the id, the mask and 4 for the player number.
std::vector<uint8_t> EncodePacket(const ReplicationPacket& p) {
    Writer w;
    w.U8(kReplicationVersion);
    w.U8(static_cast<uint8_t>(p.type));
    switch (p.type) {
        case PacketType::LoadScene:
            w.U8(static_cast<uint8_t>(p.scene.size()));
            w.out.insert(w.out.end(), p.scene.begin(), p.scene.end());
            break;
        case PacketType::Ready:
            break;
        case PacketType::Spawn:
            w.U32(p.netId);
            w.U8(p.own ? 1 : 0);
            w.U8(p.mask);
            WriteFields(w, p.mask, p.fields);
            break;
        case PacketType::Update:
            w.U32(p.netId);
            w.U8(p.mask);
            WriteFields(w, p.mask, p.fields);
            break;
        case PacketType::Command:
            w.U32(p.netId);
            // The mask is not sent, and p.mask is ignored: a command has all four fields.
            WriteFields(w, kAllPlayerFields, p.fields);
            break;
        case PacketType::Despawn:
            w.U32(p.netId);
            break;
    }
    // A member of a local object is not moved implicitly on return; without the move the buffer
    // would be copied.
    return std::move(w.out);
}

// Works from the outside in: header, version, the payload by type, then the total length and the
// object id. The version comes before the type because the meaning of all later bytes depends on
// it.
std::optional<ReplicationPacket> DecodePacket(std::span<const uint8_t> bytes, std::string* error) {
    Reader r(bytes);
    uint8_t version = 0, type = 0;
    if (!r.U8(&version) || !r.U8(&type)) return Fail(error, "shorter than its header");
    if (version != kReplicationVersion)
        return Fail(error, "version " + std::to_string(version) + " is not spoken here");
    ReplicationPacket p;
    p.type = static_cast<PacketType>(type);
    // Turns false at the first read that runs out of bytes. The value checks below test it first,
    // so a packet cut short is reported as short and not as having a bad value.
    bool complete = true;
    switch (p.type) {
        case PacketType::LoadScene: {
            uint8_t n = 0;
            complete = r.U8(&n) && r.Bytes(n, &p.scene);
            if (complete && (n == 0 || n > kMaxSceneNameLength || !PrintableName(p.scene)))
                return Fail(error, "not a scene name");
            break;
        }
        case PacketType::Ready:
            break;
        case PacketType::Spawn:
        case PacketType::Update: {
            complete = r.U32(&p.netId);
            if (complete && p.type == PacketType::Spawn) {
                uint8_t flags = 0;
                complete = r.U8(&flags);
                if (complete && flags > 1) return Fail(error, "unknown spawn flags");
                p.own = flags == 1;
            }
            complete = complete && r.U8(&p.mask);
            // A bit above the four known ones would stand for a field of unknown size, and the
            // rest could not be read.
            if (complete && (p.mask & ~kAllPlayerFields)) return Fail(error, "unknown change bits");
            // A spawn may have an empty mask; its fields then stay at their defaults.
            if (complete && p.mask == 0 && p.type == PacketType::Update)
                return Fail(error, "an update that changes nothing");
            complete = complete && ReadFields(r, p.mask, &p.fields);
            break;
        }
        case PacketType::Command:
            // Filled in here since it is not in the payload, so that the result shows all four
            // fields as present.
            p.mask = kAllPlayerFields;
            complete = r.U32(&p.netId) && ReadFields(r, kAllPlayerFields, &p.fields);
            break;
        case PacketType::Despawn:
            complete = r.U32(&p.netId);
            break;
        default:
            return Fail(error, "unknown type " + std::to_string(type));
    }
    if (!complete) return Fail(error, "shorter than its type's payload");
    // One buffer holds exactly one packet; leftover bytes refuse it.
    if (r.left() != 0) return Fail(error, "longer than its type's payload");
    // The other two types carry no id, so their netId is still 0 here.
    const bool namesObject = p.type != PacketType::LoadScene && p.type != PacketType::Ready;
    if (namesObject && p.netId == 0) return Fail(error, "object id 0");
    return p;
}

// Comparing bits makes 0.0 and -0.0 differ, and makes a NaN equal to an identical NaN. With != a
// NaN would count as changed on every comparison.
uint8_t ChangedFields(const PlayerFields& a, const PlayerFields& b) {
    auto same = [](float x, float y) {
        return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
    };
    uint8_t mask = 0;
    if (a.playerNumber != b.playerNumber) mask |= kBitPlayerNumber;
    if (!same(a.colorR, b.colorR)) mask |= kBitColorR;
    if (!same(a.colorG, b.colorG)) mask |= kBitColorG;
    if (!same(a.colorB, b.colorB)) mask |= kBitColorB;
    return mask;
}

// Builds the result in a copy, so a refusal halfway leaves nothing partly applied. With mask 2 and
// a red of 300, the result has red 255 and everything else from `current`; the other values in
// `in` are not even looked at.
std::optional<PlayerFields> CheckReceived(const PlayerFields& current, const PlayerFields& in,
                                          uint8_t mask, std::string* error) {
    PlayerFields out = current;
    if (mask & kBitPlayerNumber) {
        if (in.playerNumber < 1 || in.playerNumber > 2) {
            if (error)
                *error = "player number " + std::to_string(in.playerNumber) + " outside 1..2";
            return std::nullopt;
        }
        out.playerNumber = in.playerNumber;
    }
    // Each entry ties a change bit to the received value and to its place in `out`.
    const std::pair<uint8_t, std::pair<float, float*>> colours[] = {
        {kBitColorR, {in.colorR, &out.colorR}},
        {kBitColorG, {in.colorG, &out.colorG}},
        {kBitColorB, {in.colorB, &out.colorB}},
    };
    for (const auto& [bit, value] : colours) {
        if (!(mask & bit)) continue;
        // Must come before the clamp: NaN compares false with both limits and would pass through
        // it. Infinities need no such test, as they clamp to 0 or 255.
        if (std::isnan(value.first)) {
            if (error) *error = "a colour that is not a number";
            return std::nullopt;
        }
        *value.second = std::clamp(value.first, 0.0f, 255.0f);
    }
    return out;
}

}  // namespace gr
