#pragma once
// Integration tests of the networked game service: a redis-server on a free loopback port with
// a temporary folder, gridrally-service daemons on their own ports, raw protocol clients and
// game devices with the networked client. Every process is stopped at the end, and every wait
// is bounded in wall-clock time.

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wire/wire.hpp"
#include "processes.hpp"

namespace gr::testing {

// The test's Redis, with a client for looking at what the daemons stored.
class Redis : public RedisServer {
  public:
    using RedisServer::RedisServer;
    // One command's answer as text (integers in decimal; arrays joined by ','), or "" on error.
    std::string Command(const std::vector<std::string>& args) {
        const timeval tv{1, 0};
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port(), tv);
        if (!c || c->err) {
            if (c) redisFree(c);
            return {};
        }
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        auto* r = static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
        std::string out;
        if (r) {
            if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) out.assign(r->str, r->len);
            if (r->type == REDIS_REPLY_INTEGER) out = std::to_string(r->integer);
            if (r->type == REDIS_REPLY_ARRAY)
                for (size_t i = 0; i < r->elements; ++i) {
                    if (i) out += ',';
                    if (r->element[i]->str) out.append(r->element[i]->str, r->element[i]->len);
                }
            freeReplyObject(r);
        }
        redisFree(c);
        return out;
    }
};

// A bare protocol client for what a game would never send.
class RawClient {
  public:
    explicit RawClient(uint16_t port) {
        std::string error;
        fd_ = wire::ConnectTcp("127.0.0.1", port, 2000, error);
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void Write(const std::vector<uint8_t>& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, 1000) != 1) return;
                continue;
            }
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    void Send(const wire::Request& r, uint32_t id = 1) { Write(wire::EncodeRequest(r, id)); }
    // The next frame, skipping events unless `events`; empty after `limit` or when closed.
    std::optional<wire::Frame> Next(std::chrono::milliseconds limit = 3000ms, bool events = true) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            wire::Frame f;
            if (split_.Next(f) == wire::FrameSplitter::Status::Frame) {
                if (events || f.requestId != 0) return f;
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || closed_) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) != 1) return std::nullopt;
            uint8_t buf[8192];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                continue;
            }
            split_.Feed(buf, static_cast<size_t>(n));
        }
    }
    // The next frame of `type`, skipping others.
    std::optional<wire::Frame> NextOf(wire::Type type, std::chrono::milliseconds limit = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            auto f = Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
            if (!f) return std::nullopt;
            if (f->type == type) return f;
        }
        return std::nullopt;
    }
    // The server closed the connection within `limit` (frames before the close are read).
    bool ClosedWithin(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!closed_ && std::chrono::steady_clock::now() < end) Next(50ms);
        return closed_;
    }
    bool Hello() {
        Send(wire::Hello{wire::kMagic, wire::kVersion}, 1);
        auto f = Next();
        return f && f->type == wire::Type::HelloOk;
    }
    // Signs in as a new player; its id and token.
    bool SignInNew(const std::string& name = "Raw") {
        Send(wire::SignIn{"", {}, name}, 2);
        auto f = Next();
        if (!f || f->type != wire::Type::SignedIn) {
            ADD_FAILURE() << "sign-in answered " << (f ? static_cast<int>(f->type) : -1) << " error "
                          << static_cast<int>(ErrorOf(f));
            return false;
        }
        wire::Reader r = f->Fields();
        playerId = r.Str();
        token = r.Blob();
        return token.size() == 32;
    }
    static wire::ErrorCode ErrorOf(const std::optional<wire::Frame>& f) {
        if (!f || f->type != wire::Type::Error) return wire::ErrorCode::None;
        wire::Reader r = f->Fields();
        return static_cast<wire::ErrorCode>(r.U16());
    }
    std::string playerId;
    std::vector<uint8_t> token;

  private:
    int fd_ = -1;
    bool closed_ = false;
    wire::FrameSplitter split_{16 * 1024 * 1024};
};

// Redis and two daemons for one test.
class ServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("gridrally-service-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        redis = std::make_unique<Redis>(dir);
        ASSERT_TRUE(redis->Start()) << "redis-server did not start";
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(daemons[i].Start(redis->port(), dir / ("daemon" + std::to_string(i) + ".log"), DaemonArgs()))
                << "gridrally-service did not start";
    }
    void TearDown() override {
        for (auto& d : daemons) d.Stop();
        if (redis) redis->Stop();
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }
    virtual std::vector<std::string> DaemonArgs() { return {}; }

    std::filesystem::path dir;
    std::unique_ptr<Redis> redis;
    Daemon daemons[2];
};

}  // namespace gr::testing
