/*
 * Runs one ENet connection to a relay host and turns its events into RelayEvent values. Connect
 * creates the host and peer and sends the request, Poll then marks the connection as accepted or
 * closes it, and Send works only in between. The host, peer and connected flag live in Impl and
 * are reset together by Close.
 */
#include "platform/net/relay_client.hpp"

#include "platform/net/relay_enet.hpp"

namespace gr {

using relay_detail::Drain;

// A host that stops answering is given up after this long (milliseconds), instead of the
// library's half minute.
constexpr enet_uint32 kTimeoutMin = 3000, kTimeoutMax = 8000;

struct RelayClient::Impl {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    void Close() {
        // Destroying the host also frees its peers, so the peer pointer is only cleared. With no
        // host this does nothing harmful, so Close can be repeated.
        if (host) enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
        connected = false;
    }
};

RelayClient::RelayClient() : impl_(std::make_unique<Impl>()) {}
RelayClient::~RelayClient() { Stop(); }

bool RelayClient::Connect(const std::string& address, uint16_t port, std::string* error) {
    // Ends an earlier connection first, so even a failed Connect leaves the client closed.
    Stop();
    ENetAddress to{};
    if (!relay_detail::EnsureEnet()) {
        if (error) *error = "the networking library cannot start";
        return false;
    }
    if (port == 0 || !relay_detail::ParseAddress(address, port, &to)) {
        if (error)
            *error = "\"" + address + ":" + std::to_string(port) + "\" is not a numeric host";
        return false;
    }
    // The null address makes a host that accepts no incoming connections; it has room for one peer
    // and no bandwidth limits.
    impl_->host = enet_host_create(nullptr, 1, kRelayChannels, 0, 0);
    if (impl_->host) impl_->peer = enet_host_connect(impl_->host, &to, kRelayChannels, 0);
    if (!impl_->peer) {
        impl_->Close();
        if (error) *error = "cannot open a connection";
        return false;
    }
    enet_peer_timeout(impl_->peer, 0, kTimeoutMin, kTimeoutMax);
    // Sends the connect request at once instead of at the next Poll.
    enet_host_flush(impl_->host);
    return true;
}

void RelayClient::Stop() {
    if (impl_->peer && impl_->connected) {
        // Notifies the host without waiting for a reply, since Close destroys the peer right
        // afterwards.
        enet_peer_disconnect_now(impl_->peer, 0);
        enet_host_flush(impl_->host);
    }
    impl_->Close();
}

bool RelayClient::active() const { return impl_->host != nullptr; }
bool RelayClient::connected() const { return impl_->connected; }

void RelayClient::Poll(std::vector<RelayEvent>& out) {
    bool closed = false;
    Drain(impl_->host, [&](ENetEvent& e) {
        if (closed) {
            // A received packet belongs to the receiver, so it is freed even when its event is
            // ignored.
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            return;
        }
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                impl_->connected = true;
                out.push_back({RelayEvent::Kind::Connected, 0, {}});
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                out.push_back({RelayEvent::Kind::Received,
                               e.channelID,
                               {e.packet->data, e.packet->data + e.packet->dataLength}});
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                // A disconnect before any connect event means that the attempt failed; afterwards
                // only the host's reason code tells a refusal from a lost connection.
                const bool refused = !impl_->connected || e.data == relay_detail::kRefusedFull;
                out.push_back(
                    {refused ? RelayEvent::Kind::Refused : RelayEvent::Kind::Disconnected, 0, {}});
                // Closing waits until Drain returns, because destroying the host inside its
                // callback would pull it from under the loop.
                closed = true;
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    });
    if (closed) impl_->Close();
}

bool RelayClient::Send(uint8_t channel, std::span<const uint8_t> data) {
    if (!impl_->connected) return false;
    return relay_detail::SendReliable(impl_->host, impl_->peer, channel, data.data(), data.size());
}

}  // namespace gr
