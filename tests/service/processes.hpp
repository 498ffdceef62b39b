#pragma once
// The processes of a game service for tests and benchmarks: a redis-server on a free loopback
// port with a folder of its own, gridrally-service daemons on ports of their own. Every wait is
// bounded in wall-clock time; every process is stopped when its owner goes away.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/wire/stream.hpp"

namespace gr::testing {

using namespace std::chrono_literals;

inline uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    const uint16_t port = wire::LocalPort(fd);
    ::close(fd);
    return port;
}

// Polls `cond` until it holds or `limit` passes.
inline bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return cond();
}

// A child process, stopped (SIGTERM, then SIGKILL) when it goes away.
class Process {
  public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Stop(); }
    // Starts `argv`; its stdout comes back through `out()`, its stderr goes to `logFile`.
    bool Start(const std::vector<std::string>& argv, const std::string& logFile) {
        int pipefd[2];
        if (::pipe(pipefd) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipefd[1], 1);
            const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(log, 2);
            ::close(pipefd[0]);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(pipefd[1]);
        out_ = pipefd[0];
        return pid_ > 0;
    }
    // The next line of its stdout, within `limit`.
    std::optional<std::string> Line(std::chrono::milliseconds limit = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string line;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1) continue;
            char c;
            if (::read(out_, &c, 1) != 1) return std::nullopt;
            if (c == '\n') return line;
            line += c;
        }
        return std::nullopt;
    }
    void Signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    // Waits for the process to end (SIGKILL after `limit`).
    void Wait(std::chrono::milliseconds limit = 5000ms) {
        if (pid_ <= 0) return;
        const auto end = std::chrono::steady_clock::now() + limit;
        int status;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        pid_ = -1;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
    }
    void Stop() {
        Signal(SIGTERM);
        Wait();
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// A redis-server of its own, keeping its data in `dir` (with `persistent`, an append-only file
// synced at every write, so that a restart finds it again).
class RedisServer {
  public:
    explicit RedisServer(const std::filesystem::path& dir, bool persistent = true)
        : dir_(dir), persistent_(persistent), port_(FreePort()) {}
    bool Start() {
        proc_ = std::make_unique<Process>();
        const std::string log = (dir_ / "redis.log").string();
        if (!proc_->Start({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                           "--dir", dir_.string(), "--save", "", "--appendonly",
                           persistent_ ? "yes" : "no", "--appendfsync", "always", "--daemonize",
                           "no", "--logfile", log},
                          log))
            return false;
        return WaitFor([this] { return Ping(); });
    }
    void Stop() {
        if (proc_) proc_->Stop();
    }
    // Redis answers PING.
    bool Ping() const {
        std::string error;
        const int fd = wire::ConnectTcp("127.0.0.1", static_cast<uint16_t>(port_), 500, error);
        if (fd < 0) return false;
        const char ping[] = "PING\r\n";
        bool ok = ::send(fd, ping, sizeof ping - 1, MSG_NOSIGNAL) == sizeof ping - 1;
        char buf[16] = {};
        pollfd p{fd, POLLIN, 0};
        ok = ok && ::poll(&p, 1, 500) == 1 && ::recv(fd, buf, sizeof buf - 1, 0) > 0 &&
             std::string(buf).starts_with("+PONG");
        ::close(fd);
        return ok;
    }
    int port() const { return port_; }
    pid_t pid() const { return proc_ ? proc_->pid() : -1; }

  private:
    std::filesystem::path dir_;
    bool persistent_;
    int port_;
    std::unique_ptr<Process> proc_;
};

// One gridrally-service.
class Daemon {
  public:
    bool Start(int redisPort, const std::filesystem::path& log, std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {GR_SERVICE_BIN, "--listen", "127.0.0.1:0", "--redis",
                                         "127.0.0.1:" + std::to_string(redisPort),
                                         "--presence-ttl", "1500"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        log_ = log;
        if (!proc_.Start(argv, log.string())) return false;
        auto line = proc_.Line(10000ms);
        if (!line) return false;
        const auto colon = line->rfind(':');
        port_ = static_cast<uint16_t>(std::stoi(line->substr(colon + 1)));
        return true;
    }
    void Kill() {
        proc_.Signal(SIGKILL);
        proc_.Wait();
    }
    void Stop() { proc_.Stop(); }
    uint16_t port() const { return port_; }
    pid_t pid() const { return proc_.pid(); }
    std::string LogText() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    Process proc_;
    uint16_t port_ = 0;
    std::filesystem::path log_;
};

}  // namespace gr::testing
