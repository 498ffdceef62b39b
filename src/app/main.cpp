// gridrally: the game's program. With --headless --script it plays an automation script;
// otherwise it opens the game's window.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/assets_dir.hpp"
#include "app/options.hpp"
#include "app/script_play.hpp"
#include "platform/driver/script.hpp"
#ifdef GR_WITH_SDL
#include "platform/sdl/window.hpp"
#endif
#include "scenes/registry.hpp"

namespace {

int RunHeadless(const gr::AppOptions& o) {
    gr::DeviceOptions d;
    d.store_path = o.store_path;  // in-memory unless --store is given
    d.seed = o.seed;
    d.echo_log = o.verbose;
    gr::Device device(d);
    gr::RegisterGameScenes(device, o.assets);
    if (!device.store().Notice().empty()) std::cerr << device.store().Notice() << "\n";
    gr::ScriptHooks hooks;
#ifdef GR_WITH_SDL
    // Screenshots are drawn offscreen by the window's painter, at the game's view size.
    hooks.screenshot = [&device](const std::string& path, std::string& error) {
        return gr::ScreenshotOffscreen(device, path, device.screenWidth(), device.screenHeight(),
                                       error);
    };
#endif
    return gr::PlayScript(device, o, hooks);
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
    o.assets = gr::FindAssetsDir(o.assets, error);
    if (o.assets.empty()) {
        std::cerr << "gridrally: " << error << "\n";
        return 2;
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
