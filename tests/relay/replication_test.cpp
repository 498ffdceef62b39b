// The replication packets byte for byte, and what the two sides of a match refuse: a raw relay
// client or host stands in for the other side and sends what a faulty or hostile peer would.

#include <cmath>
#include <limits>

#include "platform/net/relay_client.hpp"
#include "relay_fixture.hpp"

namespace gr::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the packet a client sends to set its player. Encoding checks nothing, so the tests can
// use it for values the other side must refuse: id 0 below encodes normally and is only caught by
// DecodePacket.
Bytes Command(uint32_t id, int32_t number, float r, float g, float b) {
    return EncodePacket({.type = PacketType::Command, .netId = id, .fields = {number, r, g, b}});
}

TEST(ReplicationPacket, EveryTypeRoundTripsWithOnlyTheFieldsOfItsBits) {
    // The order matters, because the layout check below picks the update out as packets[3]. Its
    // one field is the float 77, which is 0x429a0000 in IEEE 754 and so ends the packet as 00 00
    // 9a 42.
    const ReplicationPacket packets[] = {
        {.type = PacketType::LoadScene, .scene = "Track3"},
        {.type = PacketType::Ready},
        {.type = PacketType::Spawn,
         .netId = 2,
         .own = true,
         .mask = kAllPlayerFields,
         .fields = {2, 1.5f, 2, 3}},
        {.type = PacketType::Update, .netId = 1, .mask = kBitColorG, .fields = {0, 0, 77, 0}},
        {.type = PacketType::Command, .netId = 2, .mask = kAllPlayerFields, .fields = {2, 4, 5, 6}},
        {.type = PacketType::Despawn, .netId = 2},
    };
    // The comparison is between encoded bytes rather than structs, so a field whose bit is off
    // cannot cause a mismatch: it never travels.
    for (const auto& p : packets) {
        const Bytes bytes = EncodePacket(p);
        std::string error;
        auto back = DecodePacket(bytes, &error);
        ASSERT_TRUE(back) << static_cast<char>(p.type) << ": " << error;
        EXPECT_EQ(EncodePacket(*back), bytes);
    }
    // Layout: version, letter, id, bits, then the changed field alone, little-endian.
    EXPECT_EQ(EncodePacket(packets[3]),
              (Bytes{1, 'U', 1, 0, 0, 0, kBitColorG, 0x00, 0x00, 0x9a, 0x42}));
}

TEST(ReplicationPacket, MalformedPacketsAreRefusedWithAReason) {
    // Eleven bytes in all: version, letter, four of id, one of change bits and a four-byte number.
    // The next three cases each spoil this valid packet in one way: twelve bytes, ten bytes, or a
    // wrong bit in byte 6, the change bits.
    const Bytes update = EncodePacket(
        {.type = PacketType::Update, .netId = 1, .mask = kBitPlayerNumber, .fields = {1}});
    Bytes trailing = update;
    trailing.push_back(0);
    Bytes shortened(update.begin(), update.end() - 1);
    Bytes badBits = update;
    badBits[6] = 0x10;
    // The length is right for an update with no bits set, so the empty change bits are the only
    // reason left to refuse it.
    Bytes noBits{1, 'U', 1, 0, 0, 0, 0};
    Bytes idZero = Command(0, 1, 0, 0, 0);
    const struct {
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {{}, "shorter than its header"},
        {{2, 'R'}, "version 2 is not spoken here"},
        {{1, 'X'}, "unknown type 88"},
        {shortened, "shorter than its type's payload"},
        {trailing, "longer than its type's payload"},
        {badBits, "unknown change bits"},
        {noBits, "an update that changes nothing"},
        {idZero, "object id 0"},
        {{1, 'L', 0}, "not a scene name"},
        {{1, 'L', 3, 'a', '\n', 'b'}, "not a scene name"},
        {{1, 'S', 1, 0, 0, 0, 2, 0}, "unknown spawn flags"},
    };
    // The reason is compared as well as the refusal, so a packet turned down by some other check
    // fails the test. The letter X is reported as 88, its ASCII code.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodePacket(c.bytes, &error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

// The host's refusals, from a raw client that has loaded the scene and holds player 2.
class HostRefusals : public RelayTest {
  protected:
    // Goes through the joining steps by hand: the host names its scene, the client answers Ready,
    // and only then does player 2 appear on the host. No command is sent here, so that player's
    // number is still 0 when a test starts.
    void SetUp() override {
        Host(a);
        std::string error;
        ASSERT_TRUE(raw.Connect("127.0.0.1", a.port, &error)) << error;
        ASSERT_TRUE(Until([&] { return Has(PacketType::LoadScene); }));
        raw.Send(0, EncodePacket({.type = PacketType::Ready}));
        ASSERT_TRUE(Until([&] { return a.player(kClientPlayerId) != nullptr; }));
    }
    // Steps only the host's device and polls the raw client; `b` stands still throughout. The
    // condition is tested once more after the loop, so a result that arrives with the last frame
    // still counts.
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            a.device->Step();
            raw.Poll(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Byte 1 of a packet is its type letter, after the version. The size check keeps a one-byte or
    // empty packet from being read past its end.
    bool Has(PacketType t) {
        for (const auto& e : events)
            if (e.kind == RelayEvent::Kind::Received && e.data.size() > 1 &&
                e.data[1] == static_cast<uint8_t>(t))
                return true;
        return false;
    }
    // Uses a new log line as the sign that the host has dealt with the packet, so the lines are
    // counted before sending. If nothing is logged, the wait runs through its 300 turns and the
    // fields are read all the same.
    PlayerFields Sent(const Bytes& bytes) {
        const size_t lines = a.device->log().lines().size();
        raw.Send(0, bytes);
        Until([&] { return a.device->log().lines().size() > lines; });
        for (int i = 0; i < 3; ++i) a.device->Step();
        return a.player(kClientPlayerId)->Replicated();
    }
    RelayClient raw;
    std::vector<RelayEvent> events;
};

// A NaN has to be refused rather than clamped: it compares false with both ends of a range, so
// limiting it would not reliably turn it into a valid colour.
TEST_F(HostRefusals, OnlyTheClientsOwnPlayerWithCheckedValuesChanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        Bytes bytes;
        const char* line;
    } refused[] = {
        {"number 3", Command(2, 3, 1, 1, 1),
         "relay: command refused: player number 3 outside 1..2"},
        {"number 0", Command(2, 0, 1, 1, 1),
         "relay: command refused: player number 0 outside 1..2"},
        {"NaN colour", Command(2, 2, 1, nan, 1),
         "relay: command refused: a colour that is not a number"},
        {"the host's player", Command(1, 1, 1, 1, 1),
         "relay: command for object 1, not the client's, refused"},
        {"an unknown object", Command(9, 2, 1, 1, 1),
         "relay: command for unknown object 9 refused"},
        {"garbage",
         {7, 7, 7},
         "relay: malformed packet from the client dropped: version 7 is not spoken here"},
        {"a host's packet", EncodePacket({.type = PacketType::Despawn, .netId = 1}),
         "relay: a despawn packet from the client dropped"},
    };
    // All cases share one connection and one player, so each also shows that the refusals before
    // it changed nothing: the client's player keeps number 0 and the host's keeps 1 and its red of
    // 200.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const PlayerFields after = Sent(c.bytes);
        EXPECT_TRUE(a.Logged(c.line));
        EXPECT_EQ(after.playerNumber, 0);
        EXPECT_EQ(a.player(kHostPlayerId)->PlayerNumber, 1);
        EXPECT_EQ(a.player(kHostPlayerId)->PlayerColorR, 200);
    }
    // The same client is still heard after seven refusals. Numbers out of range are refused, but
    // colours are limited to 0..255: 300 becomes 255, -5 becomes 0 and 12.5 passes unchanged.
    const PlayerFields taken = Sent(Command(2, 2, 300, -5, 12.5f));
    EXPECT_EQ(taken.playerNumber, 2);
    EXPECT_EQ(taken.colorR, 255) << "clamped";
    EXPECT_EQ(taken.colorG, 0) << "clamped";
    EXPECT_EQ(taken.colorB, 12.5f);
}

// The raw client from SetUp already holds the only client place. Connect succeeding is not yet
// acceptance: the refusal comes later as an event, which is why the test keeps polling.
TEST_F(HostRefusals, ASecondClientIsTurnedAway) {
    RelayClient second;
    std::vector<RelayEvent> got;
    ASSERT_TRUE(second.Connect("127.0.0.1", a.port, nullptr));
    auto refused = [&] {
        for (const auto& e : got)
            if (e.kind == RelayEvent::Kind::Refused) return true;
        return false;
    };
    for (int i = 0; i < 300 && !refused(); ++i) {
        a.device->Step();
        second.Poll(got);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(refused());
    EXPECT_FALSE(second.active());
    EXPECT_EQ(a.manager().numPlayers(), 2) << "the first client stays";
}

// The client's refusals, from a raw host.
TEST_F(RelayTest, TheClientChecksWhatTheHostSends) {
    // Port 0 lets the system choose a free port, and raw.port() then gives the client the real
    // one.
    RelayHost raw;
    ASSERT_TRUE(raw.Listen({"127.0.0.1", 0}, nullptr));
    std::vector<RelayEvent> events;
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            b.device->Step();
            raw.Poll(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // The condition is never true, so this always runs all 300 turns. A refusal offers no event to
    // wait for on the raw side, and the fixed wait gives the client time to act before the checks.
    auto send = [&](const ReplicationPacket& p) {
        raw.Send(0, EncodePacket(p));
        until([] { return false; });
    };
    ASSERT_TRUE(b.manager().StartClient({.hostAddress = "127.0.0.1", .hostPort = raw.port()}));
    ASSERT_TRUE(until([&] { return raw.hasClient(); }));
    send({.type = PacketType::LoadScene, .scene = "Track2"});
    ASSERT_EQ(b.scene(), "Track2");
    // Only the number's bit is set, and 7 is outside 1..2. The refusal covers the whole spawn: no
    // player object is left behind.
    send({.type = PacketType::Spawn, .netId = 1, .mask = kBitPlayerNumber, .fields = {7}});
    EXPECT_TRUE(b.Logged("relay: spawn of object 1 refused: player number 7 outside 1..2"));
    EXPECT_EQ(b.player(1), nullptr);
    send({.type = PacketType::Spawn, .netId = 1, .mask = kAllPlayerFields, .fields = {1, 9, 9, 9}});
    ASSERT_TRUE(b.player(1));
    // The number 0 in the fields is not sent, since only the red bit is set; the NaN is the sole
    // reason to refuse. Red stays at the 9 the spawn gave it.
    send({.type = PacketType::Update,
          .netId = 1,
          .mask = kBitColorR,
          .fields = {0, std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_TRUE(b.Logged("relay: update of object 1 refused: a colour that is not a number"));
    EXPECT_EQ(b.player(1)->PlayerColorR, 9);
    // This packet decodes without error and is dropped for its direction, as commands go only from
    // client to host.
    send({.type = PacketType::Command, .netId = 1, .fields = {1, 1, 1, 1}});
    EXPECT_TRUE(b.Logged("relay: a command packet from the host dropped"));
    raw.Stop();
    ASSERT_TRUE(until([&] { return b.Logged("relay: the host went away"); }));
    EXPECT_FALSE(b.manager().isClient());
}

}  // namespace
}  // namespace gr::testing
