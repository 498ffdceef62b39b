// gridrally-service: the networked game service daemon (docs/service.md).

#include <csignal>
#include <cstdio>
#include <iostream>

#include "service/server.hpp"

namespace {
gr::service::Server* g_server = nullptr;
// A signal handler gets no context argument, so it finds the server through g_server. Stop stores
// an atomic flag and nothing more, which is allowed inside a handler.
void OnSignal(int) {
    if (g_server) g_server->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    gr::service::ServiceOptions o;
    std::string error;
    bool help = false;
    if (!gr::service::ParseServiceOptions(argc, argv, o, error, help)) {
        if (help) {
            std::cout << gr::service::kServiceUsage;
            return 0;
        }
        std::cerr << "gridrally-service: " << error << "\n" << gr::service::kServiceUsage;
        return 2;
    }
    gr::service::Server server(o);
    if (!server.Start(error)) {
        std::cerr << "gridrally-service: " << error << "\n";
        return 1;
    }
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a socket whose peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("gridrally-service listening on %s:%u\n", o.bind.c_str(), server.port());
    // Into a pipe or file stdout is buffered, so without the flush the line would stay unseen
    // while Run blocks.
    std::fflush(stdout);
    server.Run();
    return 0;
}
