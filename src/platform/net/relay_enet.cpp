/*
 * Wraps the ENet calls for starting the library, reading numeric addresses and sending reliable
 * packets.
 */
#include "platform/net/relay_enet.hpp"

#include <arpa/inet.h>

#include <cstdlib>
#include <mutex>

#include "platform/net/relay_event.hpp"

namespace gr::relay_detail {

bool EnsureEnet() {
    static std::once_flag once;
    static bool ok = false;
    // Initialisation is tried once per process, even with several threads calling; later calls
    // return the stored result.
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

bool ParseAddress(const std::string& host, uint16_t port, ENetAddress* out) {
    in_addr parsed{};
    if (host.empty() || inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
    // Both sides hold the address in network byte order, while ENet takes the port in host order.
    out->host = parsed.s_addr;
    out->port = port;
    return true;
}

bool SendReliable(ENetHost* host, ENetPeer* peer, uint8_t channel, const uint8_t* data,
                  size_t size) {
    if (!host || !peer || channel >= kRelayChannels) return false;
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return false;
    if (enet_peer_send(peer, channel, packet) != 0) {
        // ENet takes over the packet only when queuing succeeds, so a failed send must free it
        // here.
        enet_packet_destroy(packet);
        return false;
    }
    enet_host_flush(host);
    return true;
}

}  // namespace gr::relay_detail
