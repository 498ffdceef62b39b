#pragma once
// The connection of the game's networked service client to gridrally-service: a worker thread
// connects (TCP, TLS when a CA file is set), says hello, then carries frames both ways. It
// reconnects with back-off whenever the connection is lost. The main thread only queues frames
// and takes what arrived; nothing here calls the game.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/wire/wire.hpp"

namespace gr {

struct NetSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 7420;
    bool tls = false;
    std::string caFile;       // with tls: the CA certificates to trust ("" : the system's)
    std::string dataDir;      // where the account file is kept
    std::string displayName = "Player";
    int connectTimeoutMs = 3000;
};

// The settings from the environment and the settings file: GRIDRALLY_SERVICE=host:port (or
// "service=" in the file), GRIDRALLY_SERVICE_CA=FILE ("ca=", turns TLS on),
// GRIDRALLY_PLAYER_NAME ("name="). The file is $GRIDRALLY_SERVICE_CONFIG, else
// $XDG_CONFIG_HOME/gridrally/service.txt (~/.config when unset), one key=value a line; the
// environment wins. False when no service address is set (the game keeps its in-process hub).
bool NetSettingsFromEnvironment(NetSettings& out, std::string& error);
// The data folder the game keeps its files in ($XDG_DATA_HOME/gridrally, ~/.local/share).
std::string DefaultDataDir();

class NetClient {
  public:
    struct Event {
        enum class Kind { Ready, Lost, Frame } kind;
        wire::Frame frame;  // Ready: the hello's answer; Frame: what arrived
        std::string error;  // Lost: why
    };

    explicit NetClient(NetSettings settings);
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // Queues a frame for the current connection (dropped if it is lost before it goes out).
    void Send(std::vector<uint8_t> frame);
    // Drops the current connection; the worker connects again at once.
    void Reset();
    // What arrived since the last call, in order.
    std::vector<Event> Take();
    const NetSettings& settings() const { return settings_; }

  private:
    void Run();
    bool Serve(int fd, std::string& error);
    void Push(Event e);
    void Wake();

    NetSettings settings_;
    std::mutex mu_;
    std::deque<std::vector<uint8_t>> out_;
    std::vector<Event> in_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> reset_{false};
    int wake_ = -1;  // eventfd
    std::condition_variable cv_;
    std::thread worker_;
};

}  // namespace gr
