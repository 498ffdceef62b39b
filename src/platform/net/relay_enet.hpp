#pragma once
// Shared by the relay host and client: the library's one-time set-up, and numeric addresses.

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace gr::relay_detail {

// Initialises the networking library once per process; false when it cannot be.
bool EnsureEnet();
// A numeric IPv4 address and a port; false for anything else (no name is ever looked up).
bool ParseAddress(const std::string& host, uint16_t port, ENetAddress* out);
// Turns every packet waiting on `host` into events through `on`, without waiting.
template <class On>
void Drain(ENetHost* host, On&& on) {
    ENetEvent event;
    while (host && enet_host_service(host, &event, 0) > 0) on(event);
}

// Queues `data` reliably to `peer` and sends it at once; false when it cannot be.
bool SendReliable(ENetHost* host, ENetPeer* peer, uint8_t channel, const uint8_t* data,
                  size_t size);

// What a host's refusal carries as its disconnect data.
inline constexpr uint32_t kRefusedFull = 0x46554c4c;  // "FULL"

}  // namespace gr::relay_detail
