// relay_peer: one side of a relay match in a process of its own, to show two processes finding
// each other through the game service's match list and exchanging the players' replicated
// fields over the relay.
//
//   relay_peer [--port P] [--color R,G,B] [--seconds S]
//
// The service is the game's own setting (GRIDRALLY_SERVICE=host:port, GRIDRALLY_PLAYER_NAME,
// the account kept in the data folder, $XDG_DATA_HOME/gridrally). The peer signs in (creating
// its account the first time), then finds a match as the menu's match-maker does: the first
// peer lists "Default", finds none, creates it and hosts it on 127.0.0.1:P (P = 0, the default,
// takes a free port), printing "host match ID ADDRESS PORT" once it listens; a later peer finds
// it, joins it and prints "join match ID ADDRESS PORT". Each prints
// "player N: number K colour R G B" for both players once it has seen them complete. The joiner
// then leaves; the host quits when it sees its client go (a lone host destroys its match at
// quit) and prints "matches left: N", what the service lists of "Default" afterwards.
// Exit 0 when all that happened within S seconds (default 15), 1 otherwise.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "keys/key_table.hpp"
#include "online/network_manager.hpp"
#include "online/networked_player.hpp"
#include "platform/net/relay_host.hpp"
#include "platform/services/match_directory_slot.hpp"
#include "platform/services/net_game_service.hpp"
#include "relay_scenes.hpp"

namespace {

using namespace gr;
using SteadyClock = std::chrono::steady_clock;

// The match name the menu's match-maker looks for and creates.
constexpr const char* kMatchName = "Default";

int Usage() {
    std::fprintf(stderr, "usage: relay_peer [--port P] [--color R,G,B] [--seconds S]\n"
                         "       (the service: GRIDRALLY_SERVICE=host:port)\n");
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

// Frames of the device until `done` holds or the deadline passes.
bool StepUntil(Device& device, SteadyClock::time_point deadline, const std::function<bool()>& done) {
    while (SteadyClock::now() < deadline) {
        device.Step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

int Fail(Device& device, const char* what) {
    for (const auto& line : device.log().lines()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "relay_peer: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string address = "127.0.0.1";
    long port = 0;
    float colour[3] = {47, 149, 208};
    double seconds = 15;
    for (int arg = 1; arg < argc; ++arg) {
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
    NetSettings settings;
    std::string error;
    if (!NetSettingsFromEnvironment(settings, error)) {
        std::fprintf(stderr, "relay_peer: %s\n",
                     error.empty() ? "no service address (set GRIDRALLY_SERVICE=host:port)" : error.c_str());
        return 2;
    }
    // Whether this peer hosts is only known once it has listed: every peer takes a port.
    if (port == 0) port = FindFreeRelayPort(address);
    const SteadyClock::time_point deadline =
        SteadyClock::now() +
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));

    Device device;
    device.store().SetFloat(keys::kColorPlayer1R, colour[0]);
    device.store().SetFloat(keys::kColorPlayer1G, colour[1]);
    device.store().SetFloat(keys::kColorPlayer1B, colour[2]);
    auto service = std::make_shared<NetGameService>(device, settings);
    // The match list needs a signed-in player; the first sign-in creates the account.
    if (!StepUntil(device, deadline, [&] { return service->IsConnected(); }))
        return Fail(device, "could not reach the service");
    std::optional<bool> signedIn;
    service->SignInInteractive([&](bool ok) { signedIn = ok; });
    if (!StepUntil(device, deadline, [&] { return signedIn.has_value(); }) || !*signedIn)
        return Fail(device, "could not sign in to the service");
    auto directory = std::make_shared<NetMatchDirectory>(*service);
    InstallMatchDirectory(device, directory);

    relay_demo::RegisterScenes(device, static_cast<int>(port), address);
    device.LoadScene("MainMenu");
    device.Step();
    NetworkManager& manager = device.Resident<NetworkManager>();
    relay_demo::SceneMatchMaker(device)->FindInternetMatch(kMatchName);

    auto printMatch = [&](const char* role) {
        std::printf("%s match %llu %s %u\n", role,
                    static_cast<unsigned long long>(manager.match->networkId),
                    manager.match->hostAddress.c_str(), manager.match->hostPort);
        std::fflush(stdout);
        return true;
    };
    // The host waits for its client's player and then for the client to leave; the client for
    // both players, its own counting once the host has sent back what its command set.
    bool printedMatch = false, sawPlayers = false;
    const bool exchanged = StepUntil(device, deadline, [&] {
        if (manager.isHost()) {
            if (!printedMatch && manager.match) printedMatch = printMatch("host");
            const NetworkedPlayer* client = manager.Player(kClientPlayerId);
            if (!sawPlayers && Complete(client, kClientPlayerId)) {
                Print(*manager.Player(kHostPlayerId));
                Print(*client);
                sawPlayers = true;
            }
            return sawPlayers && manager.numPlayers() == 1;
        }
        if (!manager.isClient()) return false;
        if (!printedMatch && manager.match) printedMatch = printMatch("join");
        const NetworkedPlayer* host = manager.Player(kHostPlayerId);
        const NetworkedPlayer* own = manager.Player(kClientPlayerId);
        if (Complete(host, kHostPlayerId) && Complete(own, kClientPlayerId) &&
            manager.updatesReceived(kClientPlayerId) > 0) {
            Print(*host);
            Print(*own);
            return true;
        }
        return false;
    });
    if (!exchanged) return Fail(device, "the exchange did not complete");
    if (manager.isClient()) {
        manager.Stop();
        return 0;
    }

    // The host quits alone: its match-maker destroys the match. The service answers in order,
    // so a list sent after the destroy shows what is left.
    device.Quit();
    std::optional<size_t> left;
    MatchListQuery query;
    query.nameFilter = kMatchName;
    directory->ListMatches(query, [&](bool ok, const std::string&, const std::vector<MatchSummary>& m) {
        if (ok) left = m.size();
    });
    if (!StepUntil(device, deadline, [&] { return left.has_value(); }))
        return Fail(device, "the service did not list the matches after quit");
    std::printf("matches left: %zu\n", *left);
    return 0;
}
