/*
 * Gathers the service's address and settings, and runs the connection to it on a worker thread.
 * Run connects, hands the socket to Serve until the connection ends, reports the loss and waits
 * before the next try. Callers meet the worker only in the two queues guarded by mu_, in the stop
 * and reset flags, and through an eventfd that interrupts its poll.
 */
#include "platform/services/net_client.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/wire/stream.hpp"

namespace gr {
namespace {

// An unset variable and an empty one look the same to callers.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// With the XDG variable set to /x the result is /x/gridrally; without it, HOME=/h and the fallback
// /.config give /h/.config/gridrally. With neither variable the result is empty, which callers
// take as no folder.
std::string Home(const char* xdg, const char* fallback) {
    std::string base = Env(xdg);
    if (base.empty()) {
        const std::string home = Env("HOME");
        if (home.empty()) return {};
        base = home + fallback;
    }
    return base + "/gridrally";
}

// A file that cannot be opened gives an empty map. The line " ca = /a=b " gives ca the value
// "/a=b", since only the first equals sign splits; a key given twice keeps its last value, and #
// starts a comment only at the head of a line.
std::map<std::string, std::string> ReadKeyValues(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t\r");
        if (b == std::string::npos) return std::string();
        return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
    };
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        const auto eq = t.find('=');
        if (t.empty() || t[0] == '#' || eq == std::string::npos) continue;
        out[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
    return out;
}

}  // namespace

std::string DefaultDataDir() { return Home("XDG_DATA_HOME", "/.local/share"); }

bool NetSettingsFromEnvironment(NetSettings& out, std::string& error) {
    std::string file = Env("GRIDRALLY_SERVICE_CONFIG");
    if (file.empty()) {
        const std::string dir = Home("XDG_CONFIG_HOME", "/.config");
        if (!dir.empty()) file = dir + "/service.txt";
    }
    auto kv = file.empty() ? std::map<std::string, std::string>{} : ReadKeyValues(file);
    // An environment variable that is set but empty falls through to the file, so it cannot blank
    // out a value there.
    auto pick = [&](const char* env, const char* key) {
        std::string v = Env(env);
        return v.empty() ? kv[key] : v;
    };
    const std::string address = pick("GRIDRALLY_SERVICE", "service");
    // Here error is left alone, while a malformed address fills it; that is how a caller tells "no
    // service set" from "badly set".
    if (address.empty()) return false;
    if (!wire::SplitHostPort(address, out.host, out.port)) {
        error = "the service address is not host:port: " + address;
        return false;
    }
    out.caFile = pick("GRIDRALLY_SERVICE_CA", "ca");
    // Naming a CA file is enough to turn TLS on; the tls key is for using it with the system's
    // certificates.
    out.tls = !out.caFile.empty() || pick("GRIDRALLY_SERVICE_TLS", "tls") == "1";
    const std::string name = pick("GRIDRALLY_PLAYER_NAME", "name");
    if (!name.empty()) {
        out.displayName = name;
    } else if (const std::string user = Env("USER"); !user.empty()) {
        out.displayName = user;
    }
    // A folder the caller has already chosen is kept.
    if (out.dataDir.empty()) out.dataDir = DefaultDataDir();
    return true;
}

NetClient::NetClient(NetSettings settings) : settings_(std::move(settings)) {
    // The eventfd must exist before the thread starts, because the worker polls it.
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    worker_ = std::thread([this] { Run(); });
}

NetClient::~NetClient() {
    // The flag is set before both wake-ups so that the worker sees it when it leaves poll or the
    // back-off wait. The eventfd is closed only after the join, as the worker uses it until then.
    stop_.store(true);
    Wake();
    cv_.notify_all();
    worker_.join();
    ::close(wake_);
}

void NetClient::Wake() {
    const uint64_t one = 1;
    // The result can be ignored: the write is refused only when the counter is full, and then the
    // eventfd is readable anyway.
    [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
}

void NetClient::Send(std::vector<uint8_t> frame) {
    {
        std::lock_guard lock(mu_);
        out_.push_back(std::move(frame));
    }
    Wake();
}

void NetClient::Reset() {
    reset_.store(true);
    Wake();
}

std::vector<NetClient::Event> NetClient::Take() {
    std::lock_guard lock(mu_);
    std::vector<Event> e = std::move(in_);
    in_.clear();
    return e;
}

void NetClient::Push(Event e) {
    std::lock_guard lock(mu_);
    in_.push_back(std::move(e));
}

void NetClient::Run() {
    int backoffMs = 100;
    while (!stop_.load()) {
        std::string error;
        const int fd = wire::ConnectTcp(settings_.host, settings_.port, settings_.connectTimeoutMs, error);
        bool served = false;
        if (fd >= 0) served = Serve(fd, error);  // closes fd
        {
            std::lock_guard lock(mu_);
            // Frames still queued when a connection ends belong to it and are not carried over to
            // the next one.
            out_.clear();
        }
        if (stop_.load()) break;
        Push({Event::Kind::Lost, {}, error});
        // A connection that got as far as the hello starts the back-off again.
        if (served) backoffMs = 100;
        std::unique_lock lock(mu_);
        // Failed tries wait 100, 200, 400 ms and so on up to 5000. Waiting on the condition
        // variable rather than sleeping lets the destructor cut the wait short.
        cv_.wait_for(lock, std::chrono::milliseconds(backoffMs), [this] { return stop_.load(); });
        backoffMs = std::min(backoffMs * 2, 5000);
    }
}

bool NetClient::Serve(int fd, std::string& error) {
    std::unique_ptr<wire::Stream> stream;
    if (!settings_.tls) {
        stream = wire::Stream::Plain(fd);
    } else {
        // A context per connection: cheap, and it rereads a replaced CA file. The SSL object
        // keeps its own reference to it.
        wire::SslContext ctx = wire::MakeClientContext(settings_.caFile, error);
        // No stream has taken the socket over yet, so it has to be closed by hand here.
        if (!ctx) {
            ::close(fd);
            return false;
        }
        stream = wire::Stream::TlsClient(fd, ctx.get(), settings_.host);
        for (;;) {
            const wire::Io r = stream->Handshake();
            if (r == wire::Io::Ok) break;
            if (r != wire::Io::WouldBlock || stop_.load()) {
                error = stream->error();
                return false;
            }
            // A TLS handshake may need to send or to receive next, and the stream says which. The
            // timeout covers each wait, not the handshake as a whole.
            pollfd p{fd, static_cast<short>(stream->wantsWrite() ? POLLOUT : POLLIN), 0};
            if (::poll(&p, 1, settings_.connectTimeoutMs) != 1) {
                error = "TLS handshake timed out";
                return false;
            }
        }
    }
    // A reset asked for before this point is met by the new connection itself.
    reset_.store(false);
    std::vector<uint8_t> pending = wire::EncodeRequest(wire::Hello{wire::kMagic, wire::kVersion}, 0);
    size_t pendingPos = 0;
    wire::FrameSplitter splitter(16 * 1024 * 1024);
    bool ready = false;
    uint8_t buf[16384];
    while (!stop_.load() && !reset_.load()) {
        // New frames are taken only once the last batch is fully written. The size is tested
        // before each frame is added, so the batch can pass 256 KiB by part of one frame.
        if (pendingPos == pending.size()) {
            std::lock_guard lock(mu_);
            pending.clear();
            pendingPos = 0;
            // Frames for the service go only after its hello came back.
            while (ready && !out_.empty() && pending.size() < 256 * 1024) {
                pending.insert(pending.end(), out_.front().begin(), out_.front().end());
                out_.pop_front();
            }
        }
        while (pendingPos < pending.size()) {
            size_t put = 0;
            const wire::Io r = stream->Write(pending.data() + pendingPos, pending.size() - pendingPos, put);
            if (r == wire::Io::Ok) {
                pendingPos += put;
                continue;
            }
            if (r == wire::Io::WouldBlock) break;
            error = stream->error().empty() ? "the service closed the connection" : stream->error();
            return ready;
        }
        // POLLOUT is asked for only with bytes left to write; an idle socket is nearly always
        // writable and would make poll return at once.
        pollfd p[2] = {{fd, static_cast<short>(POLLIN | (pendingPos < pending.size() ? POLLOUT : 0)), 0},
                       {wake_, POLLIN, 0}};
        // Bytes the stream already holds would not wake poll, so it is skipped when there are
        // some. The 200 ms limit makes the loop look at its flags even without a wake-up.
        if (!stream->pending() && ::poll(p, 2, 200) < 0) continue;
        if (p[1].revents & POLLIN) {
            // Reading sets the counter back to 0, however many wake-ups were added to it;
            // otherwise poll would keep returning at once.
            uint64_t n;
            [[maybe_unused]] auto got = ::read(wake_, &n, sizeof n);
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)) && !stream->pending()) continue;
        for (;;) {
            size_t got = 0;
            const wire::Io r = stream->Read(buf, sizeof buf, got);
            if (r == wire::Io::WouldBlock) break;
            if (r != wire::Io::Ok) {
                error = stream->error().empty() ? "the service closed the connection" : stream->error();
                return ready;
            }
            // A read may end in the middle of a frame or bring several, so the splitter lives as
            // long as the connection and is emptied after each read.
            splitter.Feed(buf, got);
            wire::Frame f;
            for (;;) {
                const auto st = splitter.Next(f);
                if (st == wire::FrameSplitter::Status::NeedMore) break;
                if (st != wire::FrameSplitter::Status::Frame) {
                    error = "the service sent a malformed frame";
                    return ready;
                }
                if (!ready) {
                    // The refusal is passed on as an ordinary frame, and false is returned so that
                    // the back-off keeps growing.
                    if (f.type != wire::Type::HelloOk) {
                        error = "the service refused the handshake";
                        Push({Event::Kind::Frame, std::move(f), {}});
                        return false;
                    }
                    ready = true;
                    Push({Event::Kind::Ready, std::move(f), {}});
                    continue;
                }
                Push({Event::Kind::Frame, std::move(f), {}});
            }
        }
    }
    error = "the connection was reset";
    return ready;
}

}  // namespace gr
