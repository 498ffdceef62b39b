// relay_peer: one side of a relay match in a process of its own, to show two processes
// exchanging the players' replicated fields over the relay.
//
//   relay_peer host [--port P] [--color R,G,B] [--seconds S]
//       finds a match through its own in-process directory: the list is empty, so it creates
//       "Default" and hosts it on 127.0.0.1:P (P = 0 takes a free port); prints
//       "match ID ADDRESS PORT" once it listens, then what it sees of its client's player.
//   relay_peer join ADDRESS PORT [--color R,G,B] [--seconds S]
//       joins the host at ADDRESS:PORT straight away (the match printed by the host) and
//       prints what it sees of both players.
// The joiner's own player counts once the host has sent back what its command set.
// Each prints "player N: number K colour R G B" for every player it has seen complete and exits
// 0; it exits 1 when that has not happened within S seconds (default 15).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "keys/key_table.hpp"
#include "online/network_manager.hpp"
#include "online/networked_player.hpp"
#include "platform/net/relay_host.hpp"
#include "platform/services/local_match_directory.hpp"
#include "platform/services/match_directory_slot.hpp"
#include "relay_scenes.hpp"

namespace {

using namespace gr;

int Usage() {
    std::fprintf(stderr,
                 "usage: relay_peer host [--port P] [--color R,G,B] [--seconds S]\n"
                 "       relay_peer join ADDRESS PORT [--color R,G,B] [--seconds S]\n");
    return 2;
}

bool ParseColour(const char* text, float out[3]) {
    return std::sscanf(text, "%f,%f,%f", &out[0], &out[1], &out[2]) == 3;
}

// The player's fields once they hold what its own device set (its number and a colour).
bool Complete(const NetworkedPlayer* p, uint32_t id) {
    return p && p->PlayerNumber == static_cast<int>(id) &&
           (p->PlayerColorR != 0 || p->PlayerColorG != 0 || p->PlayerColorB != 0);
}

void Print(const NetworkedPlayer& p) {
    std::printf("player %u: number %d colour %g %g %g\n", p.netId(), p.PlayerNumber, p.PlayerColorR,
                p.PlayerColorG, p.PlayerColorB);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string role = argv[1];
    if (role != "host" && role != "join") return Usage();
    int arg = 2;
    std::string address = "127.0.0.1";
    long port = 0;
    if (role == "join") {
        if (argc < 4) return Usage();
        address = argv[2];
        port = std::strtol(argv[3], nullptr, 10);
        arg = 4;
    }
    float colour[3] = {47, 149, 208};
    double seconds = 15;
    for (; arg < argc; ++arg) {
        const std::string a = argv[arg];
        if (arg + 1 >= argc) return Usage();
        const char* v = argv[++arg];
        if (a == "--port")
            port = std::strtol(v, nullptr, 10);
        else if (a == "--color" && ParseColour(v, colour))
            continue;
        else if (a == "--seconds")
            seconds = std::strtod(v, nullptr);
        else
            return Usage();
    }
    if (port < 0 || port > 65535) return Usage();
    if (role == "host" && port == 0) port = FindFreeRelayPort(address);

    Device device;
    device.store().SetFloat(keys::kColorPlayer1R, colour[0]);
    device.store().SetFloat(keys::kColorPlayer1G, colour[1]);
    device.store().SetFloat(keys::kColorPlayer1B, colour[2]);
    relay_demo::RegisterScenes(device, static_cast<int>(port), address);
    LocalMatchDirectory directory;
    InstallMatchDirectory(device, directory.Connect(device, address));
    device.LoadScene("MainMenu");
    device.Step();

    NetworkManager& manager = device.Resident<NetworkManager>();
    if (role == "host") {
        relay_demo::SceneMatchMaker(device)->FindInternetMatch("Default");
    } else {
        MatchInfo info;
        info.hostAddress = address;
        info.hostPort = static_cast<uint16_t>(port);
        if (!manager.StartClient(info)) return 1;
    }

    // The host waits for its client's player; the client for both players; then the client
    // leaves, and the host ends when it sees the client go.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool printedMatch = false, sawClient = false, sawHost = false;
    while (std::chrono::steady_clock::now() < deadline) {
        device.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (role == "host") {
            if (!printedMatch && manager.isHost() && manager.match) {
                std::printf("match %llu %s %ld\n",
                            static_cast<unsigned long long>(manager.match->networkId),
                            manager.match->hostAddress.c_str(), port);
                std::fflush(stdout);
                printedMatch = true;
            }
            const NetworkedPlayer* client = manager.Player(kClientPlayerId);
            if (!sawClient && Complete(client, kClientPlayerId)) {
                Print(*manager.Player(kHostPlayerId));
                Print(*client);
                sawClient = true;
            }
            if (sawClient && manager.numPlayers() == 1) return 0;
        } else {
            const NetworkedPlayer* host = manager.Player(kHostPlayerId);
            const NetworkedPlayer* own = manager.Player(kClientPlayerId);
            // Its own player counts once the host has sent back what its command set.
            if (!sawHost && Complete(host, kHostPlayerId) && Complete(own, kClientPlayerId) &&
                manager.updatesReceived(kClientPlayerId) > 0) {
                Print(*host);
                Print(*own);
                sawHost = true;
                manager.Stop();
                return 0;
            }
            if (!manager.isClient()) break;
        }
    }
    for (const auto& line : device.log().lines()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "relay_peer: the exchange did not complete\n");
    return 1;
}
