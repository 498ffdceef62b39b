#pragma once
// gridrally-service: the networked game service. One thread runs an epoll loop over the
// listening socket, the players' connections (plain TCP or TLS) and the Redis subscription;
// every piece of state that another daemon may need lives in Redis (docs/service.md).

#include <cstdint>
#include <memory>
#include <string>

namespace gr::service {

struct ServiceOptions {
    std::string bind = "127.0.0.1";
    uint16_t port = 7420;  // 0: any free port (the program prints the one it got)
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string prefix = "gr:";  // of every Redis key and channel
    std::string tlsCert, tlsKey;  // both set: TLS on every connection
    uint32_t maxFrame = 64 * 1024;
    double ratePerSecond = 200;  // frames a connection may send, on average
    double rateBurst = 400;      // and at once
    int presenceTtlMs = 6000;    // a player's presence key lives this long unless refreshed
    int matchTimeoutMs = 5000;   // a matched room whose other daemon never answers fails
    std::string daemonId;        // random when empty
};

// Parses the command line; false with `error` (or `help`) when the program should not run.
bool ParseServiceOptions(int argc, char** argv, ServiceOptions& out, std::string& error,
                         bool& help);
extern const char* const kServiceUsage;

class Server {
  public:
    explicit Server(ServiceOptions options);
    ~Server();
    // Opens the listener; false with `error` when it cannot.
    bool Start(std::string& error);
    uint16_t port() const;
    // Serves until Stop (from a signal handler or another thread).
    void Run();
    void Stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gr::service
