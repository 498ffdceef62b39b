/*
 * Turns one call of FindInternetMatch into a running match: a list of matches comes back, an empty
 * one makes this device host, and otherwise it joins the last entry. Joining also starts a timer
 * that falls back to hosting if the menu is still open. Answers arrive through callbacks; those
 * that need the component hold a Ref and do nothing once it is gone. The match, the kept list and
 * the relay settings live in the device's NetworkManager, so Start has to fill them in before a
 * match is created.
 */
#include "online/match_maker.hpp"

#include <limits>

#include "keys/key_table.hpp"
#include "online/network_manager.hpp"
#include "platform/device/device.hpp"
#include "platform/services/match_directory_slot.hpp"

namespace gr {
namespace {

constexpr char kMenuScene[] = "MainMenu";
constexpr char kOnlineDual[] = "OnlineDual";
constexpr char kDefaultMatch[] = "Default";
constexpr int kOnlineTracks = 4;  // the online scene is one of "Track1" to "Track4"

// A device that joined and is still in the menu after these waits hosts a match itself.
constexpr float kTimeOutFirstWait = 5, kTimeOutSecondWait = 1;

// Asks for page 0 with ten entries and no private matches, so a handler that takes the last entry
// takes the last of this page, not of the whole directory.
MatchListQuery Query(const std::string& nameFilter) {
    MatchListQuery q;
    q.page = 0;
    q.pageSize = 10;
    q.nameFilter = nameFilter;
    q.includePrivate = false;
    q.eloScoreTarget = 0;
    q.requestDomain = 0;
    return q;
}

// One match "Default" with id 7 and one of four places taken gives: Kept matches (1): "Default" id
// 7, 1/4 players. An empty list gives just the head with 0.
std::string Describe(const std::vector<MatchSummary>& matches) {
    std::string line = "Kept matches (" + std::to_string(matches.size()) + ")";
    for (const auto& m : matches)
        line += ": \"" + m.name + "\" id " + std::to_string(m.networkId) + ", " +
                std::to_string(m.currentSize) + "/" + std::to_string(m.maxSize) + " players";
    return line;
}

}  // namespace

// StartRoutine finds the routine by this text, so the name here and the one in OnInternetMatchList
// must stay equal.
MatchMaker::MatchMaker() { MapRoutine("TimeOut", &MatchMaker::TimeOut); }

NetworkManager& MatchMaker::manager() const { return device().Resident<NetworkManager>(); }

MatchDirectory* MatchMaker::Directory() {
    MatchDirectory* d = manager().directory();
    if (!d) log().Write("match-maker: this device has no match directory");
    return d;
}

// Without a directory `done` is dropped uncalled, so a caller must not wait for an answer.
void MatchMaker::ListMatches(const std::string& nameFilter, MatchDirectory::ListDone done) {
    if (MatchDirectory* d = Directory()) d->ListMatches(Query(nameFilter), std::move(done));
}

// Captures the manager and the log instead of this component, so the answer needs no live
// MatchMaker. A failed listing leaves the earlier list in place.
MatchDirectory::ListDone MatchMaker::KeepList() {
    NetworkManager* m = &manager();
    DebugLog* l = &log();
    return [m, l](bool success, const std::string& info, const std::vector<MatchSummary>& list) {
        if (success)
            m->matches = list;
        else
            l->Write("match-maker: listing matches failed: " + info);
    };
}

void MatchMaker::Start() {
    NetworkManager& m = manager();
    // The carried copy stops here; going on would overwrite the settings of the match in progress
    // with this component's fields.
    if (carried_) return;
    m.matchName = MatchName;
    m.relay.address = NetworkAddress;
    // A port outside 1 to 65535 becomes 0 instead of being cut to 16 bits: 9000 stays 9000, while
    // 70000 would otherwise wrap to 4464.
    m.relay.port = NetworkPort > 0 && NetworkPort <= std::numeric_limits<uint16_t>::max()
                       ? static_cast<uint16_t>(NetworkPort)
                       : 0;
    ListMatches(m.matchName, KeepList());
}

void MatchMaker::FindInternetMatch(const std::string& matchName) {
    // Range leaves out its upper bound, hence the + 1: Range(1, 5) gives 1 to 4. The scene is
    // chosen before the list is asked for, so it is set whether this device ends up as host or
    // client.
    manager().onlineScene = "Track" + std::to_string(device().random().Range(1, kOnlineTracks + 1));
    store().SetString(keys::kGamemode, kOnlineDual);
    Ref<MatchMaker> self(this);
    ListMatches(matchName, [self](bool ok, const std::string& info, const auto& list) {
        if (MatchMaker* mm = self.Get()) mm->OnInternetMatchList(ok, info, list);
    });
}

void MatchMaker::OnInternetMatchList(bool success, const std::string&,
                                     const std::vector<MatchSummary>& matches) {
    if (!success) {
        log().Write("Couldn't connect to match maker");
        return;
    }
    if (matches.empty()) {
        log().Write("No matches in requested room!");
        CreateInternetMatch(kDefaultMatch);
        return;
    }
    log().Write("A list of matches was returned");
    MatchJoinRequest join;
    // The list is not empty here, which back() requires.
    join.networkId = matches.back().networkId;
    join.password = "";
    join.publicClientAddress = "";
    join.privateClientAddress = "";
    join.eloScore = 0;
    join.requestDomain = 0;
    if (MatchDirectory* d = Directory()) {
        Ref<MatchMaker> self(this);
        d->JoinMatch(join, [self](bool ok, const std::string& info, const MatchInfo& match) {
            if (MatchMaker* mm = self.Get()) mm->OnJoinInternetMatch(ok, info, match);
        });
    }
    // Starts with the request, not with its answer, so a join that fails or is never answered
    // still ends in hosting.
    StartRoutine("TimeOut");
}

void MatchMaker::CreateInternetMatch(const std::string& matchName) {
    MatchCreateRequest create;
    create.name = matchName;
    create.size = 4;
    create.advertise = true;
    create.password = "";
    create.publicClientAddress = "";
    create.privateClientAddress = "";
    // Start has put the checked port here, so this can be 0 when NetworkPort was out of range.
    create.hostPort = manager().relay.port;
    create.eloScore = 0;
    create.requestDomain = 0;
    if (MatchDirectory* d = Directory()) {
        Ref<MatchMaker> self(this);
        d->CreateMatch(create, [self](bool ok, const std::string& info, const MatchInfo& match) {
            if (MatchMaker* mm = self.Get()) mm->OnInternetMatchCreate(ok, info, match);
        });
    }
}

void MatchMaker::OnInternetMatchCreate(bool success, const std::string&, const MatchInfo& info) {
    if (!success) {
        log().Write("Create match failed");
        return;
    }
    log().Write("Create match succeeded");
    // Entered runs first: the manager already holds the match and player number 1 when the host
    // starts.
    Entered(1, info).StartHost();
}

void MatchMaker::OnJoinInternetMatch(bool success, const std::string&, const MatchInfo& info) {
    // Nothing is undone or retried here; the TimeOut routine begun with the request takes over.
    if (!success) {
        log().Write("Join match failed");
        return;
    }
    log().Write("Able to join a match");
    Entered(2, info).StartClient(info);
}

NetworkManager& MatchMaker::Entered(int playerNumber, const MatchInfo& info) {
    PlayerNumber = playerNumber;
    NetworkManager& m = manager();
    m.playerNumber = playerNumber;
    m.match = info;
    return m;
}

// Gives a join six seconds in all: five, then a fresh listing and one more for its answer. That
// list is only logged; the decision to host rests on the scene alone.
Routine MatchMaker::TimeOut() {
    co_await WaitSeconds{kTimeOutFirstWait};
    ListMatches(manager().matchName, KeepList());
    co_await WaitSeconds{kTimeOutSecondWait};
    // Having left the menu is taken as the sign that a match has begun.
    if (device().activeSceneName() == kMenuScene) {
        StopAllRoutines();
        log().Write(Describe(manager().matches));
        CreateInternetMatch(kDefaultMatch);
    }
}

void MatchMaker::DestroyMatch() {
    NetworkManager& m = manager();
    MatchDirectory* d = Directory();
    if (!d || !m.match) return;
    DebugLog* l = &log();
    d->DestroyMatch(m.match->networkId, 0, [l](bool ok, const std::string& info) {
        if (!ok) l->Write("match-maker: destroying the match failed: " + info);
    });
    // Cleared without waiting for the answer, so a second call finds no match and sends nothing.
    // The id was read for the request above, so this has to come after it.
    m.match.reset();
}

void MatchMaker::OnApplicationQuit() {
    // With more than one player counted, the match is left standing for the others.
    if (manager().numPlayers() == 1) DestroyMatch();
}

void MatchMaker::DropConnection() {
    NetworkManager& m = manager();
    MatchDirectory* d = Directory();
    if (!d || !m.match) {
        log().Write("match-maker: no match to drop");
        return;
    }
    Ref<MatchMaker> self(this);
    // Only asks the service; the local connection is closed in OnMatchDropConnection, once the
    // answer is in.
    d->DropConnection(m.match->networkId, 0, 0, [self](bool ok, const std::string& info) {
        if (MatchMaker* mm = self.Get()) mm->OnMatchDropConnection(ok, info);
    });
}

void MatchMaker::OnMatchDropConnection(bool success, const std::string& extendedInfo) {
    NetworkManager& m = manager();
    if (!success) log().Write("match-maker: dropping the connection failed: " + extendedInfo);
    // Counted before Stop closes the connection, since the count decides whether the match is
    // destroyed.
    const int players = m.numPlayers();
    log().Write("Players: " + std::to_string(players));
    // Needs the match id, so it comes before the reset below. After a failed drop the match is not
    // destroyed, but this device still stops and forgets it.
    if (success && players == 1) DestroyMatch();
    // The device has left the match: its relay connection goes too.
    m.Stop();
    m.match.reset();
}

}  // namespace gr
