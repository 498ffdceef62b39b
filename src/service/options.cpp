/*
 * Turns the daemon's command line into ServiceOptions and holds the usage text.
 * ParseServiceOptions takes the arguments as pairs of option and value, writes them into the
 * caller's options and stops at the first one it cannot use, with a message in error. Numbers go
 * through Number and addresses through wire::SplitHostPort, apart from a listen port of 0, which
 * is split here.
 */
#include <charconv>
#include <cstring>

#include "platform/wire/stream.hpp"
#include "service/server.hpp"

namespace gr::service {

const char* const kServiceUsage =
    "usage: gridrally-service [options]\n"
    "  --listen ADDR:PORT     where to accept games (default 127.0.0.1:7420; port 0: any)\n"
    "  --redis HOST:PORT      the Redis server (default 127.0.0.1:6379)\n"
    "  --prefix TEXT          prefix of every Redis key and channel (default gr:)\n"
    "  --tls-cert FILE        TLS certificate chain (PEM); with --tls-key, every connection is TLS\n"
    "  --tls-key FILE         its private key (PEM)\n"
    "  --max-frame BYTES      largest frame a game may send (default 65536)\n"
    "  --rate N               frames a second a connection may send on average (default 200)\n"
    "  --burst N              and at once (default 400)\n"
    "  --presence-ttl MS      how long a player outlives its daemon's last refresh (default 6000)\n"
    "  --id TEXT              this daemon's id among the daemons (default: random)\n";

namespace {

// Accepts a value only if the whole text is a number: "200" parses, while "200ms" stops before the
// end and fails. On a number out of range ec is set and `out` keeps its value.
template <class T>
bool Number(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// False with `help` set means the usage was asked for and `error` is untouched; false without it
// means `error` holds the reason. Options ahead of the bad one have already been written to `o`.
bool ParseServiceOptions(int argc, char** argv, ServiceOptions& o, std::string& error, bool& help) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Tested before the check for a value, since help is the option that takes none.
        if (a == "--help" || a == "-h") {
            help = true;
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + a;
            return false;
        }
        const char* v = argv[++i];
        bool ok = true;
        if (a == "--listen" || a == "--redis") {
            std::string host;
            uint16_t port = 0;
            const std::string text = v;
            // Port 0 is allowed for --listen: any free port.
            if (a == "--listen" && text.size() > 2 && text.substr(text.size() - 2) == ":0") {
                // "localhost:0" gives the host "localhost" and leaves `port` at its initial 0.
                host = text.substr(0, text.size() - 2);
            } else {
                ok = wire::SplitHostPort(text, host, port);
            }
            if (a == "--listen") {
                o.bind = host;
                o.port = port;
            } else {
                o.redisHost = host;
                o.redisPort = port;
            }
        } else if (a == "--prefix") {
            o.prefix = v;
        } else if (a == "--tls-cert") {
            o.tlsCert = v;
        } else if (a == "--tls-key") {
            o.tlsKey = v;
        } else if (a == "--max-frame") {
            ok = Number(v, o.maxFrame) && o.maxFrame >= 64;
        } else if (a == "--rate") {
            ok = Number(v, o.ratePerSecond) && o.ratePerSecond > 0;
        } else if (a == "--burst") {
            ok = Number(v, o.rateBurst) && o.rateBurst >= 1;
        } else if (a == "--presence-ttl") {
            // The range check comes after the parse has stored the number, so a rejected value is
            // in `o` when false is returned.
            ok = Number(v, o.presenceTtlMs) && o.presenceTtlMs >= 300;
        } else if (a == "--id") {
            o.daemonId = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
        if (!ok) {
            error = "bad value for " + a + ": " + v;
            return false;
        }
    }
    return true;
}

}  // namespace gr::service
