#pragma once
// The client of a relay match: connects to a host's numeric address and port. Nothing blocks:
// Connect only starts the attempt, and Poll reports how it went.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/relay_event.hpp"

namespace gr {

class RelayClient {
  public:
    RelayClient();
    ~RelayClient();
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    // Starts connecting; false with `error` set when the address is not numeric.
    bool Connect(const std::string& address, uint16_t port, std::string* error);
    // Says goodbye to the host, if connected, and closes.
    void Stop();
    bool active() const;     // connecting or connected
    bool connected() const;  // the host accepted it

    // Appends what happened since the last poll: Connected, then packets, then Disconnected;
    // or Refused when the host never answered or turned it away (a full host accepts the
    // connection before it refuses it, so Refused may follow Connected). After Disconnected or
    // Refused the client is closed.
    void Poll(std::vector<RelayEvent>& out);
    // To the host, reliably; false while not connected.
    bool Send(uint8_t channel, std::span<const uint8_t> data);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gr
