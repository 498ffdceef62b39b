/*
 * Runs the listening end of a relay on a single ENet host. Listen binds it, Poll turns ENet's
 * events into RelayEvents and is the one place where a client is taken on, Send queues to that
 * client, and Stop tears everything down. Poll has to be called regularly, because ENet answers
 * connections, resends and notices lost peers while it is being serviced.
 */
#include "platform/net/relay_host.hpp"

#include "platform/net/relay_enet.hpp"

namespace gr {

using relay_detail::Drain;

// Peers beyond the one client are accepted by the library only to be refused at once, so that
// a late comer hears "full" instead of waiting for a time-out.
constexpr size_t kPeerSlots = 4;

// `client` points into the peer array owned by `host`, so it must be cleared whenever the host is
// destroyed. A null `host` means not listening.
struct RelayHost::Impl {
    ENetHost* host = nullptr;
    ENetPeer* client = nullptr;
    uint16_t port = 0;
};

RelayHost::RelayHost() : impl_(std::make_unique<Impl>()) {}
RelayHost::~RelayHost() { Stop(); }

// Stops first, so a failed call leaves the host closed even if it was listening before.
bool RelayHost::Listen(const RelaySettings& settings, std::string* error) {
    Stop();
    ENetAddress address{};
    if (!relay_detail::EnsureEnet()) {
        if (error) *error = "the networking library cannot start";
        return false;
    }
    if (!relay_detail::ParseAddress(settings.address, settings.port, &address)) {
        if (error) *error = "\"" + settings.address + "\" is not a numeric IPv4 address";
        return false;
    }
    impl_->host = enet_host_create(&address, kPeerSlots, kRelayChannels, 0, 0);
    if (!impl_->host) {
        if (error)
            *error = "cannot listen on " + settings.address + ":" + std::to_string(settings.port);
        return false;
    }
    // Read back from ENet rather than from the settings: with port 0 the system chooses, and only
    // the bound socket knows the result.
    impl_->port = impl_->host->address.port;
    return true;
}

void RelayHost::Stop() {
    if (!impl_->host) return;
    // ENet raises no event for this kind of disconnect, so stopping never yields a Disconnected
    // event.
    if (impl_->client) enet_peer_disconnect_now(impl_->client, 0);
    enet_host_flush(impl_->host);
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
    impl_->client = nullptr;
    impl_->port = 0;
}

bool RelayHost::listening() const { return impl_->host != nullptr; }
uint16_t RelayHost::port() const { return impl_->port; }
bool RelayHost::hasClient() const { return impl_->client != nullptr; }

void RelayHost::Poll(std::vector<RelayEvent>& out) {
    Drain(impl_->host, [&](ENetEvent& e) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (impl_->client) {
                    // The refused peer never becomes `client`, so its later packets and its
                    // disconnect fail the comparisons below and go unreported.
                    enet_peer_disconnect(e.peer, relay_detail::kRefusedFull);
                } else {
                    impl_->client = e.peer;
                    out.push_back({RelayEvent::Kind::Connected, 0, {}});
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (e.peer == impl_->client)
                    out.push_back({RelayEvent::Kind::Received,
                                   e.channelID,
                                   {e.packet->data, e.packet->data + e.packet->dataLength}});
                // A received packet belongs to the receiver, so it is freed here for refused peers
                // too, after the bytes have been copied out.
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (e.peer == impl_->client) {
                    impl_->client = nullptr;
                    out.push_back({RelayEvent::Kind::Disconnected, 0, {}});
                }
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    });
}

bool RelayHost::Send(uint8_t channel, std::span<const uint8_t> data) {
    if (!impl_->client) return false;
    return relay_detail::SendReliable(impl_->host, impl_->client, channel, data.data(),
                                      data.size());
}

// The probe's destructor releases the port on return, so nothing reserves it for the caller.
uint16_t FindFreeRelayPort(const std::string& address) {
    RelayHost probe;
    if (!probe.Listen({address, 0}, nullptr)) return 0;
    return probe.port();
}

}  // namespace gr
