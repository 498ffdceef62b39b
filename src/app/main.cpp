// gridrally: the game's program. With --headless --script it plays an automation script;
// otherwise it opens the game's window.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/options.hpp"
#include "platform/driver/script.hpp"
#include "scenes/registry.hpp"

namespace {

int RunHeadless(const gr::AppOptions& o) {
    gr::DeviceOptions d;
    d.store_path = o.store_path;  // in-memory unless --store is given
    d.seed = o.seed;
    d.echo_log = o.verbose;
    gr::Device device(d);
    gr::RegisterGameScenes(device);
    if (!device.store().Notice().empty()) std::cerr << device.store().Notice() << "\n";
    std::ifstream in(o.script);
    if (!in) {
        std::cerr << "gridrally: cannot read script " << o.script << "\n";
        return 2;
    }
    gr::Driver driver(device);
    if (!o.scene.empty()) {
        if (auto e = driver.Load(o.scene)) {
            std::cerr << "gridrally: " << *e << "\n";
            return 2;
        }
    }
    const gr::ScriptResult r = gr::RunScript(driver, in, std::cout);
    std::cout.flush();
    if (!r.ok) {
        std::cerr << o.script << ":" << r.line << ": " << r.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    gr::AppOptions o;
    std::string error;
    if (!gr::ParseAppOptions(argc, argv, o, error)) {
        std::cerr << "gridrally: " << error << "\n" << gr::kUsage;
        return 2;
    }
    if (o.help) {
        std::cout << gr::kUsage;
        return 0;
    }
    if (o.version) {
        std::cout << "gridrally " << GR_VERSION << "\n";
        return 0;
    }
    if (o.headless) {
        if (o.script.empty()) {
            std::cerr << "gridrally: --headless needs --script FILE\n";
            return 2;
        }
        return RunHeadless(o);
    }
    return gr::RunWindow(o);
}
