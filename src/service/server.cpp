/*
 * Runs the daemon's epoll loop on one thread: it accepts connections, splits their bytes into
 * frames and answers requests on sign-in, achievements, scores, rooms and matches. Handle checks
 * handshake, sign-in and store, then picks an On overload by request type; replies pass through
 * Queue into the connection's output buffer. Players, tickets and matches live in Redis, and
 * daemons reach each other by publishing on daemon and room channels, so the two players of a room
 * may be on different daemons. A connection to be dropped is marked closing, and Loop closes it at
 * the end of the turn.
 */
#include "service/server.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/wire/stream.hpp"
#include "platform/wire/wire.hpp"
#include "service/redis_store.hpp"

namespace gr::service {

using wire::ErrorCode;
using wire::Type;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kMaxOutput = 4 * 1024 * 1024;     // a reader this far behind is cut off
constexpr size_t kUnreliableDrop = 256 * 1024;     // unreliable messages are dropped past this
constexpr size_t kMaxName = 64;
constexpr int kMaxAuthFailures = 3;

// Two digits a byte, high half first: the byte 0x2F gives "2f".
std::string Hex(const uint8_t* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

std::vector<uint8_t> RandomBytes(size_t n) {
    std::vector<uint8_t> b(n);
    // Player tokens and salts come from here, so the process ends rather than go on with a buffer
    // that is not random.
    if (RAND_bytes(b.data(), static_cast<int>(n)) != 1) std::abort();
    return b;
}

// SHA-256 of salt and secret, in hex.
std::string SaltedHash(const std::string& saltHex, const uint8_t* secret, size_t n) {
    uint8_t md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    EVP_DigestInit_ex(c, EVP_sha256(), nullptr);
    // The salt goes in as its hex text, not as the bytes behind it. Stored hashes depend on this:
    // hashing the raw bytes instead would make existing player tokens and match passwords fail.
    EVP_DigestUpdate(c, saltHex.data(), saltHex.size());
    EVP_DigestUpdate(c, secret, n);
    EVP_DigestFinal_ex(c, md, &len);
    EVP_MD_CTX_free(c);
    return Hex(md, len);
}

// CRYPTO_memcmp takes the same time wherever the texts differ, so the time of an answer does not
// tell how much of a hash was right. Both hashes have the same length in normal use.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A display name as others see it: no control characters, at most kMaxName bytes.
std::string CleanName(const std::string& s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    if (out.size() > kMaxName) out.resize(kMaxName);
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    return out.empty() ? std::string("Player") : out;
}

// `fmt` is a printf format that always gets two strings, so it may hold at most two %s; a surplus
// argument is ignored. Text from a connection belongs in `a` or `b`, not in `fmt`.
void Log(const char* fmt, const std::string& a = {}, const std::string& b = {}) {
    std::fprintf(stderr, "gridrally-service: ");
    std::fprintf(stderr, fmt, a.c_str(), b.c_str());
    std::fprintf(stderr, "\n");
}

// Internal messages between daemons: the body of a wire frame of type Message, never sent to
// a game.
std::string Packet(const std::function<void(wire::Writer&)>& fill) {
    // Finish puts a frame header before the body. It is cut off here, so a Reader on the receiving
    // daemon starts at the kind letter.
    wire::Writer w(Type::Message, 0);
    fill(w);
    auto b = w.Finish();
    return std::string(b.begin() + wire::kHeaderSize, b.end());
}

// Pairs a search with the oldest live search of another player, atomically.
// KEYS: queue. ARGV: ticket, player id, ttl ms, ticket value, key prefix.
constexpr const char* kMatchScript = R"lua(
local p = ARGV[5]
while true do
  local t = redis.call('LPOP', KEYS[1])
  if not t then break end
  local v = redis.call('GET', p .. 'ticket:' .. t)
  if v and string.sub(t, 1, string.len(ARGV[2]) + 1) ~= ARGV[2] .. '|' then
    redis.call('DEL', p .. 'ticket:' .. t)
    local rid = redis.call('INCR', p .. 'room:next')
    return {rid, t, v}
  end
end
redis.call('SET', p .. 'ticket:' .. ARGV[1], ARGV[4], 'PX', ARGV[3])
redis.call('RPUSH', KEYS[1], ARGV[1])
return {0}
)lua";

// Joins a match if it has room. KEYS: match hash, its members. ARGV: player id.
constexpr const char* kJoinScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
local max = tonumber(redis.call('HGET', KEYS[1], 'max'))
if redis.call('HLEN', KEYS[2]) >= max then return -2 end
local node = redis.call('HINCRBY', KEYS[1], 'nextnode', 1)
redis.call('HSET', KEYS[2], node, ARGV[1])
return node
)lua";

}  // namespace

// `playerId` is the stored id, `pid` the same player's id within one room as Pid builds it, and
// `name` the display name.
struct Member {
    std::string playerId, pid, name;
};

// The state of one socket. An empty ticket means no search and room 0 means no room; the two never
// run at once, because QuickGame leaves the old room first and EnterRoom clears the ticket. The
// bytes of `out` from outPos on are still to be written.
struct Conn {
    uint64_t id = 0;
    std::unique_ptr<wire::Stream> stream;
    wire::FrameSplitter splitter;
    std::vector<uint8_t> out;
    size_t outPos = 0;
    std::string addr;
    bool hello = false, closing = false;
    double tokens = 0;
    Clock::time_point refill;
    int authFailures = 0;
    // The signed-in player.
    std::string playerId, name;
    // A search under way.
    std::string ticket;
    uint32_t variant = 0;
    // The room: members (this player first), connected once both daemons are ready.
    uint64_t room = 0;
    bool roomConnected = false;
    std::vector<Member> members;
    Clock::time_point roomDeadline;
    bool signedIn() const { return !playerId.empty(); }
    size_t pendingOut() const { return out.size() - outPos; }
};

// Start and Loop work on this state from one thread, so it has no locks; `stop` is atomic because
// a signal handler sets it. Much of the code walks `conns`, so entries are erased only in Close,
// which Loop calls when no such walk is under way.
struct Server::Impl {
    ServiceOptions o;
    RedisStore store;
    wire::SslContext tls;
    int listenFd = -1, epfd = -1;
    std::atomic<bool> stop{false};
    std::map<int, std::unique_ptr<Conn>> conns;  // by socket
    uint64_t nextConn = 1;
    uint64_t ticketSeq = 0;
    // What to do once Redis confirms a channel. Entries outlive a lost connection: Reconnect
    // subscribes the channel again and the new confirmation runs them.
    std::map<std::string, std::vector<std::function<void()>>> onSubscribed;
    std::set<std::string> confirmed;  // channels whose subscription Redis confirmed
    std::map<std::string, std::string> settings;
    // The subscriber socket registered with epoll at present, or -1.
    int subFdWatched = -1;
    Clock::time_point nextPresence, nextSettings, nextReconnect;
    // After Redis comes back, the other daemons get one presence time-to-live to write their
    // players' presence again before anyone is taken for gone.
    Clock::time_point checkPresenceFrom;
    // True from StoreBack until StoreLost, so that an outage is logged once although Tick runs at
    // every turn of the loop.
    bool wasUp = false;

    // `o` is declared before `store` and so is filled first; the store takes the Redis address
    // from it, not from the moved-from argument.
    explicit Impl(ServiceOptions options)
        : o(std::move(options)), store(o.redisHost, o.redisPort) {
        if (o.daemonId.empty()) {
            auto b = RandomBytes(8);
            // Eight random bytes give an id of 16 hex digits. The id names the channel on which
            // other daemons answer, so two daemons must not share one.
            o.daemonId = Hex(b.data(), b.size());
        }
    }

    std::string K(const std::string& s) const { return o.prefix + s; }
    std::string DaemonChannel(const std::string& id) const { return K("daemon:" + id); }
    std::string RoomChannel(uint64_t room) const { return K("room:" + std::to_string(room)); }

    // ---- Output ----

    void Queue(Conn& c, const std::vector<uint8_t>& frame) {
        // A closing connection takes no more frames, so a last error has to be queued before
        // `closing` is set. The handlers below keep that order.
        if (c.closing) return;
        c.out.insert(c.out.end(), frame.begin(), frame.end());
        // Only bytes not yet written count towards the limit. They are thrown away as well, so
        // Close has nothing left to push at a reader that does not keep up.
        if (c.pendingOut() > kMaxOutput) {
            Log("connection from %s cut off: it reads too slowly", c.addr);
            c.closing = true;
            c.out.clear();
            c.outPos = 0;
            return;
        }
        Flush(c);
    }
    void Error(Conn& c, uint32_t id, ErrorCode code) {
        Queue(c, wire::Writer(Type::Error, id).U16(static_cast<uint16_t>(code)).Str(wire::ErrorName(code)).Finish());
    }
    void ResultOk(Conn& c, uint32_t id, bool ok, int32_t value = 0) {
        Queue(c, wire::Writer(Type::Result, id).U8(ok ? 1 : 0).I32(value).Finish());
    }
    // Writes until the buffer is empty or the socket takes no more. Written bytes are skipped by
    // moving outPos, and the buffer is reset only when all of it is out. A result other than Ok or
    // WouldBlock marks the connection for closing.
    void Flush(Conn& c) {
        while (c.pendingOut() > 0) {
            size_t put = 0;
            const wire::Io r = c.stream->Write(c.out.data() + c.outPos, c.pendingOut(), put);
            if (r == wire::Io::Ok) {
                c.outPos += put;
                continue;
            }
            if (r != wire::Io::WouldBlock) c.closing = true;
            break;
        }
        if (c.outPos == c.out.size()) {
            c.out.clear();
            c.outPos = 0;
        }
        Watch(c);
    }
    // EPOLLOUT is asked for only while output waits or the stream itself wants to write. The
    // events are level-triggered, so asking for it all the time would wake the loop at once for
    // every idle socket.
    void Watch(Conn& c) {
        epoll_event ev{};
        ev.events = EPOLLIN | ((c.pendingOut() > 0 || c.stream->wantsWrite()) ? EPOLLOUT : 0u);
        ev.data.fd = c.stream->fd();
        epoll_ctl(epfd, EPOLL_CTL_MOD, c.stream->fd(), &ev);
    }

    // ---- Subscriptions ----

    void SubscribeThen(const std::string& channel, std::function<void()> then) {
        // `confirmed` says that Redis answered, channels() that the channel is still wanted. With
        // both, `then` runs inside this call; otherwise it runs at the confirmation, or not at all
        // if the room is released before that.
        if (confirmed.count(channel) && store.channels().count(channel)) {
            then();
            return;
        }
        onSubscribed[channel].push_back(std::move(then));
        store.Subscribe(channel);
    }
    void Subscribed(const std::string& channel) {
        confirmed.insert(channel);
        auto it = onSubscribed.find(channel);
        if (it == onSubscribed.end()) return;
        // The list is taken out of the map before it is walked, so a callback can register a new
        // wait for the channel without changing the list under the loop.
        auto todo = std::move(it->second);
        onSubscribed.erase(it);
        for (auto& f : todo) f();
    }
    // Leaves a room's channel once no player of this daemon is in the room.
    void ReleaseRoom(uint64_t room) {
        // Callers set the leaving connection's room to 0 first, or it would find itself here and
        // the channel would stay subscribed. Two players of one room on this daemon share the
        // subscription, and the second to leave ends it.
        for (auto& [fd, c] : conns)
            if (c->room == room) return;
        store.Unsubscribe(RoomChannel(room));
        confirmed.erase(RoomChannel(room));
        onSubscribed.erase(RoomChannel(room));
    }

    Conn* ByTicket(const std::string& ticket) {
        for (auto& [fd, c] : conns)
            if (c->ticket == ticket) return c.get();
        return nullptr;
    }
    // Callbacks that wait for Redis keep this id and not a pointer or socket number: the
    // connection may be closed by then and its socket number reused, while ids only count up.
    Conn* ByConn(uint64_t id) {
        for (auto& [fd, c] : conns)
            if (c->id == id) return c.get();
        return nullptr;
    }

    // ---- Rooms ----

    void Progress(Conn& c, double percent) {
        Queue(c, wire::Writer(Type::RoomProgress, 0).F64(percent).Finish());
    }
    // The same layout as the success frame in Connected, with the first field 0 and the rest
    // empty.
    void ConnectFailed(Conn& c) {
        Queue(c, wire::Writer(Type::RoomConnected, 0).U8(0).U64(0).Str("").U16(0).Finish());
    }
    // Sends the progress of 100, then the other members' pids, then the room with its whole member
    // list, this player first. Setting roomConnected is what lets On accept messages from this
    // player and OnRoomMessage deliver messages to it.
    void Connected(Conn& c) {
        c.roomConnected = true;
        std::vector<std::string> others;
        for (size_t i = 1; i < c.members.size(); ++i) others.push_back(c.members[i].pid);
        Progress(c, 100.0);
        wire::Writer pc(Type::PeersConnected, 0);
        pc.U16(static_cast<uint16_t>(others.size()));
        for (auto& p : others) pc.Str(p);
        Queue(c, pc.Finish());
        wire::Writer w(Type::RoomConnected, 0);
        w.U8(1).U64(c.room).Str(c.members[0].pid).U16(static_cast<uint16_t>(c.members.size()));
        for (auto& m : c.members) w.Str(m.pid).Str(m.name);
        Queue(c, w.Finish());
        Log("room %s connected for %s", std::to_string(c.room), c.playerId);
    }
    // Room 7 and player "u12" give "r7-u12". Each daemon builds the same text from the same two
    // values, so pids need not be exchanged when a room is formed.
    static std::string Pid(uint64_t room, const std::string& playerId) {
        return "r" + std::to_string(room) + "-" + playerId;
    }
    // Takes the connection from searching to waiting. Clearing the ticket keeps Refresh and
    // StoreBack from renewing the search, and the deadline is the time by which Connected must
    // have run, or Tick fails the room.
    void EnterRoom(Conn& c, uint64_t room, const std::string& otherId, const std::string& otherName) {
        c.ticket.clear();
        c.room = room;
        c.roomConnected = false;
        c.members = {{c.playerId, Pid(room, c.playerId), c.name},
                     {otherId, Pid(room, otherId), otherName}};
        c.roomDeadline = Clock::now() + std::chrono::milliseconds(o.matchTimeoutMs);
    }
    // The other player of a room left it (or its daemon went away).
    void OtherLeft(Conn& c, const std::string& pid) {
        // The search starts after this player's own entry, so `members` must not be empty. A pid
        // that is not found is ignored: a player reported gone twice, by its message and by its
        // missing presence, is announced once.
        auto it = std::find_if(c.members.begin() + 1, c.members.end(),
                               [&](const Member& m) { return m.pid == pid; });
        if (it == c.members.end()) return;
        // Copied because the erase destroys the entry that the frames below still name.
        const Member gone = *it;
        c.members.erase(it);
        if (!c.roomConnected) {
            // It left before the room was ready: the room never connects.
            const uint64_t room = c.room;
            c.room = 0;
            c.members.clear();
            ConnectFailed(c);
            ReleaseRoom(room);
            return;
        }
        Queue(c, wire::Writer(Type::ParticipantLeft, 0).Str(gone.pid).Str(gone.name).Finish());
        Queue(c, wire::Writer(Type::PeersDisconnected, 0).U16(1).Str(gone.pid).Finish());
    }
    // Takes the connection out of its search or room, telling the other player.
    void Leave(Conn& c, bool tellSelf) {
        if (!c.ticket.empty()) {
            // Deleting the ticket's value alone would stop a later pairing, since the match script
            // passes over a queued ticket without one. LREM clears the entry itself out of the
            // queue.
            store.Pipeline({{"DEL", K("ticket:" + c.ticket)},
                            {"LREM", K("queue:" + std::to_string(c.variant)), "0", c.ticket}});
            c.ticket.clear();
        }
        if (c.room == 0) return;
        const uint64_t room = c.room;
        const bool connected = c.roomConnected;
        // These values are copied because the room's state is cleared before ReleaseRoom and the
        // final frame, which depend on them.
        const std::string pid = c.members.empty() ? std::string() : c.members[0].pid;
        // Run sends the kept publishes first, so the other side gets this player's last messages
        // before it hears of the leaving.
        store.Run({"PUBLISH", RoomChannel(room),
                   Packet([&](wire::Writer& w) { w.U8('L').Str(pid).Str(c.name); })});
        c.room = 0;
        c.roomConnected = false;
        c.members.clear();
        ReleaseRoom(room);
        // A new search and a closing connection pass false for tellSelf. A room that never
        // connected gets no such frame either.
        if (connected && tellSelf) Queue(c, wire::Writer(Type::LeftRoom, 0).Finish());
    }

    // Queues the search of `c` or pairs it at once.
    void Search(Conn& c) {
        const std::string queue = K("queue:" + std::to_string(c.variant));
        // Three lines, as in "d1\nu12\nAnn". CleanName strips control characters, so a name cannot
        // hold a newline; the split below takes the first two and leaves the rest as the name.
        const std::string value = o.daemonId + "\n" + c.playerId + "\n" + c.name;
        // The script takes tickets from the front of the queue until one is usable. Those whose
        // value has expired and those of the same player are dropped on the way; if none is left,
        // it stores this ticket and queues it. Redis runs a script as one step, so two daemons
        // cannot take the same opponent.
        Reply r = store.Run({"EVAL", kMatchScript, "1", queue, c.ticket, c.playerId,
                             std::to_string(o.presenceTtlMs), value, o.prefix});
        if (!r || r->type != REDIS_REPLY_ARRAY || r->elements < 1) {
            if (r) Log("matching failed: %s", Text(r.get()));
            c.ticket.clear();
            ConnectFailed(c);
            return;
        }
        const long long room = Int(r->element[0]);
        // Room ids come from INCR and start at 1, which leaves 0 free for this answer.
        if (room == 0) return;  // waiting for an opponent
        const std::string otherTicket = Text(r->element[1]);
        const std::string v = Text(r->element[2]);
        const auto a = v.find('\n'), b = v.find('\n', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            c.ticket.clear();
            ConnectFailed(c);
            return;
        }
        const std::string otherDaemon = v.substr(0, a), otherId = v.substr(a + 1, b - a - 1),
                          otherName = v.substr(b + 1);
        const auto rid = static_cast<uint64_t>(room);
        EnterRoom(c, rid, otherId, otherName);
        store.Run({"HSET", K("room:" + std::to_string(rid)), "a", c.playerId, "an", c.name, "b",
                   otherId, "bn", otherName});
        // EXPIRE counts in seconds, so the room's record lasts one day.
        store.Run({"EXPIRE", K("room:" + std::to_string(rid)), "86400"});
        // Copies, since the callback below may run after this call has returned and `c` may no
        // longer exist.
        const std::string me = c.playerId, myName = c.name;
        // Once this daemon hears the room, the other daemon is told; it answers when it hears
        // the room too, and only then do both players see it connected.
        SubscribeThen(RoomChannel(rid), [this, otherDaemon, otherTicket, rid, me, myName] {
            store.Run({"PUBLISH", DaemonChannel(otherDaemon), Packet([&](wire::Writer& w) {
                           w.U8('R').Str(otherTicket).U64(rid).Str(me).Str(myName).Str(o.daemonId);
                       })});
        });
    }

    // ---- Messages between daemons ----

    void OnDaemonMessage(const std::string& payload) {
        // 'R' tells the daemon of a waiting player that it has been paired, 'A' answers that this
        // side hears the room, and 'F' that the search is gone. The fields must be read in the
        // order in which the sending Packet wrote them.
        wire::Reader r(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
        const uint8_t kind = r.U8();
        if (kind == 'R') {
            const std::string ticket = r.Str();
            const uint64_t rid = r.U64();
            const std::string otherId = r.Str(), otherName = r.Str(), otherDaemon = r.Str();
            if (!r.done()) return;
            Conn* c = ByTicket(ticket);
            if (!c) {
                // The search was cancelled meanwhile: the other player sees the room fail.
                store.Run({"PUBLISH", DaemonChannel(otherDaemon), Packet([&](wire::Writer& w) {
                               w.U8('F').U64(rid).Str(otherId);
                           })});
                return;
            }
            EnterRoom(*c, rid, otherId, otherName);
            // The ticket was cleared by EnterRoom, so the callback finds the connection by id. It
            // also compares the room, because the player may have left or started a new search
            // before the subscription was confirmed.
            const uint64_t cid = c->id;
            const std::string me = c->playerId;
            SubscribeThen(RoomChannel(rid), [this, cid, rid, otherDaemon, otherId, me] {
                Conn* c = ByConn(cid);
                if (!c || c->room != rid) return;
                // By now both daemons are subscribed: the first one before it sent 'R', this one
                // just now. A message sent right after Connected therefore reaches the other
                // daemon.
                store.Run({"PUBLISH", DaemonChannel(otherDaemon), Packet([&](wire::Writer& w) {
                               w.U8('A').U64(rid).Str(otherId);
                           })});
                Connected(*c);
            });
        } else if (kind == 'A' || kind == 'F') {
            const uint64_t rid = r.U64();
            const std::string playerId = r.Str();
            if (!r.done()) return;
            for (auto& [fd, c] : conns) {
                // The player id picks the waiting side, since both players of the room may be on
                // this daemon. A connection already in the connected state is passed over, so a
                // repeated answer changes nothing.
                if (c->room != rid || c->playerId != playerId || c->roomConnected) continue;
                if (kind == 'A') {
                    Connected(*c);
                } else {
                    c->room = 0;
                    c->members.clear();
                    ConnectFailed(*c);
                    ReleaseRoom(rid);
                }
            }
        }
    }

    void OnRoomMessage(uint64_t room, const std::string& payload) {
        wire::Reader r(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
        const uint8_t kind = r.U8();
        if (kind == 'M') {
            const std::string sender = r.Str();
            const bool reliable = r.U8() != 0;
            const std::vector<uint8_t> data = r.Blob();
            if (!r.done()) return;
            std::vector<uint8_t> frame;
            for (auto& [fd, c] : conns) {
                // Redis hands a room's message to each subscribed daemon, the sender's own
                // included, so the sender is left out here by its pid.
                if (c->room != room || !c->roomConnected || c->members.empty() ||
                    c->members[0].pid == sender)
                    continue;
                // Only unreliable messages are dropped for a slow reader. Reliable ones go on
                // being queued until Queue reaches kMaxOutput and cuts the connection off.
                if (!reliable && c->pendingOut() > kUnreliableDrop) continue;
                // Built for the first receiver and used again for further ones; with no receiver
                // it is not built at all.
                if (frame.empty())
                    frame = wire::Writer(Type::Message, 0).U8(reliable ? 1 : 0).Str(sender).Blob(data).Finish();
                Queue(*c, frame);
            }
        } else if (kind == 'L') {
            const std::string pid = r.Str();
            // The name is read only to get past it; OtherLeft takes the name from its own member
            // list.
            r.Str();
            if (!r.done()) return;
            // The receivers are gathered before any is changed, because OtherLeft may clear a
            // connection's room and members, which this test reads.
            std::vector<Conn*> hit;
            for (auto& [fd, c] : conns)
                if (c->room == room && !c->members.empty() && c->members[0].pid != pid)
                    hit.push_back(c.get());
            for (Conn* c : hit) OtherLeft(*c, pid);
        }
    }

    // ---- Requests ----

    void Handle(Conn& c, const wire::Frame& f) {
        // The checks go from the frame to the handshake, the sign-in and the store. A frame that
        // cannot be decoded gets an error and the connection stays open, while a wrong first
        // request or a wrong version closes it.
        ErrorCode err;
        auto req = wire::DecodeRequest(f, err);
        if (!req) {
            Log("connection from %s sent a malformed frame", c.addr);
            Error(c, f.requestId, err);
            return;
        }
        if (!c.hello) {
            auto* h = std::get_if<wire::Hello>(&*req);
            if (!h) {
                Error(c, f.requestId, ErrorCode::NoHandshake);
                c.closing = true;
                return;
            }
            if (h->magic != wire::kMagic || h->version != wire::kVersion) {
                Error(c, f.requestId, ErrorCode::Version);
                c.closing = true;
                return;
            }
            c.hello = true;
            wire::Writer w(Type::HelloOk, f.requestId);
            w.U16(wire::kVersion).U32(o.maxFrame).U16(static_cast<uint16_t>(settings.size()));
            for (auto& [k, v] : settings) w.Str(k).Str(v);
            Queue(c, w.Finish());
            return;
        }
        if (auto* s = std::get_if<wire::SignIn>(&*req)) return SignIn(c, f.requestId, *s);
        if (std::holds_alternative<wire::Hello>(*req)) return Error(c, f.requestId, ErrorCode::BadFrame);
        if (!c.signedIn()) return Error(c, f.requestId, ErrorCode::NotSignedIn);
        // Without Redis a search fails like a room that did not connect, and leaving still clears
        // the local state. A message goes on to its handler, where Publish drops it without an
        // error because there is no command connection.
        if (!store.up()) {
            if (std::holds_alternative<wire::QuickGame>(*req)) return ConnectFailed(c);
            if (std::holds_alternative<wire::LeaveRoom>(*req)) return Leave(c, true);
            if (!std::holds_alternative<wire::Send>(*req))
                return Error(c, f.requestId, ErrorCode::StoreDown);
        }
        std::visit([&](auto& r) { On(c, f.requestId, r); }, *req);
    }

    // An empty player id creates a player, otherwise the token has to match the stored hash. A new
    // token is made here and only its salted hash is kept, so the SignedIn frame is the one chance
    // for the game to learn it. A returning player gets an empty token field.
    void SignIn(Conn& c, uint32_t id, const wire::SignIn& s) {
        if (c.signedIn()) return Error(c, id, ErrorCode::BadFrame);
        const std::string name = CleanName(s.displayName);
        if (!store.up()) return Error(c, id, ErrorCode::StoreDown);
        std::vector<uint8_t> token;
        std::string playerId = s.playerId;
        if (playerId.empty()) {
            // INCR gives each caller its own number, so two daemons creating players at the same
            // time cannot both hand out "u12".
            Reply n = store.Run({"INCR", K("players:next")});
            if (!n || n->type != REDIS_REPLY_INTEGER) return Error(c, id, ErrorCode::StoreDown);
            playerId = "u" + std::to_string(n->integer);
            token = RandomBytes(32);
            const auto salt = RandomBytes(16);
            const std::string saltHex = Hex(salt.data(), salt.size());
            Reply r = store.Run({"HSET", K("player:" + playerId), "name", name, "salt", saltHex,
                                 "hash", SaltedHash(saltHex, token.data(), token.size())});
            if (!r) return Error(c, id, ErrorCode::StoreDown);
            Log("new player %s (%s)", playerId, name);
        } else {
            Reply r = store.Run({"HMGET", K("player:" + playerId), "salt", "hash"});
            if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2)
                return Error(c, id, ErrorCode::StoreDown);
            const std::string salt = Text(r->element[0]), hash = Text(r->element[1]);
            // An unknown id has neither salt nor hash and is refused in the same way as a wrong
            // token, so the answer does not tell which ids exist. 32 is the length of the tokens
            // made above.
            if (salt.empty() || hash.empty() || s.token.size() != 32 ||
                !SameText(SaltedHash(salt, s.token.data(), s.token.size()), hash)) {
                Log("refused a sign-in as %s from %s: wrong token", playerId, c.addr);
                Error(c, id, ErrorCode::AuthFailed);
                // Counted for each connection: the first two refusals leave it open and the third
                // closes it.
                if (++c.authFailures >= kMaxAuthFailures) c.closing = true;
                return;
            }
            store.Run({"HSET", K("player:" + playerId), "name", name});
        }
        c.playerId = playerId;
        c.name = name;
        // The key runs out by itself unless Refresh renews it, so a daemon that dies takes its
        // players' presence with it.
        store.Run({"SET", K("presence:" + playerId), o.daemonId, "PX", std::to_string(o.presenceTtlMs)});
        Queue(c, wire::Writer(Type::SignedIn, id).Str(playerId).Blob(token).Str(name).Finish());
    }

    // std::visit needs an overload for each request type. Handle has already dealt with Hello and
    // SignIn before it gets there.
    void On(Conn& c, uint32_t id, const wire::Hello&) { Error(c, id, ErrorCode::BadFrame); }
    void On(Conn& c, uint32_t id, const wire::SignIn&) { Error(c, id, ErrorCode::BadFrame); }

    void On(Conn& c, uint32_t id, const wire::RegisterAchievements& r) {
        std::vector<std::vector<std::string>> cmds;
        // HSETNX keeps the first definition, so registering an id again with other steps changes
        // nothing. A negative step count is stored as 0, which Increment treats as having no
        // total.
        for (auto& d : r.defs)
            cmds.push_back({"HSETNX", K("achdef"), d.id, std::to_string(std::max(0, d.steps))});
        const bool ok = cmds.empty() || !store.Pipeline(cmds).empty();
        ResultOk(c, id, ok);
    }

    void On(Conn& c, uint32_t id, const wire::GetAchievements&) {
        auto rs = store.Pipeline({{"HGETALL", K("achdef")},
                                  {"HGETALL", K("ach:" + c.playerId)},
                                  {"SMEMBERS", K("achu:" + c.playerId)}});
        if (rs.size() != 3) return Error(c, id, ErrorCode::StoreDown);
        // Totals, counted steps and unlocked ids are merged under the achievement id. An id known
        // to only one of the three keys still gets a row, with 0 or false for what is missing.
        struct Rec {
            int32_t steps = 0, total = 0;
            bool unlocked = false;
        };
        std::map<std::string, Rec> all;
        for (size_t i = 0; i + 1 < rs[0]->elements; i += 2)
            all[Text(rs[0]->element[i])].total = static_cast<int32_t>(Int(rs[0]->element[i + 1]));
        for (size_t i = 0; i + 1 < rs[1]->elements; i += 2)
            all[Text(rs[1]->element[i])].steps = static_cast<int32_t>(Int(rs[1]->element[i + 1]));
        for (size_t i = 0; i < rs[2]->elements; ++i) all[Text(rs[2]->element[i])].unlocked = true;
        wire::Writer w(Type::Achievements, id);
        w.U16(static_cast<uint16_t>(std::min(all.size(), wire::kMaxList)));
        size_t n = 0;
        for (auto& [aid, rec] : all) {
            // The count written above has the same limit, so the number of rows agrees with it.
            if (n++ == wire::kMaxList) break;
            w.Str(aid).I32(rec.steps).I32(rec.total).U8(rec.unlocked ? 1 : 0);
        }
        Queue(c, w.Finish());
    }

    void On(Conn& c, uint32_t id, const wire::Increment& inc) {
        Reply total = store.Run({"HGET", K("achdef"), inc.achievementId});
        // The addition happens inside Redis, so increments from two connections of one player do
        // not overwrite each other. Negative steps count as 0.
        Reply now = store.Run({"HINCRBY", K("ach:" + c.playerId), inc.achievementId,
                               std::to_string(std::max(0, inc.steps))});
        if (!total || !now || now->type != REDIS_REPLY_INTEGER) return ResultOk(c, id, false);
        long long steps = now->integer;
        const long long t = Int(total.get());
        // At the total the count is set back to it and the achievement unlocked. With a total of
        // 10, a count of 8 and 5 new steps, HINCRBY gives 13, and 10 is stored and returned. A
        // missing definition reads as total 0, and the count simply grows.
        if (t > 0 && steps >= t) {
            steps = t;
            store.Pipeline({{"HSET", K("ach:" + c.playerId), inc.achievementId, std::to_string(t)},
                            {"SADD", K("achu:" + c.playerId), inc.achievementId}});
        }
        ResultOk(c, id, true, static_cast<int32_t>(steps));
    }

    void On(Conn& c, uint32_t id, const wire::ReportProgress& p) {
        bool ok = true;
        // Only a progress of 100 or more is stored, as an unlock. A lower one is answered with
        // success and writes nothing.
        if (p.progress >= 100.0) ok = store.Run({"SADD", K("achu:" + c.playerId), p.achievementId}) != nullptr;
        ResultOk(c, id, ok);
    }

    void On(Conn& c, uint32_t id, const wire::ReportScore& s) {
        // GT changes an existing score only for a higher one: a player at 500 who reports 300
        // stays at 500. A player new to the board is added with any score.
        auto rs = store.Pipeline({{"ZADD", K("lb:" + s.board), "GT", std::to_string(s.score), c.playerId},
                                  {"SADD", K("boards"), s.board}});
        ResultOk(c, id, rs.size() == 2 && rs[0]->type != REDIS_REPLY_ERROR);
    }

    void On(Conn& c, uint32_t id, const wire::GetLeaderboard& g) {
        std::vector<std::string> boards;
        // An empty board name asks for every board that has had a score. SMEMBERS returns them in
        // no fixed order, so they are sorted by name.
        if (g.board.empty()) {
            Reply b = store.Run({"SMEMBERS", K("boards")});
            if (!b) return Error(c, id, ErrorCode::StoreDown);
            for (size_t i = 0; i < b->elements; ++i) boards.push_back(Text(b->element[i]));
            std::sort(boards.begin(), boards.end());
        } else {
            boards.push_back(g.board);
        }
        struct Row {
            std::string board, name;
            int64_t score;
        };
        std::vector<Row> rows;
        // A count of 0 or less becomes 1 and one above 100 becomes 100. The end index of ZREVRANGE
        // is inclusive, hence count - 1 below.
        const int count = std::clamp<int>(g.count, 1, 100);
        for (auto& board : boards) {
            Reply z = store.Run({"ZREVRANGE", K("lb:" + board), "0", std::to_string(count - 1), "WITHSCORES"});
            if (!z) return Error(c, id, ErrorCode::StoreDown);
            for (size_t i = 0; i + 1 < z->elements; i += 2) {
                Reply n = store.Run({"HGET", K("player:" + Text(z->element[i])), "name"});
                rows.push_back({board, Text(n.get()), static_cast<int64_t>(std::stod(Text(z->element[i + 1])))});
            }
            // Tested after a whole board, so the rows can pass the limit by part of one board; the
            // resize below cuts them to it.
            if (rows.size() >= wire::kMaxList) break;
        }
        if (rows.size() > wire::kMaxList) rows.resize(wire::kMaxList);
        wire::Writer w(Type::Leaderboard, id);
        w.U16(static_cast<uint16_t>(rows.size()));
        for (auto& r : rows) w.Str(r.board).Str(r.name).I64(r.score);
        Queue(c, w.Finish());
    }

    void On(Conn& c, uint32_t, const wire::QuickGame& q) {
        // Ends an earlier search or room first, without a LeftRoom frame, so that a connection has
        // at most one of them.
        Leave(c, false);
        c.variant = q.variant;
        // For example "u12|d1|3". The match script recognises a player's own tickets by the id and
        // the bar in front; the daemon id and the counter keep tickets apart when the player
        // searches again.
        c.ticket = c.playerId + "|" + o.daemonId + "|" + std::to_string(++ticketSeq);
        Progress(c, 20.0);
        Search(c);
    }

    void On(Conn& c, uint32_t, const wire::LeaveRoom&) { Leave(c, true); }

    void On(Conn& c, uint32_t id, const wire::Send& s) {
        // Only a participant of a connected room speaks in it, and always under its own id.
        if (c.room == 0 || !c.roomConnected || s.roomId != c.room) {
            Log("refused a message from %s for a room it is not connected in", c.playerId);
            return Error(c, id, ErrorCode::NotInRoom);
        }
        const std::string pid = c.members[0].pid;
        // The message is only kept here; Loop sends what has gathered once a turn. The sender gets
        // no reply when it is accepted.
        store.Publish(RoomChannel(c.room), Packet([&](wire::Writer& w) {
            w.U8('M').Str(pid).U8(s.reliable ? 1 : 0).Blob(s.data);
        }));
    }

    // ---- The match list ----

    void MatchInfoReply(Conn& c, uint32_t id, uint64_t match, uint64_t node, const std::string& addr,
                        uint16_t port) {
        Queue(c, wire::Writer(Type::MatchInfo, id).U64(match).U64(node).Str(addr).U16(port).Finish());
    }

    void On(Conn& c, uint32_t id, const wire::MatchCreate& m) {
        Reply n = store.Run({"INCR", K("match:next")});
        if (!n || n->type != REDIS_REPLY_INTEGER) return Error(c, id, ErrorCode::StoreDown);
        const std::string mid = std::to_string(n->integer);
        const auto salt = RandomBytes(16);
        const std::string saltHex = Hex(salt.data(), salt.size());
        // A match without a password stores an empty text, by which MatchList and MatchJoin
        // recognise it as open.
        const std::string pw = m.password.empty() ? std::string()
            : SaltedHash(saltHex, reinterpret_cast<const uint8_t*>(m.password.data()), m.password.size());
        // The size is held between 1 and 2, so a request for 8 players makes a match for 2, with
        // the host counted among them.
        const std::string max = std::to_string(std::clamp<uint32_t>(m.size, 1, 2));
        // The host is node 1 and nextnode starts at 1, so the join script gives the first guest
        // node 2. PING takes the place of ZADD for a match that is not advertised, so three
        // replies are expected in both cases.
        auto rs = store.Pipeline({
            {"HSET", K("match:" + mid), "name", m.name, "host", c.playerId, "addr", c.addr, "port",
             std::to_string(m.hostPort), "max", max, "salt", saltHex, "password", pw, "nextnode", "1"},
            {"HSET", K("match:" + mid + ":members"), "1", c.playerId},
            m.advertise ? std::vector<std::string>{"ZADD", K("matches"), mid, mid}
                        : std::vector<std::string>{"PING"},
        });
        if (rs.size() != 3) return Error(c, id, ErrorCode::StoreDown);
        MatchInfoReply(c, id, static_cast<uint64_t>(n->integer), 1, c.addr, m.hostPort);
    }

    void On(Conn& c, uint32_t id, const wire::MatchList& q) {
        Reply ids = store.Run({"ZRANGE", K("matches"), "0", "-1"});
        if (!ids) return Error(c, id, ErrorCode::StoreDown);
        struct Row {
            uint64_t id;
            std::string name;
            uint32_t cur, max;
            bool priv;
        };
        std::vector<Row> rows;
        for (size_t i = 0; i < ids->elements; ++i) {
            const std::string mid = Text(ids->element[i]);
            auto rs = store.Pipeline({{"HMGET", K("match:" + mid), "name", "max", "password", "host"},
                                      {"HLEN", K("match:" + mid + ":members")}});
            if (rs.size() != 2 || rs[0]->elements != 4) continue;
            // A host that went away without destroying its match (its connection closed, or its
            // daemon died and its presence expired) leaves a match nobody can join: drop it here.
            const std::string host = Text(rs[0]->element[3]);
            if (Clock::now() >= checkPresenceFrom) {
                Reply present = store.Run({"EXISTS", K("presence:" + host)});
                // A null reply means that the connection failed, not that the host is gone, so the
                // match stays; only an actual answer of 0 drops it.
                if (present && Int(present.get()) == 0) {
                    store.Pipeline({{"DEL", K("match:" + mid), K("match:" + mid + ":members")},
                                    {"ZREM", K("matches"), mid}});
                    Log("match %s dropped: its host is gone", mid);
                    continue;
                }
            }
            Row r{static_cast<uint64_t>(std::stoull(mid)), Text(rs[0]->element[0]),
                  static_cast<uint32_t>(Int(rs[1].get())), static_cast<uint32_t>(Int(rs[0]->element[1])),
                  !Text(rs[0]->element[2]).empty()};
            // The filters run before the paging, so pages count only matches the caller may see.
            if (!q.name.empty() && r.name != q.name) continue;
            if (r.priv && !q.includePrivate) continue;
            rows.push_back(std::move(r));
        }
        const int size = std::clamp(q.pageSize, 1, 100);
        // Pages count from 0: page 2 with a size of 10 starts at row 20. A start past the end
        // gives no rows; the test on `from` also keeps the unsigned subtraction below from
        // wrapping.
        const size_t from = static_cast<size_t>(std::max(0, q.page)) * static_cast<size_t>(size);
        wire::Writer w(Type::MatchListReply, id);
        const size_t n = from >= rows.size() ? 0 : std::min(rows.size() - from, static_cast<size_t>(size));
        w.U16(static_cast<uint16_t>(n));
        for (size_t i = from; i < from + n; ++i)
            w.U64(rows[i].id).Str(rows[i].name).U32(rows[i].cur).U32(rows[i].max).U8(rows[i].priv ? 1 : 0);
        Queue(c, w.Finish());
    }

    void On(Conn& c, uint32_t id, const wire::MatchJoin& j) {
        const std::string mid = std::to_string(j.networkId);
        Reply m = store.Run({"HMGET", K("match:" + mid), "addr", "port", "salt", "password"});
        if (!m || m->type != REDIS_REPLY_ARRAY || m->elements != 4) return Error(c, id, ErrorCode::StoreDown);
        // HMGET answers nil for the fields of a hash that does not exist. MatchCreate always
        // writes "addr", so nil here means that there is no such match.
        if (m->element[0]->type == REDIS_REPLY_NIL) return Error(c, id, ErrorCode::NotFound);
        const std::string pw = Text(m->element[3]);
        if (!pw.empty() &&
            !SameText(SaltedHash(Text(m->element[2]), reinterpret_cast<const uint8_t*>(j.password.data()),
                                 j.password.size()), pw))
            return Error(c, id, ErrorCode::Forbidden);
        // The script checks for room and takes the place in one step, so two players cannot both
        // get the last one. It answers -1 if the match vanished after the read above and -2 if it
        // is full; otherwise the answer is the new node id, which is at least 2.
        Reply node = store.Run({"EVAL", kJoinScript, "2", K("match:" + mid), K("match:" + mid + ":members"), c.playerId});
        if (!node || node->type != REDIS_REPLY_INTEGER) return Error(c, id, ErrorCode::StoreDown);
        if (node->integer == -1) return Error(c, id, ErrorCode::NotFound);
        if (node->integer == -2) return Error(c, id, ErrorCode::Full);
        MatchInfoReply(c, id, j.networkId, static_cast<uint64_t>(node->integer), Text(m->element[0]),
                       static_cast<uint16_t>(Int(m->element[1])));
    }

    void On(Conn& c, uint32_t id, const wire::MatchDrop& d) {
        const std::string members = K("match:" + std::to_string(d.networkId) + ":members");
        Reply who = store.Run({"HGET", members, std::to_string(d.nodeId)});
        if (!who) return Error(c, id, ErrorCode::StoreDown);
        if (who->type == REDIS_REPLY_NIL) return Error(c, id, ErrorCode::NotFound);
        // The members hash maps node ids to player ids, so a player can take out only a node that
        // is its own.
        if (Text(who.get()) != c.playerId) return Error(c, id, ErrorCode::Forbidden);
        store.Run({"HDEL", members, std::to_string(d.nodeId)});
        ResultOk(c, id, true);
    }

    void On(Conn& c, uint32_t id, const wire::MatchDestroy& d) {
        const std::string mid = std::to_string(d.networkId);
        Reply host = store.Run({"HGET", K("match:" + mid), "host"});
        if (!host) return Error(c, id, ErrorCode::StoreDown);
        if (host->type == REDIS_REPLY_NIL) return Error(c, id, ErrorCode::NotFound);
        if (Text(host.get()) != c.playerId) return Error(c, id, ErrorCode::Forbidden);
        // The match consists of two hashes and its entry in the list, and all three go together.
        // For a match that was not advertised ZREM finds nothing and does no harm.
        store.Pipeline({{"DEL", K("match:" + mid), K("match:" + mid + ":members")},
                        {"ZREM", K("matches"), mid}});
        ResultOk(c, id, true);
    }

    // ---- Connections ----

    void Accept() {
        // Goes on until accept4 has no more to give, so a burst of new connections is taken in one
        // turn.
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            auto c = std::make_unique<Conn>();
            c->id = nextConn++;
            c->addr = wire::PeerAddress(fd);
            c->stream = tls ? wire::Stream::TlsServer(fd, tls.get()) : wire::Stream::Plain(fd);
            c->splitter = wire::FrameSplitter(o.maxFrame);
            // The bucket starts full, so a new connection may send its whole burst at once.
            c->tokens = o.rateBurst;
            c->refill = Clock::now();
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = fd;
            epoll_ctl(epfd, EPOLL_CTL_ADD, fd, &ev);
            conns[fd] = std::move(c);
        }
    }

    // Spends one token of the connection's bucket; false when it is empty.
    bool Spend(Conn& c) {
        // Tokens come back with the time passed since the last frame, up to rateBurst. At 200 a
        // second, a pause of 50 ms brings back 10 tokens. Fractions are kept, so many short gaps
        // add up correctly.
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - c.refill).count();
        c.refill = now;
        c.tokens = std::min(o.rateBurst, c.tokens + dt * o.ratePerSecond);
        if (c.tokens < 1.0) return false;
        c.tokens -= 1.0;
        return true;
    }

    void Readable(Conn& c) {
        uint8_t buf[16384];
        // At most 64 reads of 16 KiB, 1 MiB in all, so that one busy sender does not hold up the
        // others. What is left in the socket is reported again by the next epoll_wait.
        for (int rounds = 0; rounds < 64 && !c.closing; ++rounds) {
            size_t got = 0;
            const wire::Io r = c.stream->Read(buf, sizeof buf, got);
            if (r == wire::Io::WouldBlock) break;
            if (r != wire::Io::Ok) {
                if (r == wire::Io::Error) Log("connection from %s: %s", c.addr, c.stream->error());
                c.closing = true;
                break;
            }
            c.splitter.Feed(buf, got);
            wire::Frame f;
            // One read may bring several frames or part of one; the splitter keeps an unfinished
            // frame for the next Feed.
            for (;;) {
                const auto st = c.splitter.Next(f);
                if (st == wire::FrameSplitter::Status::NeedMore) break;
                if (st != wire::FrameSplitter::Status::Frame) {
                    Log("connection from %s cut off: %s", c.addr,
                        st == wire::FrameSplitter::Status::TooLarge ? "a frame over the size limit"
                                                                    : "a frame shorter than its header");
                    Error(c, 0, st == wire::FrameSplitter::Status::TooLarge ? ErrorCode::TooLarge
                                                                            : ErrorCode::BadFrame);
                    // After a bad length the start of the next frame cannot be found, so unlike a
                    // frame that merely fails to decode, this ends the connection.
                    c.closing = true;
                    break;
                }
                if (!Spend(c)) {
                    Log("connection from %s cut off: %s", c.addr, "past the rate limit");
                    Error(c, 0, ErrorCode::RateLimited);
                    c.closing = true;
                    break;
                }
                Handle(c, f);
                if (c.closing) break;
            }
        }
        // Reading may change whether the stream wants to write, so the epoll events are set again.
        if (!c.closing) Watch(c);
    }

    void Close(int fd) {
        auto it = conns.find(fd);
        if (it == conns.end()) return;
        Conn& c = *it->second;
        Flush(c);  // the last error frame, if the socket takes it
        // Leave and the presence test still use `c`, so they come before the erase that destroys
        // it. The socket is taken out of epoll before that as well, while its number still belongs
        // to this connection.
        Leave(c, false);
        if (c.signedIn()) {
            // Another connection of the same player on this daemon keeps the presence.
            bool other = false;
            for (auto& [f, o2] : conns)
                if (f != fd && o2->playerId == c.playerId) other = true;
            if (!other) store.Run({"DEL", K("presence:" + c.playerId)});
        }
        epoll_ctl(epfd, EPOLL_CTL_DEL, fd, nullptr);
        conns.erase(it);
    }

    // ---- Periodic work ----

    void WatchSubscriber() {
        const int fd = store.subscriberFd();
        // Only the socket numbers are compared. StoreLost therefore calls this while the number is
        // -1; otherwise a new connection that got the old number would not be registered.
        if (fd == subFdWatched) return;
        if (subFdWatched >= 0) epoll_ctl(epfd, EPOLL_CTL_DEL, subFdWatched, nullptr);
        subFdWatched = fd;
        if (fd >= 0) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = fd;
            epoll_ctl(epfd, EPOLL_CTL_ADD, fd, &ev);
        }
    }

    void StoreLost() {
        if (wasUp) Log("lost Redis at %s", o.redisHost + ":" + std::to_string(o.redisPort));
        wasUp = false;
        // These confirmations belong to the lost connection. Were they kept, SubscribeThen would
        // run its callback at once on a channel that is not heard yet.
        confirmed.clear();
        // What waited for a subscription waits for the next connection.
        WatchSubscriber();
    }

    void StoreBack() {
        Log("connected to Redis at %s", o.redisHost + ":" + std::to_string(o.redisPort));
        wasUp = true;
        checkPresenceFrom = Clock::now() + std::chrono::milliseconds(o.presenceTtlMs);
        // Needed on the first connection. Later Reconnect has already subscribed the channel
        // again, and this call finds it in the set and sends nothing.
        store.Subscribe(DaemonChannel(o.daemonId));
        WatchSubscriber();
        // Presence and settings at once, and every search under way queued again: a search
        // survives a restart of Redis.
        Refresh();
        PollSettings();
        for (auto& [fd, c] : conns)
            if (!c->ticket.empty()) Search(*c);
    }

    void Refresh() {
        std::vector<std::vector<std::string>> cmds;
        std::vector<std::pair<Conn*, std::string>> checks;
        const std::string ttl = std::to_string(o.presenceTtlMs);
        for (auto& [fd, c] : conns) {
            if (!c->signedIn()) continue;
            cmds.push_back({"SET", K("presence:" + c->playerId), o.daemonId, "PX", ttl});
            // A ticket lives only as long as its daemon renews it. If the daemon dies the value
            // expires, and the match script passes over the queue entry that is left.
            if (!c->ticket.empty()) cmds.push_back({"PEXPIRE", K("ticket:" + c->ticket), ttl});
            for (size_t i = 1; c->room && c->roomConnected && i < c->members.size() &&
                               Clock::now() >= checkPresenceFrom;
                 ++i)
                checks.emplace_back(c.get(), c->members[i].playerId);
        }
        // The renewals come first and the presence checks after them in one pipeline, so the reply
        // to checks[i] is found at first + i.
        const size_t first = cmds.size();
        for (auto& [c, other] : checks) cmds.push_back({"EXISTS", K("presence:" + other)});
        if (cmds.empty()) return;
        auto rs = store.Pipeline(cmds);
        // Missing replies mean that the connection dropped, which says nothing about the other
        // players, so nobody is taken for gone.
        if (rs.size() != cmds.size()) return;
        // The other player's daemon stopped refreshing its presence: it is gone.
        for (size_t i = 0; i < checks.size(); ++i) {
            if (Int(rs[first + i].get()) != 0) continue;
            Conn* c = checks[i].first;
            Log("player %s is gone (no presence)", checks[i].second);
            OtherLeft(*c, Pid(c->room, checks[i].second));
        }
    }

    void PollSettings() {
        Reply r = store.Run({"HGETALL", K("settings")});
        // A failed read keeps the settings known so far instead of sending out an empty set.
        if (!r || r->type != REDIS_REPLY_ARRAY) return;
        std::map<std::string, std::string> now;
        for (size_t i = 0; i + 1 < r->elements; i += 2) now[Text(r->element[i])] = Text(r->element[i + 1]);
        // Only a change is sent to the open connections; a new one gets the current settings with
        // its HelloOk.
        if (now == settings) return;
        settings = std::move(now);
        wire::Writer w(Type::Settings, 0);
        w.U16(static_cast<uint16_t>(std::min(settings.size(), wire::kMaxList)));
        size_t n = 0;
        for (auto& [k, v] : settings)
            if (n++ < wire::kMaxList) w.Str(k).Str(v);
        const auto frame = w.Finish();
        for (auto& [fd, c] : conns)
            if (c->hello) Queue(*c, frame);
    }

    void Tick() {
        const auto now = Clock::now();
        if (!store.up()) {
            if (wasUp) StoreLost();
            // At most one attempt every 500 ms, because Reconnect connects synchronously and the
            // loop serves nobody while it waits.
            if (now >= nextReconnect) {
                nextReconnect = now + std::chrono::milliseconds(500);
                std::string error;
                if (store.Reconnect(error)) {
                    confirmed.clear();
                    StoreBack();
                } else if (wasUp) {
                    Log("cannot reach Redis: %s", error);
                }
            }
            WatchSubscriber();
            return;
        }
        if (now >= nextPresence) {
            // Three renewals for each time-to-live, so a single late one does not make players
            // vanish: 6000 ms gives one every 2000 ms. The smallest value the command line
            // accepts, 300, gives the lower limit of 100.
            nextPresence = now + std::chrono::milliseconds(std::max(100, o.presenceTtlMs / 3));
            Refresh();
        }
        if (now >= nextSettings) {
            nextSettings = now + std::chrono::seconds(1);
            PollSettings();
        }
        // A matched room whose other side never answered fails.
        for (auto& [fd, c] : conns) {
            // Redis does not keep a publish for an absent subscriber, so an 'R' or 'A' sent while
            // the other daemon is away is lost. Without this deadline the player would wait
            // forever.
            if (c->room && !c->roomConnected && now > c->roomDeadline) {
                const uint64_t room = c->room;
                Log("room %s never connected for %s", std::to_string(room), c->playerId);
                c->room = 0;
                c->members.clear();
                ConnectFailed(*c);
                ReleaseRoom(room);
            }
        }
        WatchSubscriber();
    }

    void SubscriberReadable() {
        const bool ok = store.ReadSubscriptions(
            [this](const std::string& channel, const std::string& payload) {
                const std::string roomPrefix = K("room:");
                if (channel == DaemonChannel(o.daemonId)) {
                    OnDaemonMessage(payload);
                } else if (channel.rfind(roomPrefix, 0) == 0) {
                    // With the prefix "gr:", the channel "gr:room:7" leaves "7" after the cut and
                    // so means room 7.
                    OnRoomMessage(std::stoull(channel.substr(roomPrefix.size())), payload);
                }
            },
            [this](const std::string& channel) { Subscribed(channel); });
        if (!ok) StoreLost();
    }

    void Loop() {
        epoll_event events[256];
        while (!stop.load()) {
            // Waits at most 20 ms, so Stop and the timers in Tick are noticed without any traffic.
            // A signal that interrupts the wait gives -1, and the loop over the events is skipped.
            const int n = epoll_wait(epfd, events, 256, 20);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == listenFd) {
                    Accept();
                } else if (fd == subFdWatched) {
                    SubscriberReadable();
                } else if (auto it = conns.find(fd); it != conns.end()) {
                    Conn& c = *it->second;
                    // A hang-up or socket error goes through Readable too: its read reports the
                    // condition and marks the connection for closing.
                    if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Readable(c);
                    if (!c.closing && (events[i].events & EPOLLOUT)) Flush(c);
                }
            }
            // Handshake bytes already inside TLS, then the connections to close.
            for (auto& [fd, c] : conns)
                if (!c->closing && c->stream->pending()) Readable(*c);
            // The sockets are collected first because Close erases from `conns`, which would break
            // the walk over it.
            std::vector<int> closing;
            for (auto& [fd, c] : conns)
                if (c->closing) closing.push_back(fd);
            for (int fd : closing) Close(fd);
            // Sends the messages gathered in this turn in one write; without it they would wait
            // for the next command.
            store.Flush();
            Tick();
        }
        // On stop the connections are closed in the usual way, so other players are told of the
        // leaving and presence keys are removed.
        std::vector<int> all;
        for (auto& [fd, c] : conns) all.push_back(fd);
        for (int fd : all) Close(fd);
    }
};

Server::Server(ServiceOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() {
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    if (impl_->epfd >= 0) ::close(impl_->epfd);
}

bool Server::Start(std::string& error) {
    Impl& s = *impl_;
    if (s.o.tlsCert.empty() != s.o.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    if (!s.o.tlsCert.empty()) {
        s.tls = wire::MakeServerContext(s.o.tlsCert, s.o.tlsKey, error);
        if (!s.tls) return false;
    }
    s.listenFd = wire::ListenTcp(s.o.bind, s.o.port, error);
    if (s.listenFd < 0) return false;
    s.epfd = epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = s.listenFd;
    epoll_ctl(s.epfd, EPOLL_CTL_ADD, s.listenFd, &ev);
    // Redis being away does not fail the start: the daemon listens already, and Tick goes on
    // trying to connect.
    std::string redisError;
    if (s.store.Reconnect(redisError))
        s.StoreBack();
    else
        Log("cannot reach Redis yet (%s); retrying", redisError);
    return true;
}

// Asked of the socket and not taken from the options, so with port 0 it gives the port the system
// chose.
uint16_t Server::port() const { return wire::LocalPort(impl_->listenFd); }

void Server::Run() { impl_->Loop(); }

// Returns at once. Run ends after its current turn, when it has closed its connections.
void Server::Stop() { impl_->stop.store(true); }

}  // namespace gr::service
