#pragma once
// What a relay host or client reports when it is polled: a peer connected, went away or was
// refused, or a packet arrived. The relay knows nothing of what the packets mean.

#include <cstdint>
#include <string>
#include <vector>

namespace gr {

// Where a relay host listens: a numeric IPv4 address and a port. Loopback by default, so that
// a match is open to this machine only unless the player says otherwise.
struct RelaySettings {
    std::string address = "127.0.0.1";
    uint16_t port = 9000;
};

struct RelayEvent {
    enum class Kind {
        Connected,     // host: its client arrived; client: the host accepted it
        Disconnected,  // the other side went away (left, or stopped answering)
        Refused,       // client only: the host turned it away, or could not be reached
        Received,      // a packet from the other side
    };
    Kind kind = Kind::Received;
    uint8_t channel = 0;
    std::vector<uint8_t> data;
};

// The channels of a relay connection; both are reliable and ordered.
inline constexpr uint8_t kRelayChannels = 2;

}  // namespace gr
