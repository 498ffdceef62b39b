/*
 * Simulates a multiplayer game service in memory for clients that share one process. The hub owns
 * a single State with the clients, rooms, players and registered achievements; a HubClient keeps a
 * weak pointer to it and a client number, and looks its record up again at each request. Searches
 * and rooms change inside the call, while sign-in results, reports and listener events wait in the
 * queue of the client's device. Queued work finds its client by number and is dropped when the
 * client or the hub has gone.
 */
#include "platform/services/game_hub.hpp"

#include <algorithm>

#include "platform/device/device.hpp"
#include "platform/services/service_screen.hpp"

namespace gr {

namespace {

// One player's progress on one achievement. The flag is separate from the steps because a progress
// report can unlock without adding steps.
struct Record {
    int steps = 0;
    bool unlocked = false;
};

}  // namespace

// Players are keyed by player id and stay when their clients go, so a later client with the same
// id finds its achievements and scores again. Clients and rooms are keyed by counters that are not
// reused.
struct GameServiceHub::State {
    struct Client {
        // Borrowed: the device must stay valid while the client is connected, since Post calls
        // through it.
        Device* device = nullptr;
        HubIdentity identity;
        bool signedIn = false;
        bool searching = false;
        unsigned variant = 0;
        // Taken from nextSearch when a search begins; TryMatch serves lower numbers first.
        uint64_t searchOrder = 0;
        int room = 0;  // 0: in no room
        // Borrowed, and also used to recognise stale events: see PostToListener.
        RoomListener* listener = nullptr;
        std::map<std::string, int> cache;  // steps as this client holds them
    };
    struct Room {
        std::vector<int> members;  // client numbers
        // False marks a dropped room whose members have not left it yet.
        bool connected = true;
    };
    struct Player {
        std::string name;
        std::map<std::string, Record> achievements;
        std::map<std::string, int64_t> scores;
    };

    std::map<int, Client> clients;
    std::map<int, Room> rooms;
    std::map<std::string, Player> players;
    std::map<std::string, int> registered;  // achievement id -> total steps
    // Both start at 1, which leaves 0 free to mean "no client" and "no room".
    int nextClient = 1, nextRoom = 1;
    uint64_t nextSearch = 1;
    bool matching = true, unreliableLoss = false, reportsFail = false;
    // Counts matched pairs, not clients.
    int failConnections = 0;

    // The pointer stays valid while other clients come and go, until this client itself is erased.
    Client* Find(int c) {
        auto it = clients.find(c);
        return it == clients.end() ? nullptr : &it->second;
    }
    // The client number of a player, 0 when it has none.
    int NumberOf(const std::string& playerId) const {
        // If several clients share a player id, the one with the lowest number is found.
        for (auto& [n, c] : clients)
            if (c.identity.playerId == playerId) return n;
        return 0;
    }
    static std::string ParticipantId(int room, const Client& c) {
        // Player "ann" in room 3 is "p3-ann", so the id changes with the room and must be built
        // while the room number is still known.
        return "p" + std::to_string(room) + "-" + c.identity.playerId;
    }
    // Runs `fn(client)` in the service phase of client c's device, if it is still there.
    void Post(const std::shared_ptr<State>& self, int c, std::function<void(Client&)> fn) {
        Client* cl = Find(c);
        if (!cl) return;
        std::weak_ptr<State> weak = self;
        cl->device->Post([weak, c, fn = std::move(fn)] {
            auto s = weak.lock();
            if (!s) return;
            // Looked up again at delivery, because the client found at posting time may have been
            // erased since.
            if (Client* target = s->Find(c)) fn(*target);
        });
    }
    void PostToListener(const std::shared_ptr<State>& self, int c,
                        std::function<void(RoomListener&)> fn) {
        Client* cl = Find(c);
        if (!cl || !cl->listener) return;
        RoomListener* l = cl->listener;
        Post(self, c, [l, fn = std::move(fn)](Client& target) {
            // An event queued for an earlier listener is dropped once a new quick game has set
            // another one.
            if (target.listener == l) fn(*l);
        });
    }
    std::vector<int> Others(int room, int c) {
        std::vector<int> out;
        auto it = rooms.find(room);
        if (it == rooms.end()) return out;
        for (int m : it->second.members)
            if (m != c) out.push_back(m);
        return out;
    }
    // Takes client c out of its room; the others see it leave.
    void RemoveFromRoom(const std::shared_ptr<State>& self, int c) {
        Client* cl = Find(c);
        if (!cl || cl->room == 0) return;
        const int room = cl->room;
        // Built before cl->room is cleared, since the id contains the room number.
        const Participant who{ParticipantId(room, *cl), cl->identity.displayName};
        Room& r = rooms[room];
        const bool connected = r.connected;
        std::erase(r.members, c);
        cl->room = 0;
        // Members of a dropped room have already been told of the disconnection, so they get no
        // second event.
        if (connected) {
            for (int o : r.members) {
                PostToListener(self, o, [who](RoomListener& l) {
                    l.OnParticipantLeft(who);
                    l.OnPeersDisconnected({who.participantId});
                });
            }
        }
        // The last member to go deletes the room; r must not be used after this.
        if (r.members.empty()) rooms.erase(room);
    }
    void TryMatch(const std::shared_ptr<State>& self) {
        if (!matching) return;
        // Each round clears two searching flags, so the loop ends when no two waiting searches
        // share a variant.
        for (;;) {
            std::vector<int> waiting;
            for (auto& [n, c] : clients)
                if (c.searching) waiting.push_back(n);
            std::sort(waiting.begin(), waiting.end(), [this](int a, int b) {
                return clients[a].searchOrder < clients[b].searchOrder;
            });
            int a = 0, b = 0;
            // Takes the oldest search that has a partner, with its earliest partner. For waiting
            // variants 1, 2, 2, 1 the first round pairs the first and fourth, the next round the
            // second and third. A non-zero b stops both loops, which works because client numbers
            // start at 1.
            for (size_t i = 0; i < waiting.size() && !b; ++i)
                for (size_t j = i + 1; j < waiting.size() && !b; ++j)
                    if (clients[waiting[i]].variant == clients[waiting[j]].variant) {
                        a = waiting[i];
                        b = waiting[j];
                    }
            if (!b) return;
            clients[a].searching = clients[b].searching = false;
            if (failConnections > 0) {
                // A failed match uses up both searches. With a count of 1 and four waiting
                // searches of one variant, the first two hear a failure and the other two get a
                // room.
                --failConnections;
                for (int c : {a, b})
                    PostToListener(self, c, [](RoomListener& l) { l.OnRoomConnected(false); });
                continue;
            }
            const int room = nextRoom++;
            rooms[room].members = {a, b};
            // Both clients are in the room before any event is queued, so a listener that asks for
            // the participants finds its opponent there too.
            clients[a].room = clients[b].room = room;
            for (int c : {a, b}) {
                const int other = c == a ? b : a;
                const std::string otherId = ParticipantId(room, clients[other]);
                PostToListener(self, c, [otherId](RoomListener& l) {
                    // One queued call delivers all three, so the peer is announced before the room
                    // reports success.
                    l.OnRoomSetupProgress(100.0f);
                    l.OnPeersConnected({otherId});
                    l.OnRoomConnected(true);
                });
            }
        }
    }
    void LoadCache(Client& c) {
        Player& p = players[c.identity.playerId];
        c.cache.clear();
        // Indexing creates a zero record for a registered achievement the player has not touched,
        // so AchievementSteps gives 0 for it instead of empty. The next loop adds achievements
        // that have progress but no registration.
        for (auto& [id, total] : registered) c.cache[id] = p.achievements[id].steps;
        for (auto& [id, rec] : p.achievements) c.cache[id] = rec.steps;
    }
};

namespace {

using State = GameServiceHub::State;

// One device's handle on the hub. Without a hub or client record, the queries answer as signed out
// and outside a room.
class HubClient final : public GameService {
  public:
    HubClient(std::shared_ptr<State> state, int number) : state_(std::move(state)), n_(number) {}
    ~HubClient() override {
        if (auto s = state_.lock()) {
            // Must come before the erase: RemoveFromRoom needs the client's record to tell the
            // others who left and to take its number off the member list.
            s->RemoveFromRoom(s, n_);
            s->clients.erase(n_);
        }
    }

    void Activate() override {}

    bool IsSignedIn() const override {
        auto* c = Me();
        return c && c->signedIn;
    }
    void SignInSilent(ResultCallback done) override {
        auto* c = Me();
        // The outcome is fixed at the call, though it is delivered later. A successful sign-in of
        // either kind sets the flag and SignOut clears it.
        SignIn(c && c->identity.remembered, std::move(done));
    }
    void SignInInteractive(ResultCallback done) override {
        auto* c = Me();
        SignIn(c && c->identity.interactiveSucceeds, std::move(done));
    }
    void SignOut() override {
        if (auto* c = Me()) {
            c->signedIn = false;
            // After this a silent sign-in fails until an interactive one has succeeded.
            c->identity.remembered = false;
        }
    }
    std::string LocalUserName() const override {
        auto* c = Me();
        return c && c->signedIn ? c->identity.displayName : std::string();
    }

    // The opponent bounds are ignored, as TryMatch makes rooms of exactly two.
    void CreateQuickGame(unsigned, unsigned, unsigned variant, RoomListener* listener) override {
        auto s = state_.lock();
        auto* c = Me();
        if (!s || !c) return;
        // The old room's other member sees this player leave, but the player gets no OnLeftRoom
        // for it.
        if (c->room) s->RemoveFromRoom(s, n_);
        c->listener = listener;
        if (!c->signedIn) {
            s->PostToListener(s, n_, [](RoomListener& l) { l.OnRoomConnected(false); });
            return;
        }
        c->searching = true;
        c->variant = variant;
        // Starting again while still searching overwrites the variant and moves the search to the
        // back of the queue.
        c->searchOrder = s->nextSearch++;
        // Queued before TryMatch, which may queue the 100 percent report at once.
        s->PostToListener(s, n_, [](RoomListener& l) { l.OnRoomSetupProgress(20.0f); });
        s->TryMatch(s);
    }
    std::vector<Participant> ConnectedParticipants() const override {
        std::vector<Participant> out;
        auto s = state_.lock();
        auto* c = Me();
        // The test for room 0 has to precede the lookup, because indexing the map with 0 would
        // insert an empty room.
        if (!s || !c || !c->room || !s->rooms[c->room].connected) return out;
        for (int m : s->rooms[c->room].members)
            out.push_back(
                {State::ParticipantId(c->room, s->clients[m]), s->clients[m].identity.displayName});
        // Member order is the order of matching; sorting by id gives the listing a fixed order
        // that does not depend on who asks.
        std::sort(out.begin(), out.end(), [](const Participant& a, const Participant& b) {
            return a.participantId < b.participantId;
        });
        return out;
    }
    std::string SelfParticipantId() const override {
        auto* c = Me();
        return c && c->room ? State::ParticipantId(c->room, *c) : std::string();
    }
    bool IsRoomConnected() const override {
        auto s = state_.lock();
        auto* c = Me();
        return s && c && c->room && s->rooms[c->room].connected;
    }
    void LeaveRoom() override {
        auto s = state_.lock();
        auto* c = Me();
        if (!s || !c) return;
        c->searching = false;
        if (!c->room) return;
        // Read before the removal, which may delete the room.
        const bool connected = s->rooms[c->room].connected;
        s->RemoveFromRoom(s, n_);
        if (connected) s->PostToListener(s, n_, [](RoomListener& l) { l.OnLeftRoom(); });
    }
    void SendToAll(bool reliable, std::vector<uint8_t> data) override {
        auto s = state_.lock();
        auto* c = Me();
        if (!s || !c || !IsRoomConnected()) return;
        // The loss is decided when sending and affects every receiver; reliable messages pass.
        if (!reliable && s->unreliableLoss) return;
        const std::string sender = State::ParticipantId(c->room, *c);
        // Each queued call holds its own copy of the bytes, so delivery does not depend on the
        // sender still being there.
        for (int o : s->Others(c->room, n_))
            s->PostToListener(s, o, [reliable, sender, data](RoomListener& l) {
                l.OnRealTimeMessageReceived(reliable, sender, data);
            });
    }

    void ReportProgress(const std::string& id, double progress, ResultCallback done) override {
        Report(std::move(done), [id, progress](State& s, State::Client& c) {
            // Lower values store nothing: a report of 99.5 is answered with success but leaves no
            // trace.
            if (progress >= 100.0) s.players[c.identity.playerId].achievements[id].unlocked = true;
        });
    }
    void IncrementAchievement(const std::string& id, int steps, ResultCallback done) override {
        Report(std::move(done), [id, steps](State& s, State::Client& c) {
            Record& r = s.players[c.identity.playerId].achievements[id];
            // The count test keeps an unknown id from being registered by the indexing.
            const int total = s.registered.count(id) ? s.registered[id] : 0;
            r.steps += std::max(0, steps);
            // With a total of 10, 8 steps plus 5 make 13, which is cut to 10 and unlocks. With a
            // total of 0 the steps grow without limit and unlock nothing.
            if (total > 0 && r.steps >= total) {
                r.steps = total;
                r.unlocked = true;
            }
            // Report runs this before the result callback, so a callback that asks for the steps
            // sees the new count.
            c.cache[id] = r.steps;
        });
    }
    std::optional<int> AchievementSteps(const std::string& id) const override {
        auto* c = Me();
        // The cache survives a sign-out, so this check is what hides it.
        if (!c || !c->signedIn) return std::nullopt;
        auto it = c->cache.find(id);
        if (it == c->cache.end()) return std::nullopt;
        return it->second;
    }
    void ReportScore(int64_t score, const std::string& board, ResultCallback done) override {
        Report(std::move(done), [score, board](State& s, State::Client& c) {
            auto& best = s.players[c.identity.playerId].scores;
            auto it = best.find(board);
            // Keeps the best score. A lower or equal one still reports success, and a first score
            // is stored even if negative.
            if (it == best.end() || score > it->second) best[board] = score;
        });
    }

    void ShowAchievementsUI() override {
        auto s = state_.lock();
        auto* c = Me();
        if (!s || !c || !c->signedIn) return;
        std::vector<std::string> rows;
        auto& mine = s->players[c->identity.playerId].achievements;
        std::map<std::string, int> ids = s->registered;
        // emplace leaves registered totals alone; an unregistered achievement gets 0 and shows as
        // locked or unlocked, without a step count.
        for (auto& [id, rec] : mine) ids.emplace(id, 0);
        for (auto& [id, total] : ids) {
            // Looks before indexing, so that showing the screen adds no records to the player.
            const Record rec = mine.count(id) ? mine[id] : Record{};
            std::string row = id + "   ";
            if (rec.unlocked)
                row += "unlocked";
            else if (total > 0)
                row += std::to_string(rec.steps) + " / " + std::to_string(total);
            else
                row += "locked";
            rows.push_back(row);
        }
        ShowServiceScreen(*c->device, "Achievements", rows);
    }
    void ShowLeaderboardUI() override {
        auto s = state_.lock();
        auto* c = Me();
        if (!s || !c || !c->signedIn) return;
        std::vector<std::string> rows;
        // Used as a sorted set: each board appears once, by name, however many players have scores
        // on it.
        std::map<std::string, bool> boards;
        for (auto& [id, p] : s->players)
            for (auto& [b, v] : p.scores) boards[b] = true;
        for (auto& [b, on] : boards) {
            rows.push_back(b);
            int rank = 0;
            // Equal scores still get consecutive ranks.
            for (auto& [name, score] : LeaderboardOf(*s, b))
                rows.push_back("  " + std::to_string(++rank) + ". " + name + "   " +
                               std::to_string(score));
        }
        if (rows.empty()) rows.push_back("No scores yet");
        ShowServiceScreen(*c->device, "Leaderboards", rows);
    }

    static std::vector<std::pair<std::string, int64_t>> LeaderboardOf(const State& s,
                                                                      const std::string& b) {
        std::vector<std::pair<std::string, int64_t>> out;
        for (auto& [id, p] : s.players) {
            auto it = p.scores.find(b);
            if (it != p.scores.end()) out.emplace_back(p.name, it->second);
        }
        // The stable sort keeps players with equal scores in order of player id, the order of the
        // map.
        std::stable_sort(out.begin(), out.end(),
                         [](auto& x, auto& y) { return x.second > y.second; });
        return out;
    }

  private:
    State::Client* Me() const {
        auto s = state_.lock();
        return s ? s->Find(n_) : nullptr;
    }
    void SignIn(bool succeeds, ResultCallback done) {
        auto s = state_.lock();
        if (!s || !Me()) return;
        s->Post(s, n_, [succeeds, done = std::move(done), weak = state_](State::Client& c) {
            if (succeeds) {
                c.signedIn = true;
                c.identity.remembered = true;
                // Loaded before the callback runs, so the callback can already query steps.
                if (auto st = weak.lock()) st->LoadCache(c);
            } else {
                // A failed attempt also signs out a client that was signed in.
                c.signedIn = false;
            }
            if (done) done(succeeds);
        });
    }
    // Answers a report in the service phase; `apply` records it when it succeeds.
    void Report(ResultCallback done, std::function<void(State&, State::Client&)> apply) {
        auto s = state_.lock();
        if (!s || !Me()) return;
        // Fixed at the call: signing out or switching report failures afterwards does not change
        // the answer of a report already queued.
        const bool ok = Me()->signedIn && !s->reportsFail;
        s->Post(s, n_,
                [ok, done = std::move(done), apply = std::move(apply),
                 weak = state_](State::Client& c) {
                    auto st = weak.lock();
                    if (ok && st) apply(*st, c);
                    if (done) done(ok);
                });
    }

    // Weak, so a client does not keep the hub's state alive.
    std::weak_ptr<State> state_;
    int n_;
};

}  // namespace

GameServiceHub::GameServiceHub() : state_(std::make_shared<State>()) {}
GameServiceHub::~GameServiceHub() = default;

std::unique_ptr<GameService> GameServiceHub::Connect(Device& device, HubIdentity identity) {
    const int n = state_->nextClient++;
    State::Client& c = state_->clients[n];
    c.device = &device;
    c.identity = std::move(identity);
    // Connecting with a known player id keeps that player's progress but replaces the display
    // name.
    state_->players[c.identity.playerId].name = c.identity.displayName;
    return std::make_unique<HubClient>(state_, n);
}

void GameServiceHub::RegisterAchievement(const std::string& id, int totalSteps) {
    // A negative total counts as 0. Registering an id again replaces its total and leaves existing
    // records as they are.
    state_->registered[id] = std::max(0, totalSteps);
}

void GameServiceHub::SetMatching(bool on) {
    state_->matching = on;
    // Searches that waited while matching was off are paired here; when it is switched off this
    // does nothing.
    state_->TryMatch(state_);
}
void GameServiceHub::FailNextRoomConnections(int count) {
    // Replaces the remaining count, it does not add to it.
    state_->failConnections = std::max(0, count);
}
void GameServiceHub::SetUnreliableLoss(bool on) { state_->unreliableLoss = on; }
void GameServiceHub::SetReportsFail(bool on) { state_->reportsFail = on; }

void GameServiceHub::DropRoom(const std::string& playerId) {
    // An unknown player gives number 0, for which Find returns null.
    State::Client* c = state_->Find(state_->NumberOf(playerId));
    if (!c || !c->room) return;
    const int room = c->room;
    State::Room& r = state_->rooms[room];
    if (!r.connected) return;
    // The members stay in the room until they leave, so they keep their participant ids while
    // IsRoomConnected turns false.
    r.connected = false;
    for (int m : r.members) {
        std::vector<std::string> others;
        for (int o : state_->Others(room, m))
            others.push_back(State::ParticipantId(room, state_->clients[o]));
        state_->PostToListener(state_, m,
                               [others](RoomListener& l) { l.OnPeersDisconnected(others); });
    }
}

void GameServiceHub::DisconnectPlayer(const std::string& playerId) {
    const int n = state_->NumberOf(playerId);
    State::Client* c = state_->Find(n);
    if (!c || !c->room) return;
    const int room = c->room;
    // Collected before the removal, after which this player's room number no longer leads to the
    // others.
    std::vector<std::string> others;
    for (int o : state_->Others(room, n))
        others.push_back(State::ParticipantId(room, state_->clients[o]));
    state_->RemoveFromRoom(state_, n);
    // Its own side: a room of its own that is no longer connected.
    const int lone = state_->nextRoom++;
    // Keeps c->room non-zero, so the player still counts as being in a room, and RoomCount
    // includes it until the player leaves.
    state_->rooms[lone] = {{n}, false};
    c->room = lone;
    state_->PostToListener(state_, n, [others](RoomListener& l) { l.OnPeersDisconnected(others); });
}

void GameServiceHub::InjectMessage(const std::string& toPlayerId, const std::string& senderId,
                                   std::vector<uint8_t> data, bool reliable) {
    // Needs just a listener: neither the sender id nor the player's being in a room is checked.
    state_->PostToListener(state_, state_->NumberOf(toPlayerId),
                           [reliable, senderId, data](RoomListener& l) {
                               l.OnRealTimeMessageReceived(reliable, senderId, data);
                           });
}

int GameServiceHub::Steps(const std::string& playerId, const std::string& id) const {
    // Reads the player's stored record, not a client's cache, and uses find so that asking creates
    // nothing.
    auto p = state_->players.find(playerId);
    if (p == state_->players.end()) return 0;
    auto a = p->second.achievements.find(id);
    return a == p->second.achievements.end() ? 0 : a->second.steps;
}

bool GameServiceHub::Unlocked(const std::string& playerId, const std::string& id) const {
    auto p = state_->players.find(playerId);
    if (p == state_->players.end()) return false;
    auto a = p->second.achievements.find(id);
    return a != p->second.achievements.end() && a->second.unlocked;
}

std::vector<std::pair<std::string, int64_t>> GameServiceHub::Leaderboard(
    const std::string& board) const {
    return HubClient::LeaderboardOf(*state_, board);
}

int GameServiceHub::SearchCount() const {
    int n = 0;
    for (auto& [k, c] : state_->clients) n += c.searching ? 1 : 0;
    return n;
}

int GameServiceHub::RoomCount() const { return static_cast<int>(state_->rooms.size()); }

}  // namespace gr
