/*
 * Speaks to the networked game service for one device. NetGameService, NetRemoteSettings and
 * NetMatchDirectory share one Core, which owns the connection and the state. Calls go out as
 * numbered requests whose callbacks wait in replies; Schedule runs Pump in the service phase, and
 * Pump gives each answer to its callback and unnumbered frames to Event. Rooms, reports and match
 * calls need a finished sign-in, and without one they fail or do nothing. Callbacks run in the
 * service phase, not inside the call that asked.
 */
#include "platform/services/net_game_service.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/device/device.hpp"
#include "platform/services/service_screen.hpp"

namespace gr {

using wire::Type;

namespace {

// Two lowercase digits a byte, high half first: 0x3f becomes "3f". FromHex reads only this form
// back.
std::string ToHex(const std::vector<uint8_t>& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t x : b) {
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

// Any character outside 0-9 and a-f, capitals included, makes the whole result empty. A single
// digit left over at the end is ignored: "abc" gives the one byte 0xab.
std::vector<uint8_t> FromHex(const std::string& s) {
    std::vector<uint8_t> out;
    auto val = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = val(s[i]), lo = val(s[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return out;
}

// The account this device holds at one service.
struct Account {
    std::string playerId;
    std::vector<uint8_t> token;
    bool remembered = false;
    // An id without its 32-byte token is useless: LoadAccount drops such a pair, and SignIn sends
    // neither part of it.
    bool valid() const { return !playerId.empty() && token.size() == 32; }
};

}  // namespace

// Always held by a shared pointer, since the views share it and queued callbacks hold it weakly.
// It takes no lock of its own: the worker thread stays inside NetClient, and everything here
// belongs to the thread that runs the device.
struct NetGameService::Core : std::enable_shared_from_this<NetGameService::Core> {
    // Not owned, and used for posting and logging as long as Core lives.
    Device& device;
    NetClient client;
    // True from the arrival of the hello's answer until the loss or a sign-out. Requests go out
    // only while it is set.
    bool ready = false;
    // Cleared when NetGameService is destroyed, although the other views may still hold this
    // object.
    bool alive = true;
    uint32_t nextRequest = 1;
    using Reply = std::function<void(const wire::Frame*)>;  // nullptr: no answer (lost)
    // Callbacks of requests under way, by request id. An entry leaves the map before its callback
    // is called.
    std::map<uint32_t, Reply> replies;

    // Sign-in.
    Account account;
    // resignIn remembers that the player was signed in when the connection was lost, so that the
    // next Ready signs in again without the game asking.
    bool signedIn = false, resignIn = false;
    std::string name;
    // Kept for the whole run, because each sign-in registers the full set again.
    std::map<std::string, int> defs;   // registered achievements
    std::map<std::string, int> cache;  // steps as this client holds them

    // Room.
    RoomListener* listener = nullptr;
    // True between the request for a quick game and its outcome; room events that arrive outside
    // this time are not passed on as part of a search.
    bool searching = false;
    // Id of the last room entered. It outlives a lost connection, unlike roomConnected, and is
    // cleared by leaving, signing out or a new search.
    uint64_t room = 0;
    bool roomConnected = false;
    std::string selfPid;
    std::vector<Participant> participants;

    // Remote settings.
    std::map<std::string, std::string> settings;
    std::map<int, std::function<void()>> handlers;
    int nextHandler = 1;

    // The worker may already be connecting while this runs, but what it brings waits in NetClient
    // until the first Pump. Schedule cannot be called from here, as shared_from_this needs the
    // finished shared pointer.
    Core(Device& d, NetSettings s) : device(d), client(std::move(s)) {
        name = client.settings().displayName;
        account = LoadAccount();
    }

    // ---- The account file ----

    std::string AccountPath() const {
        const NetSettings& s = client.settings();
        return s.dataDir + "/service-" + s.host + "-" + std::to_string(s.port) + ".account";
    }
    Account LoadAccount() const {
        Account a;
        std::ifstream in(AccountPath());
        std::string line;
        while (std::getline(in, line)) {
            // Lines without an equals sign and keys not known here are skipped; a missing file
            // just leaves the account empty.
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string k = line.substr(0, eq), v = line.substr(eq + 1);
            if (k == "player") a.playerId = v;
            if (k == "token") a.token = FromHex(v);
            if (k == "remembered") a.remembered = v == "1";
        }
        // A damaged file counts as no account at all, so the remembered mark does not survive on
        // its own.
        if (!a.valid()) a = {};
        return a;
    }
    // Written beside the old file and renamed over it, readable by the owner only.
    void SaveAccount() {
        const std::string path = AccountPath();
        std::error_code ec;
        std::filesystem::create_directories(client.settings().dataDir, ec);
        // The temporary file lies in the same folder so that the rename stays within one file
        // system and replaces the old file in one step.
        const std::string tmp = path + ".tmp";
        // The mode given here counts only when the file is created; the fchmod below also covers a
        // temporary file left from an earlier run.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            device.log().Write("Service account not saved: cannot write " + tmp);
            return;
        }
        ::fchmod(fd, 0600);
        const std::string text = "player=" + account.playerId + "\ntoken=" + ToHex(account.token) +
                                 "\nremembered=" + (account.remembered ? "1" : "0") + "\n";
        // A short write counts as a failure. The data is flushed before the rename, so that the
        // final name does not come to stand for contents that never reached the disk.
        const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                        ::fsync(fd) == 0;
        ::close(fd);
        // On failure the account file in place is untouched and only the temporary one is removed.
        if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
            device.log().Write("Service account not saved: cannot write " + path);
            std::remove(tmp.c_str());
        }
    }

    // ---- Requests ----

    // Runs `fn` in the next service phase, if the client still exists.
    void Later(std::function<void(Core&)> fn) {
        // The weak pointer keeps a queued callback from prolonging Core's life, and alive covers a
        // Core that other views still hold after the service is gone.
        std::weak_ptr<Core> weak = shared_from_this();
        device.Post([weak, fn = std::move(fn)] {
            if (auto c = weak.lock(); c && c->alive) fn(*c);
        });
    }
    // Sends a request; `reply` gets its answer in the service phase, or nullptr when the
    // connection is down or lost before the answer.
    void Request(const wire::Request& req, Reply reply) {
        // The failure is posted rather than called here, so a caller never gets its answer before
        // Request has returned.
        if (!ready) {
            if (reply) Later([reply](Core&) { reply(nullptr); });
            return;
        }
        const uint32_t id = nextRequest++;
        // Id 0 marks frames that answer no request, so the counter skips it when it wraps around.
        if (nextRequest == 0) nextRequest = 1;
        // Only real callbacks are stored, so the code that calls entries of replies need not test
        // them.
        if (reply) replies[id] = std::move(reply);
        client.Send(wire::EncodeRequest(req, id));
    }
    void Send(const wire::Request& req) { Request(req, nullptr); }

    static bool Ok(const wire::Frame* f, int32_t* value = nullptr) {
        // True needs three things: an answer arrived, it is a Result that was read to its end, and
        // it says yes. The value is handed out even when the result is false, so callers look at
        // the return value first.
        if (!f || f->type != Type::Result) return false;
        wire::Reader r = f->Fields();
        const bool ok = r.U8() != 0;
        const int32_t v = r.I32();
        if (value) *value = v;
        return r.done() && ok;
    }
    static wire::ErrorCode ErrorOf(const wire::Frame* f) {
        // A lost connection gives None, not an error code. SignIn relies on this to keep its
        // account when the service merely went away.
        if (!f || f->type != Type::Error) return wire::ErrorCode::None;
        wire::Reader r = f->Fields();
        return static_cast<wire::ErrorCode>(r.U16());
    }

    // ---- Sign-in ----

    // Signs in with the account this device holds; `create`: makes a new account when there is
    // none or the service no longer knows it. `remember`: a later silent sign-in succeeds.
    void SignIn(bool create, bool remember, ResultCallback done) {
        // Two cases are settled without asking the service: already signed in gives true, and
        // having no account while none may be made gives false.
        if (signedIn || (!create && !account.valid())) {
            const bool ok = signedIn;
            Later([done, ok](Core&) {
                if (done) done(ok);
            });
            return;
        }
        wire::SignIn req;
        if (account.valid()) {
            req.playerId = account.playerId;
            req.token = account.token;
        }
        req.displayName = name;
        // An empty player id in the request asks for a new account. The flag is taken now because
        // the account may have changed by the time the answer comes.
        const bool fresh = req.playerId.empty();
        Request(req, [this, create, remember, fresh, done](const wire::Frame* f) {
            if (f && f->type == Type::SignedIn) {
                wire::Reader r = f->Fields();
                const std::string id = r.Str();
                const std::vector<uint8_t> token = r.Blob();
                const std::string shown = r.Str();
                // A new account must come with a full token, or there would be nothing to sign in
                // with next time; for a known account the token in the answer is not looked at.
                if (r.done() && (!fresh || token.size() == 32)) {
                    if (fresh) account.token = token;
                    account.playerId = id;
                    // Only ever set here: a sign-in without remember, such as the one after a
                    // reconnect, leaves an earlier mark alone.
                    if (remember) account.remembered = true;
                    SaveAccount();
                    // The service has the last word on the name; this one is shown to the game and
                    // sent with the next sign-in.
                    name = shown;
                    return Registered(done);
                }
            }
            // A refused token on an interactive sign-in: the service no longer knows this
            // account, so a new one is made.
            if (ErrorOf(f) == wire::ErrorCode::AuthFailed && create && !fresh) {
                // Clearing the account makes the second try a fresh one, and a fresh try that is
                // refused does not come back here, so there is at most one retry.
                account = {};
                return SignIn(true, remember, done);
            }
            // Without a frame the connection was lost, which Lost logs itself.
            if (f) device.log().Write("Service sign-in refused");
            if (done) done(signedIn);
        });
    }
    // Registers the game's achievements and takes the player's record before the sign-in
    // counts, so the steps are known when the game hears it.
    void Registered(ResultCallback done) {
        wire::RegisterAchievements reg;
        for (auto& [id, steps] : defs) reg.defs.push_back({id, steps});
        // Sent without a callback and ahead of GetAchievements, so that the record asked for next
        // follows the registration on the same connection.
        Send(reg);
        Request(wire::GetAchievements{}, [this, done](const wire::Frame* f) {
            const bool ok = f && f->type == Type::Achievements;
            if (ok) {
                cache.clear();
                ReadAchievements(*f, [this](const std::string& id, int steps, int, bool) {
                    cache[id] = steps;
                });
                // Set only now, after the cache is filled. If the record does not arrive, the
                // sign-in counts as failed, though the account is already saved.
                signedIn = true;
            }
            if (done) done(ok);
        });
    }
    static void ReadAchievements(const wire::Frame& f,
                                 const std::function<void(const std::string&, int, int, bool)>& each) {
        wire::Reader r = f.Fields();
        const size_t n = r.Count();
        for (size_t i = 0; i < n && r.ok(); ++i) {
            const std::string id = r.Str();
            const int steps = r.I32(), total = r.I32();
            const bool unlocked = r.U8() != 0;
            // Checked again after the last field, so a record cut off in the middle is not
            // reported.
            if (r.ok()) each(id, steps, total, unlocked);
        }
    }

    // ---- What arrives ----

    void Pump() {
        for (auto& e : client.Take()) {
            // A callback run for an earlier event may have destroyed the service; the remaining
            // events are then dropped.
            if (!alive) return;
            if (e.kind == NetClient::Event::Kind::Ready) {
                // Set before the settings are applied, so that a settings handler can already send
                // requests.
                ready = true;
                ApplySettings(e.frame, true);
                if (resignIn) {
                    resignIn = false;
                    SignIn(false, false, nullptr);
                }
            } else if (e.kind == NetClient::Event::Kind::Lost) {
                Lost(e.error);
            } else if (e.frame.requestId != 0) {
                auto it = replies.find(e.frame.requestId);
                // This is the way of answers to requests sent without a callback, and of those
                // whose callbacks SignOut has taken away.
                if (it == replies.end()) continue;
                Reply r = std::move(it->second);
                // Removed before the call, because the callback may send new requests or sign out,
                // and both change the map.
                replies.erase(it);
                r(&e.frame);
            } else {
                Event(e.frame);
            }
        }
    }

    void Lost(const std::string& why) {
        // NetClient reports each failed try too, and a sign-out has already cleared ready; only
        // the loss of a working connection goes on from here.
        if (!ready) return;
        ready = false;
        device.log().Write("Lost the game service: " + why);
        // The map is moved out first: a callback may ask again at once, and that request is then
        // answered by Later instead of disturbing this loop.
        auto pending = std::move(replies);
        replies.clear();
        for (auto& [id, r] : pending) r(nullptr);
        // The player is signed out until the client has signed in again.
        if (signedIn) resignIn = true;
        signedIn = false;
        // A search is not taken up again after a reconnect; it ends here as a failed one.
        if (searching && listener) {
            searching = false;
            listener->OnRoomConnected(false);
        }
        // To the game a lost connection looks as if everyone else had left. The participants and
        // the room id stay, so SelfParticipantId still answers until the game leaves the room.
        if (roomConnected) {
            roomConnected = false;
            std::vector<std::string> others;
            for (auto& p : participants)
                if (p.participantId != selfPid) others.push_back(p.participantId);
            if (listener) listener->OnPeersDisconnected(others);
        }
    }

    void ApplySettings(const wire::Frame& f, bool hello) {
        wire::Reader r = f.Fields();
        if (hello) {
            // The hello's answer has two fields ahead of the settings. They are read past here,
            // and from then on both kinds of frame have the same layout.
            r.U16();
            r.U32();
        }
        std::map<std::string, std::string> now;
        const size_t n = r.Count();
        for (size_t i = 0; i < n && r.ok(); ++i) {
            std::string k = r.Str();
            now[k] = r.Str();
        }
        // Nothing is replaced until the whole frame has been read; a malformed one leaves the old
        // settings and calls no handler. A good one replaces the whole map, so a key it lacks is
        // gone.
        if (!r.done()) return;
        settings = std::move(now);
        // Handlers may subscribe or unsubscribe while they run, so the loop goes over a copy, and
        // the test against the live map skips one that an earlier handler removed.
        auto hs = handlers;
        for (auto& [token, fn] : hs)
            if (handlers.count(token)) fn();
    }

    static std::vector<std::string> Ids(wire::Reader& r) {
        std::vector<std::string> ids;
        const size_t n = r.Count();
        for (size_t i = 0; i < n && r.ok(); ++i) ids.push_back(r.Str());
        return ids;
    }

    void Event(const wire::Frame& f) {
        wire::Reader r = f.Fields();
        switch (f.type) {
            case Type::Settings: return ApplySettings(f, false);
            case Type::RoomProgress: {
                const double p = r.F64();
                // Events are read completely before the listener hears of them, here and in the
                // cases below.
                if (r.done() && searching && listener) listener->OnRoomSetupProgress(static_cast<float>(p));
                return;
            }
            case Type::PeersConnected: {
                auto ids = Ids(r);
                if (r.done() && searching && listener) listener->OnPeersConnected(ids);
                return;
            }
            case Type::RoomConnected: {
                const bool ok = r.U8() != 0;
                const uint64_t id = r.U64();
                const std::string self = r.Str();
                std::vector<Participant> list;
                const size_t n = r.Count();
                for (size_t i = 0; i < n && r.ok(); ++i) {
                    Participant p;
                    p.participantId = r.Str();
                    p.displayName = r.Str();
                    list.push_back(std::move(p));
                }
                if (!r.done()) return;
                if (!searching) {
                    // A room for a search this client gave up: leave it.
                    if (ok) Send(wire::LeaveRoom{});
                    return;
                }
                // Cleared before the listener is called, so that it may start a new search from
                // inside OnRoomConnected.
                searching = false;
                if (ok) {
                    room = id;
                    roomConnected = true;
                    selfPid = self;
                    // The order is made independent of the one the service sent. Ids compare as
                    // text, so "p10" comes before "p2".
                    std::sort(list.begin(), list.end(), [](auto& a, auto& b) {
                        return a.participantId < b.participantId;
                    });
                    participants = std::move(list);
                }
                if (listener) listener->OnRoomConnected(ok);
                return;
            }
            case Type::ParticipantLeft: {
                Participant p;
                p.participantId = r.Str();
                p.displayName = r.Str();
                if (!r.done() || !roomConnected) return;
                // The list is updated before the listener is told, so ConnectedParticipants no
                // longer includes the one who left. The room stays connected even when nobody else
                // remains.
                std::erase_if(participants, [&](auto& q) { return q.participantId == p.participantId; });
                if (listener) listener->OnParticipantLeft(p);
                return;
            }
            case Type::PeersDisconnected: {
                auto ids = Ids(r);
                if (r.done() && roomConnected && listener) listener->OnPeersDisconnected(ids);
                return;
            }
            case Type::Message: {
                const bool reliable = r.U8() != 0;
                const std::string sender = r.Str();
                const std::vector<uint8_t> data = r.Blob();
                if (r.done() && roomConnected && listener)
                    listener->OnRealTimeMessageReceived(reliable, sender, data);
                return;
            }
            default: return;  // LeftRoom: the client reports the leave itself
        }
    }

    // Keeps pumping in every service phase while the client exists.
    void Schedule() {
        // Each turn posts the next one. The shared pointer taken inside keeps Core in existence
        // through Pump, even if a callback there destroys the service.
        std::weak_ptr<Core> weak = shared_from_this();
        device.Post([weak] {
            auto c = weak.lock();
            if (!c || !c->alive) return;
            c->Pump();
            c->Schedule();
        });
    }

    void Report(const wire::Request& req, ResultCallback done, std::function<void(int32_t)> applied = {}) {
        // Shared path of progress, increments and scores. Nothing is stored for later: a report
        // made while signed out fails and is forgotten.
        if (!signedIn) {
            Later([done](Core&) {
                if (done) done(false);
            });
            return;
        }
        Request(req, [done, applied](const wire::Frame* f) {
            int32_t v = 0;
            const bool ok = Ok(f, &v);
            // Runs before done, so that the game finds the new value when it hears of the success.
            if (ok && applied) applied(v);
            if (done) done(ok);
        });
    }
};

// ---- NetGameService ----

NetGameService::NetGameService(Device& device, NetSettings settings)
    : core_(std::make_shared<Core>(device, std::move(settings))) {
    // The first turn of the pump, possible only now that a shared pointer owns Core.
    core_->Schedule();
}

// Settings and match views may keep Core and its connection beyond this point. Clearing alive ends
// the pumping and silences callbacks still queued.
NetGameService::~NetGameService() { core_->alive = false; }

void NetGameService::RegisterAchievement(const std::string& id, int totalSteps) {
    // A negative count becomes 0. The service hears of the achievement at the next sign-in, so
    // registering belongs before signing in.
    core_->defs[id] = std::max(0, totalSteps);
}

void NetGameService::Activate() {}
bool NetGameService::IsSignedIn() const { return core_->signedIn; }
bool NetGameService::IsConnected() const { return core_->ready; }
std::string NetGameService::PlayerId() const { return core_->account.playerId; }

void NetGameService::SignInSilent(ResultCallback done) {
    Core& c = *core_;
    // A player who signed out stays out, although the account itself is kept for an interactive
    // sign-in. One who is already signed in passes this test and gets true from SignIn.
    if (!c.signedIn && !(c.account.valid() && c.account.remembered)) {
        c.Later([done](Core&) {
            if (done) done(false);
        });
        return;
    }
    c.SignIn(false, false, std::move(done));
}

void NetGameService::SignInInteractive(ResultCallback done) { core_->SignIn(true, true, std::move(done)); }

void NetGameService::SignOut() {
    Core& c = *core_;
    if (!c.signedIn) return;
    c.signedIn = false;
    c.resignIn = false;
    // Saved at once, so that the sign-out also holds for the next start of the game.
    c.account.remembered = false;
    c.SaveAccount();
    c.room = 0;
    c.roomConnected = false;
    c.searching = false;
    c.participants.clear();
    c.selfPid.clear();
    // A fresh connection is a signed-out one; what was asked on this one gets no answer.
    c.ready = false;
    // The requests under way are failed here, because Lost returns early once ready is cleared.
    // Their callbacks are posted, so none runs inside SignOut.
    auto pending = std::move(c.replies);
    c.replies.clear();
    c.Later([pending](Core&) {
        for (auto& [id, r] : pending) r(nullptr);
    });
    // Comes last, after ready is cleared; from here until the new connection's Ready, requests
    // fail without being sent.
    c.client.Reset();
}

std::string NetGameService::LocalUserName() const { return core_->signedIn ? core_->name : std::string(); }

void NetGameService::CreateQuickGame(unsigned minOpponents, unsigned maxOpponents, unsigned variant,
                                     RoomListener* listener) {
    Core& c = *core_;
    c.room = 0;
    c.roomConnected = false;
    c.participants.clear();
    c.selfPid.clear();
    // Not owned, and kept after LeaveRoom and SignOut, so it must stay valid until the next search
    // replaces it or the service is destroyed.
    c.listener = listener;
    if (!c.signedIn || !c.ready) {
        c.searching = false;
        c.Later([listener](Core& core) {
            // If a search with another listener was started in the meantime, the old listener is
            // not told of this failure.
            if (core.listener == listener && listener) listener->OnRoomConnected(false);
        });
        return;
    }
    c.searching = true;
    // The outcome does not come as a reply but as a RoomConnected event, which ends the search.
    c.Send(wire::QuickGame{variant, minOpponents, maxOpponents});
}

std::vector<Participant> NetGameService::ConnectedParticipants() const {
    return core_->roomConnected ? core_->participants : std::vector<Participant>{};
}

// Goes by room, not roomConnected, so the game can still tell itself from the others after the
// connection was lost.
std::string NetGameService::SelfParticipantId() const { return core_->room ? core_->selfPid : std::string(); }

bool NetGameService::IsRoomConnected() const { return core_->roomConnected; }

void NetGameService::LeaveRoom() {
    Core& c = *core_;
    // Both facts are taken before the state is cleared: any decides whether the service must be
    // told, connected whether the listener hears OnLeftRoom. Giving up a search therefore sends
    // LeaveRoom but brings no callback.
    const bool connected = c.roomConnected;
    const bool any = c.searching || c.room;
    c.searching = false;
    c.room = 0;
    c.roomConnected = false;
    c.participants.clear();
    c.selfPid.clear();
    // After a reconnect this may name a room the new connection never entered; the request carries
    // no room id and expects no answer.
    if (any && c.ready) c.Send(wire::LeaveRoom{});
    if (connected) {
        RoomListener* l = c.listener;
        c.Later([l](Core& core) {
            if (core.listener == l && l) l->OnLeftRoom();
        });
    }
}

void NetGameService::SendToAll(bool reliable, std::vector<uint8_t> data) {
    Core& c = *core_;
    // Messages outside a connected room are dropped without notice, reliable ones too.
    if (!c.roomConnected || !c.ready) return;
    c.Send(wire::Send{c.room, reliable, std::move(data)});
}

void NetGameService::ReportProgress(const std::string& id, double progress, ResultCallback done) {
    core_->Report(wire::ReportProgress{id, progress}, std::move(done));
}

void NetGameService::IncrementAchievement(const std::string& id, int steps, ResultCallback done) {
    // The callback waits in Core's own replies, so a shared pointer in it would make Core hold
    // itself; a weak one avoids the cycle.
    auto weak = std::weak_ptr<Core>(core_);
    core_->Report(wire::Increment{id, steps}, std::move(done), [weak, id](int32_t now) {
        // The service's count replaces the cached one instead of adding steps to it, so the two
        // cannot drift apart.
        if (auto c = weak.lock()) c->cache[id] = now;
    });
}

std::optional<int> NetGameService::AchievementSteps(const std::string& id) const {
    // No value means "not known", which differs from 0 steps. The cache survives a sign-out but is
    // not shown until the next sign-in has refilled it.
    if (!core_->signedIn) return std::nullopt;
    auto it = core_->cache.find(id);
    if (it == core_->cache.end()) return std::nullopt;
    return it->second;
}

void NetGameService::ReportScore(int64_t score, const std::string& board, ResultCallback done) {
    core_->Report(wire::ReportScore{board, score}, std::move(done));
}

void NetGameService::ShowAchievementsUI() {
    Core& c = *core_;
    if (!c.signedIn) return;
    // The reference to Core holds because the callback is stored in Core or run through Later, and
    // both need Core to exist.
    c.Request(wire::GetAchievements{}, [&c](const wire::Frame* f) {
        std::vector<std::string> rows;
        if (!f || f->type != Type::Achievements) {
            rows.push_back("The service cannot be reached");
        } else {
            Core::ReadAchievements(*f, [&rows](const std::string& id, int steps, int total, bool unlocked) {
                // An achievement with 3 of 10 steps shows "3 / 10"; one without steps, whose total
                // is 0, shows "locked" until it is unlocked.
                rows.push_back(id + "   " + (unlocked ? std::string("unlocked")
                                             : total > 0 ? std::to_string(steps) + " / " + std::to_string(total)
                                                         : std::string("locked")));
            });
        }
        ShowServiceScreen(c.device, "Achievements", rows);
    });
}

void NetGameService::ShowLeaderboardUI() {
    Core& c = *core_;
    if (!c.signedIn) return;
    c.Request(wire::GetLeaderboard{"", 10}, [&c](const wire::Frame* f) {
        std::vector<std::string> rows;
        if (f && f->type == Type::Leaderboard) {
            wire::Reader r = f->Fields();
            const size_t n = r.Count();
            std::string board;
            int rank = 0;
            for (size_t i = 0; i < n && r.ok(); ++i) {
                const std::string b = r.Str(), player = r.Str();
                const int64_t score = r.I64();
                // A new board name starts a new heading and ranks from 1 again, so rows of one
                // board must arrive together and in rank order. Scores 90 and 70 on one board and
                // 5 on the next become ranks 1, 2 and then 1.
                if (b != board) {
                    rows.push_back(b);
                    board = b;
                    rank = 0;
                }
                rows.push_back("  " + std::to_string(++rank) + ". " + player + "   " + std::to_string(score));
            }
            if (rows.empty()) rows.push_back("No scores yet");
        } else {
            rows.push_back("The service cannot be reached");
        }
        ShowServiceScreen(c.device, "Leaderboards", rows);
    });
}

// ---- NetRemoteSettings ----

NetRemoteSettings::NetRemoteSettings(const NetGameService& service) : core_(service.core()) {}

std::string NetRemoteSettings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = core_->settings.find(key);
    return it == core_->settings.end() ? fallback : it->second;
}

int NetRemoteSettings::Subscribe(std::function<void()> handler) {
    // The token returned is the key used here, starting at 1. The handler is not called for
    // settings already present, only when the next ones arrive.
    core_->handlers[core_->nextHandler] = std::move(handler);
    return core_->nextHandler++;
}

void NetRemoteSettings::Unsubscribe(int token) { core_->handlers.erase(token); }

// ---- NetMatchDirectory ----

namespace {

std::string Why(const wire::Frame* f) {
    // Words for a failed answer: no frame means the connection was down or lost, and a frame that
    // is neither an error nor what the caller expected gets a general text.
    if (!f) return "the service cannot be reached";
    if (f->type != Type::Error) return "unexpected answer";
    wire::Reader r = f->Fields();
    return wire::ErrorName(static_cast<wire::ErrorCode>(r.U16()));
}

bool ReadInfo(const wire::Frame* f, MatchInfo& info) {
    // May leave info half filled when it returns false, so callers then pass on an empty one.
    if (!f || f->type != Type::MatchInfo) return false;
    wire::Reader r = f->Fields();
    info.networkId = r.U64();
    info.nodeId = r.U64();
    info.hostAddress = r.Str();
    info.hostPort = r.U16();
    return r.done();
}

}  // namespace

NetMatchDirectory::NetMatchDirectory(const NetGameService& service) : core_(service.core()) {}

void NetMatchDirectory::ListMatches(const MatchListQuery& q, ListDone done) {
    // The same gate stands before each match request: the service is not asked while signed out,
    // and the failure is still posted rather than called at once.
    if (!core_->signedIn) {
        core_->Later([done](auto&) { done(false, "not signed in", {}); });
        return;
    }
    core_->Request(wire::MatchList{q.page, q.pageSize, q.nameFilter, q.includePrivate},
                   [done](const wire::Frame* f) {
                       std::vector<MatchSummary> out;
                       // Tells a failed request from a list that is merely empty, which is
                       // reported as a success.
                       if (!f || f->type != Type::MatchListReply) return done(false, Why(f), out);
                       wire::Reader r = f->Fields();
                       const size_t n = r.Count();
                       for (size_t i = 0; i < n && r.ok(); ++i) {
                           MatchSummary m;
                           m.networkId = r.U64();
                           m.name = r.Str();
                           m.currentSize = r.U32();
                           m.maxSize = r.U32();
                           m.isPrivate = r.U8() != 0;
                           out.push_back(std::move(m));
                       }
                       // Matches read before the fault are thrown away rather than given out as a
                       // partial list.
                       if (!r.done()) return done(false, "malformed answer", {});
                       done(true, "", out);
                   });
}

void NetMatchDirectory::CreateMatch(const MatchCreateRequest& q, MatchDone done) {
    if (!core_->signedIn) {
        core_->Later([done](auto&) { done(false, "not signed in", {}); });
        return;
    }
    core_->Request(wire::MatchCreate{q.name, q.size, q.advertise, q.password, q.hostPort},
                   [done](const wire::Frame* f) {
                       MatchInfo info;
                       if (!ReadInfo(f, info)) return done(false, Why(f), {});
                       done(true, "", info);
                   });
}

void NetMatchDirectory::JoinMatch(const MatchJoinRequest& q, MatchDone done) {
    if (!core_->signedIn) {
        core_->Later([done](auto&) { done(false, "not signed in", {}); });
        return;
    }
    core_->Request(wire::MatchJoin{q.networkId, q.password}, [done](const wire::Frame* f) {
        MatchInfo info;
        if (!ReadInfo(f, info)) return done(false, Why(f), {});
        done(true, "", info);
    });
}

void NetMatchDirectory::DropConnection(uint64_t networkId, uint64_t nodeId, int, Done done) {
    if (!core_->signedIn) {
        core_->Later([done](auto&) { done(false, "not signed in"); });
        return;
    }
    core_->Request(wire::MatchDrop{networkId, nodeId}, [done](const wire::Frame* f) {
        // Drop and destroy are answered by a plain Result, so the test that sign-in reports use
        // serves here as well.
        const bool ok = NetGameService::Core::Ok(f);
        done(ok, ok ? "" : Why(f));
    });
}

void NetMatchDirectory::DestroyMatch(uint64_t networkId, int, Done done) {
    if (!core_->signedIn) {
        core_->Later([done](auto&) { done(false, "not signed in"); });
        return;
    }
    core_->Request(wire::MatchDestroy{networkId}, [done](const wire::Frame* f) {
        const bool ok = NetGameService::Core::Ok(f);
        done(ok, ok ? "" : Why(f));
    });
}

}  // namespace gr
