#include "platform/net/relay_enet.hpp"

#include <arpa/inet.h>

#include <cstdlib>
#include <mutex>

namespace gr::relay_detail {

bool EnsureEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

bool ParseAddress(const std::string& host, uint16_t port, ENetAddress* out) {
    in_addr parsed{};
    if (host.empty() || inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
    out->host = parsed.s_addr;
    out->port = port;
    return true;
}

}  // namespace gr::relay_detail
