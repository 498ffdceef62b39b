#pragma once
// The host of a relay match: listens on an address and a port and takes at most one client;
// a second one is turned away at once. Nothing blocks: Poll takes what has arrived and returns.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/relay_event.hpp"

namespace gr {

class RelayHost {
  public:
    RelayHost();
    ~RelayHost();
    RelayHost(const RelayHost&) = delete;
    RelayHost& operator=(const RelayHost&) = delete;

    // Listens; false with `error` set when the address is not numeric or cannot be bound.
    // Port 0 takes a free port, which port() then tells.
    bool Listen(const RelaySettings& settings, std::string* error);
    // Says goodbye to the client, if any, and stops listening.
    void Stop();
    bool listening() const;
    uint16_t port() const;
    bool hasClient() const;

    // Appends what happened since the last poll.
    void Poll(std::vector<RelayEvent>& out);
    // To the client, reliably; false when there is none.
    bool Send(uint8_t channel, std::span<const uint8_t> data);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A port on `address` that is free right now (0 when none could be found), for tests and
// demonstrations that must not collide with another host on the same machine.
uint16_t FindFreeRelayPort(const std::string& address = "127.0.0.1");

}  // namespace gr
