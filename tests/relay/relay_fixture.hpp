#pragma once
// Two devices of one process with a shared in-process match directory and real relay
// connections on loopback, each device hosting (when it does) on a free port of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "../../tools/relay_peer/relay_scenes.hpp"
#include "keys/key_table.hpp"
#include "online/match_maker.hpp"
#include "online/network_manager.hpp"
#include "online/networked_player.hpp"
#include "platform/net/relay_host.hpp"
#include "platform/services/local_match_directory.hpp"
#include "platform/services/match_directory_slot.hpp"

namespace gr::testing {

struct RelayDevice {
    RelayDevice(LocalMatchDirectory& directory, uint64_t seed, float r, float g, float b)
        : device(std::make_unique<Device>(DeviceOptions{.seed = seed})), port(FindFreeRelayPort()) {
        device->store().SetFloat(keys::kColorPlayer1R, r);
        device->store().SetFloat(keys::kColorPlayer1G, g);
        device->store().SetFloat(keys::kColorPlayer1B, b);
        relay_demo::RegisterScenes(*device, port);
        InstallMatchDirectory(*device, directory.Connect(*device));
        device->LoadScene("MainMenu");
        device->Step();
    }
    MatchMaker& maker() { return *relay_demo::SceneMatchMaker(*device); }
    NetworkManager& manager() { return device->Resident<NetworkManager>(); }
    NetworkedPlayer* player(uint32_t id) { return manager().Player(id); }
    bool Logged(std::string_view line) const { return device->log().Count(line) > 0; }
    std::string scene() const { return device->activeSceneName(); }

    std::unique_ptr<Device> device;
    uint16_t port;
};

class RelayTest : public ::testing::Test {
  protected:
    // Steps every device a frame at a time (a millisecond apart, for the loopback) until `done`
    // holds; false when it has not within `frames`.
    bool StepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            StepAll();
        }
        return done();
    }
    void StepAll() {
        for (RelayDevice* d : {&a, &b})
            if (d->device) d->device->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void StepSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) StepAll();
    }
    // `d` searches and ends up hosting "Default" (the directory holds no match of that name).
    void Host(RelayDevice& d) {
        d.maker().FindInternetMatch("Default");
        ASSERT_TRUE(StepUntil([&] { return d.manager().isHost() && d.player(kHostPlayerId); }));
    }
    // `a` hosts, `b` joins it, and both see both players with their colours.
    void HostAndJoin() {
        Host(a);
        b.maker().FindInternetMatch("Default");
        ASSERT_TRUE(StepUntil([&] {
            NetworkedPlayer* own = b.player(kClientPlayerId);
            NetworkedPlayer* theirs = a.player(kClientPlayerId);
            return own && theirs && theirs->PlayerNumber == 2 &&
                   b.manager().updatesReceived(kClientPlayerId) > 0;
        }));
    }

    // A "Default" match in the directory whose host never listens.
    void CreateUnhostedMatch() {
        ghost_ = directory.Connect(*a.device);
        MatchCreateRequest r;
        r.name = "Default";
        r.hostPort = FindFreeRelayPort();
        ghost_->CreateMatch(r, nullptr);
    }

    LocalMatchDirectory directory;
    std::unique_ptr<MatchDirectory> ghost_;
    RelayDevice a{directory, 1, 200, 40, 10};
    RelayDevice b{directory, 2, 10, 220, 30};
};

}  // namespace gr::testing
