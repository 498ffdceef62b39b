// Load test of the networked game service on loopback: a redis-server and two gridrally-service
// daemons of its own, and simulated players in duels, each duel's two players on different
// daemons. Every player sends a reliable room message every 50 ms carrying its sequence number
// and send time; the other player checks the sequence and measures the relay latency. Bounded:
// it stops by itself after the given seconds (and gives up on any phase that takes over 60 s).
//
//   service_load [SECONDS=60] [DUELS=250] [THREADS=4]
//
// Prints messages a second, the 50th and 99th percentile relay latency, the reliable messages
// lost, and each daemon's CPU time and peak memory. docs/service.md holds the figures.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "../tests/service/processes.hpp"
#include "platform/wire/wire.hpp"

namespace {

using namespace gr;
using namespace gr::testing;
using Clock = std::chrono::steady_clock;

// Drives many simulated clients from a few polling threads and adds up what they counted. The main
// thread starts the servers, connects the players and queues their first request; from then on
// each worker alone handles its slice of players, with Pump advancing the sign-in stages and Flush
// emptying the queues. Workers and main talk through the atomic phase, inRoom and closed. Main
// reads the players' counts only after joining the workers, so those need no lock. Send and
// receive times come from this one steady clock in one process, so they can be subtracted.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Player {
    int fd = -1;
    wire::FrameSplitter split{1 << 20};
    // Bytes queued but not yet taken by the socket, oldest first.
    std::vector<uint8_t> out;
    int stage = 0;  // 0 hello, 1 signing in, 2 searching, 3 in room
    uint32_t variant = 0;
    uint64_t room = 0;
    // Sequence numbers start at 0: sent is also the number of the next message to send, and
    // expected is the number awaited from the other player.
    uint64_t sent = 0, received = 0, expected = 0, outOfOrder = 0;
    // 0 means that no message has been sent yet.
    int64_t nextSend = 0;
    std::vector<uint32_t> latencyUs;
};

// Reads what arrived; false when the connection closed.
bool Pump(Player& p) {
    uint8_t buf[16384];
    for (;;) {
        const ssize_t n = ::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) return false;
        // An empty socket ends the loop normally; another error is treated like a closed
        // connection.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        // One read may hold part of a frame or several frames, so the splitter keeps the remainder
        // between calls.
        p.split.Feed(buf, static_cast<size_t>(n));
        wire::Frame f;
        while (p.split.Next(f) == wire::FrameSplitter::Status::Frame) {
            wire::Reader r = f.Fields();
            // Each reply queues the next request. The stage test makes a repeated reply harmless
            // to the sequence, as it cannot send the request twice.
            if (f.type == wire::Type::HelloOk && p.stage == 0) {
                p.stage = 1;
                auto b = wire::EncodeRequest(wire::SignIn{"", {}, "Load"}, 2);
                p.out.insert(p.out.end(), b.begin(), b.end());
            } else if (f.type == wire::Type::SignedIn && p.stage == 1) {
                p.stage = 2;
                auto b = wire::EncodeRequest(wire::QuickGame{p.variant, 1, 1}, 0);
                p.out.insert(p.out.end(), b.begin(), b.end());
            } else if (f.type == wire::Type::RoomConnected && p.stage == 2) {
                // With another first value the player stays in stage 2 and is not counted as
                // ready.
                if (r.U8() == 1) {
                    p.room = r.U64();
                    p.stage = 3;
                }
            } else if (f.type == wire::Type::Message) {
                // These two fields are read only to move the reader on to the payload.
                r.U8();
                r.Str();
                const std::vector<uint8_t> d = r.Blob();
                // A shorter payload would make the two copies below read past its end.
                if (d.size() < 16) continue;
                uint64_t seq;
                int64_t at;
                std::memcpy(&seq, d.data(), 8);
                std::memcpy(&at, d.data() + 8, 8);
                if (seq != p.expected) ++p.outOfOrder;
                // Moving on from the number received counts a gap once: awaiting 5 and getting 7
                // adds one, then 8 is awaited. Missing messages are found from the totals in main.
                p.expected = seq + 1;
                ++p.received;
                // Nanoseconds become whole microseconds, so 1,234,567 is stored as 1234.
                p.latencyUs.push_back(static_cast<uint32_t>(std::max<int64_t>(0, NowNs() - at) / 1000));
            }
        }
    }
}

// Sends until the socket takes no more; what is left waits for the worker's next pass.
// MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that would
// end the whole test.
void Flush(Player& p) {
    while (!p.out.empty()) {
        const ssize_t n = ::send(p.fd, p.out.data(), p.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) return;
        p.out.erase(p.out.begin(), p.out.begin() + n);
    }
}

struct Usage {
    double cpuSeconds = 0;
    long peakKb = 0;
};

// Reads CPU time and peak memory from /proc, so the process must still exist; figures that cannot
// be read stay 0.
Usage UsageOf(pid_t pid) {
    Usage u;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The process name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last one.
    const auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream in(text.substr(close + 2));
        std::string f;
        std::vector<std::string> fields;
        while (in >> f) fields.push_back(f);
        // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
        if (fields.size() > 12)
            u.cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) u.peakKb = std::atol(line.c_str() + 6);
    return u;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    const int duels = argc > 2 ? std::atoi(argv[2]) : 250;
    // A thread count of 0 or less becomes 1, which keeps the slice division below valid.
    const int threads = argc > 3 ? std::max(1, std::atoi(argv[3])) : 4;
    if (seconds <= 0 || seconds > 600 || duels < 1 || duels > 5000) {
        std::fprintf(stderr, "usage: service_load [SECONDS (0..600]] [DUELS (1..5000)] [THREADS]\n");
        return 2;
    }
    // Each player holds a socket, so 5000 duels need 10,000 here. The limit is set before the
    // servers start because child processes inherit it.
    rlimit lim{65536, 65536};
    setrlimit(RLIMIT_NOFILE, &lim);
    const auto dir = std::filesystem::temp_directory_path() / ("gridrally-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    RedisServer redis(dir, false);
    if (!redis.Start()) {
        std::fprintf(stderr, "service_load: redis-server did not start\n");
        return 1;
    }
    Daemon daemons[2];
    const std::vector<std::string> limits = {"--presence-ttl", "6000", "--rate", "1000", "--burst", "2000"};
    for (int i = 0; i < 2; ++i)
        if (!daemons[i].Start(redis.port(), dir / ("daemon" + std::to_string(i) + ".log"), limits)) {
            std::fprintf(stderr, "service_load: gridrally-service did not start\n");
            return 1;
        }
    // Baseline for the daemons' CPU time, which leaves out their start-up but includes connecting
    // and pairing the players.
    const Usage before[2] = {UsageOf(daemons[0].pid()), UsageOf(daemons[1].pid())};

    // Players 2k and 2k+1 share duel k, on daemons 0 and 1; a variant of their own pairs them.
    std::vector<Player> players(static_cast<size_t>(duels) * 2);
    for (size_t i = 0; i < players.size(); ++i) {
        std::string error;
        Player& p = players[i];
        // Players 6 and 7 both get variant 3.
        p.variant = static_cast<uint32_t>(i / 2);
        p.fd = wire::ConnectTcp("127.0.0.1", daemons[i % 2].port(), 3000, error);
        if (p.fd < 0) {
            std::fprintf(stderr, "service_load: %s\n", error.c_str());
            return 1;
        }
        // Only queued here; the worker's first pass sends it.
        auto b = wire::EncodeRequest(wire::Hello{wire::kMagic, wire::kVersion}, 1);
        p.out.insert(p.out.end(), b.begin(), b.end());
    }

    std::atomic<int> phase{0};  // 0 set-up, 1 load, 2 drain, 3 done
    std::atomic<int> inRoom{0}, closed{0};
    // 20 messages a second per player, so the default 500 players send about 10,000 a second.
    const int64_t periodNs = 50'000'000;
    auto work = [&](size_t from, size_t to) {
        std::vector<pollfd> fds;
        // Entry i - from belongs to player i, so entries must keep their order and number.
        for (size_t i = from; i < to; ++i) fds.push_back({players[i].fd, POLLIN, 0});
        bool counted = false;
        while (phase.load() < 3) {
            ::poll(fds.data(), fds.size(), 1);
            const int64_t now = NowNs();
            int ready = 0;
            for (size_t i = from; i < to; ++i) {
                Player& p = players[i];
                if (p.fd < 0) continue;
                // Hang-ups and errors also go to Pump, whose read then reports the closure.
                const bool readable = fds[i - from].revents & (POLLIN | POLLHUP | POLLERR);
                if (readable && !Pump(p)) {
                    ::close(p.fd);
                    p.fd = -1;
                    ++closed;
                    continue;
                }
                if (p.stage == 3) ++ready;
                if (phase.load() == 1 && p.stage == 3 && now >= p.nextSend) {
                    std::vector<uint8_t> data(16);
                    const int64_t at = NowNs();
                    // Sequence number in bytes 0 to 7, send time in 8 to 15, the layout Pump reads
                    // back. Host byte order will do because both ends are this process.
                    std::memcpy(data.data(), &p.sent, 8);
                    std::memcpy(data.data() + 8, &at, 8);
                    auto b = wire::EncodeRequest(wire::Send{p.room, true, data}, 0);
                    p.out.insert(p.out.end(), b.begin(), b.end());
                    ++p.sent;
                    // The second message is due i % 50 ms after the first, which spreads the
                    // players over the period: player 7 sends again after 7 ms, then every 50 ms.
                    // Later times step from the due time, not from now, so a late pass does not
                    // lower the rate.
                    p.nextSend = p.nextSend == 0 ? now + static_cast<int64_t>(i % 50) * 1'000'000 : p.nextSend + periodNs;
                }
                if (!p.out.empty()) Flush(p);
            }
            // A slice is added once, when all its players are in a room during the same pass. A
            // player whose connection closed keeps its slice from counting, and main's wait then
            // runs out.
            if (!counted && ready == static_cast<int>(to - from)) {
                counted = true;
                inRoom += ready;
            }
        }
    };
    std::vector<std::thread> pool;
    // Rounded up so that no player is left over: 500 players on 3 threads give slices of 167, 167
    // and 166. With more threads than players, each slice is one player and fewer threads start.
    const size_t per = (players.size() + static_cast<size_t>(threads) - 1) / static_cast<size_t>(threads);
    for (size_t from = 0; from < players.size(); from += per)
        pool.emplace_back(work, from, std::min(players.size(), from + per));

    const bool matched = WaitFor([&] { return inRoom.load() == static_cast<int>(players.size()); }, 60000ms);
    if (!matched) {
        std::fprintf(stderr, "service_load: only %d of %zu players reached a room\n", inRoom.load(), players.size());
        // The workers use main's locals and must be joined before it returns.
        phase = 3;
        for (auto& t : pool) t.join();
        return 1;
    }
    const auto start = Clock::now();
    phase = 1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Stops new messages while the workers go on reading and flushing what is queued.
    phase = 2;
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Everything sent has two seconds to arrive.
    std::this_thread::sleep_for(2s);
    phase = 3;
    for (auto& t : pool) t.join();

    uint64_t sent = 0, received = 0, lost = 0, disorder = 0;
    std::vector<uint32_t> lat;
    for (size_t i = 0; i < players.size(); ++i) {
        const Player& p = players[i];
        // Flipping the lowest bit gives the other player of the duel: 6 and 7 find each other.
        const Player& other = players[i ^ 1];
        sent += p.sent;
        received += p.received;
        // The test keeps the unsigned subtraction from wrapping if more arrived than was sent.
        lost += other.sent > p.received ? other.sent - p.received : 0;
        disorder += p.outOfOrder;
        lat.insert(lat.end(), p.latencyUs.begin(), p.latencyUs.end());
        if (p.fd >= 0) ::close(p.fd);
    }
    std::sort(lat.begin(), lat.end());
    auto pct = [&](double q) {
        // Needs the sorted list: with 200 samples, 0.50 picks index 100. The division turns
        // microseconds into milliseconds.
        return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, static_cast<size_t>(q * static_cast<double>(lat.size())))] / 1000.0;
    };
    std::printf("service_load: %d duels (%zu players, 2 daemons, 1 Redis) for %.1f s\n", duels, players.size(), loadSeconds);
    std::printf("  messages relayed: %llu sent, %llu received, %.0f a second\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
                static_cast<double>(received) / loadSeconds);
    std::printf("  relay latency: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", pct(0.50), pct(0.99),
                lat.empty() ? 0.0 : lat.back() / 1000.0);
    std::printf("  reliable messages lost: %llu; out of order: %llu; connections closed: %d\n",
                static_cast<unsigned long long>(lost), static_cast<unsigned long long>(disorder), closed.load());
    for (int i = 0; i < 2; ++i) {
        // Taken before Stop, while the daemon's /proc entry exists. The share of a core is over
        // the load time plus the 2 s drain.
        const Usage u = UsageOf(daemons[i].pid());
        std::printf("  daemon %d: CPU %.2f s (%.0f%% of one core), peak memory %ld KiB\n", i,
                    u.cpuSeconds - before[i].cpuSeconds,
                    100.0 * (u.cpuSeconds - before[i].cpuSeconds) / (loadSeconds + 2.0), u.peakKb);
    }
    // No baseline is subtracted here, so this covers Redis since its start.
    const Usage r = UsageOf(redis.pid());
    std::printf("  redis-server: CPU %.2f s, peak memory %ld KiB\n", r.cpuSeconds, r.peakKb);
    // The daemons stop before the Redis they were started against, and the folder with their logs
    // goes last.
    for (auto& d : daemons) d.Stop();
    redis.Stop();
    std::filesystem::remove_all(dir);
    // Lost messages or closed connections fail the run; messages out of order are only printed.
    return lost == 0 && closed.load() == 0 ? 0 : 1;
}
