// libFuzzer target: room messages as a device receives them. The first byte of an input picks
// the case (bit 0: the sender is the room's opponent or a stranger; bit 1: the receiver is in
// the connected room or in no room; bit 2: an initialization is awaited; bit 3: the receiver is
// the room creator); the rest is the message. The codec's pure parts see the same bytes.
// Traps on a crash and whenever something was accepted that must not be: a message of a
// stranger or outside a room, a track outside the pool, a vehicle outside the vehicles, a
// colour outside 0..255, a chat line that is not clean.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "keys/key_table.hpp"
#include "online/multiplayer_controller.hpp"
#include "online/online_services.hpp"
#include "online/room_message.hpp"
#include "platform/device/device.hpp"
#include "platform/services/game_hub.hpp"

namespace {

using namespace gr;
namespace msg = room_message;

constexpr int kTracks = 3;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Three devices: alice and bob in one connected room, carol signed in and in no room.
struct World {
    GameServiceHub hub;
    std::unique_ptr<Device> alice, bob, carol;

    static std::unique_ptr<Device> Make(GameServiceHub& hub, const std::string& id) {
        auto d = std::make_unique<Device>();
        d->RegisterScene("Empty", [](Scene&) {});
        for (int g = 1; g <= kTracks; ++g)
            d->RegisterScene("Track" + std::to_string(g), [](Scene&) {});
        InstallGameService(*d, hub.Connect(*d, {id, id, true}));
        d->LoadScene("Empty");
        d->Step();
        GameServiceOf(*d).SignInSilent({});
        d->Step();
        return d;
    }
    void StepAll() {
        for (Device* d : {alice.get(), bob.get(), carol.get()}) d->Step();
    }
    World() {
        alice = Make(hub, "alice");
        bob = Make(hub, "bob");
        carol = Make(hub, "carol");
        MultiplayerController::Instance(*alice).StartMatchMaking();
        MultiplayerController::Instance(*bob).StartMatchMaking();
        for (int i = 0; i < 4; ++i) StepAll();
        Check(GameServiceOf(*alice).IsRoomConnected());
        Check(!MultiplayerController::Instance(*alice).OpponentParticipantId().empty());
    }
};

bool CleanChat(const std::string& s) {
    size_t points = 0;
    for (size_t i = 0; i < s.size(); ++points) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7F) return false;
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return points <= msg::kChatLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> message(data + 1, data + size);

    // The pure parts.
    if (auto m = msg::Decode(message); m && m->type == msg::Type::Chat)
        Check(CleanChat(msg::SanitizeChatLine(m->text)));
    msg::ParseInitializationText(
        std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));

    const bool stranger = mode & 1, in_room = !(mode & 2), awaited = mode & 4;
    Device& receiver = in_room ? *world.alice : *world.carol;
    MultiplayerController& mc = MultiplayerController::Instance(receiver);
    ValueStore& store = receiver.store();
    ClearMailboxKeys(store);
    store.DeleteKey(keys::kMustRestartMatchmaking);
    store.SetInt(keys::kIsRoomCreator, (mode & 8) ? 1 : 0);
    mc.RoomJoined = !awaited;
    mc.RandomScene = 1 + (mode >> 4) % kTracks;
    const std::string sender =
        stranger || !in_room ? "p0-stranger" : std::string(mc.OpponentParticipantId());

    mc.OnRealTimeMessageReceived(true, sender, message);

    bool any = false;
    for (auto key : {keys::kOpponentReadyToPlay, keys::kReceivePlay, keys::kReceiveBackToPosition,
                     keys::kOpponentWantToReplay, keys::kAskForReplay, keys::kReceiveChat,
                     keys::kReceiveInitialization})
        any = any || store.HasKey(key);
    if (stranger || !in_room) {
        Check(!any && !receiver.loadPending());
    }
    if (store.HasKey(keys::kReceiveChat)) Check(CleanChat(store.GetString(keys::kReceiveChat)));
    if (store.HasKey(keys::kReceiveInitialization)) {
        auto init = msg::ParseInitializationText(store.GetString(keys::kReceiveInitialization));
        Check(init.has_value());
        for (float c : {init->colR, init->colG, init->colB}) Check(c >= 0 && c <= 255);
        Check(init->vehicleNum >= 1 && init->vehicleNum <= kVehicleCount);
        Check(receiver.loadPending());
    }
    // A track load that was asked for is one of the pool; it finishes before the next input.
    if (receiver.loadPending()) Check(mc.RoomJoined);
    world.StepAll();
    if (receiver.loadPending()) world.StepAll();
    for (Device* d : {world.alice.get(), world.bob.get(), world.carol.get()}) d->log().Clear();
    return 0;
}
