// The window front end: the game's device shown in an SDL window (platform/sdl/window.hpp).
#ifdef GR_WITH_SDL
#include "platform/sdl/window.hpp"

#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <string>

#include "app/options.hpp"
#include "app/script_play.hpp"
#include "platform/device/device.hpp"
#include "platform/services/url_opener.hpp"
#include "scenes/registry.hpp"

namespace gr {
namespace {

// "$XDG_DATA_HOME/gridrally/store.sqlite", or under ~/.local/share; "" (in memory) when neither
// can be found.
std::string DefaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/gridrally/store.sqlite";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/gridrally/store.sqlite";
    return {};
}

bool EnvFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] && std::string(v) != "0";
}

}  // namespace

int RunWindow(const AppOptions& o) {
#ifdef __GLIBC__
    // One heap for every thread: the window's threads (the sound device's opening and its
    // mixer, the online client) allocate little, and a heap of their own each would keep its
    // pages (some 200 KB after the sound back-ends' probing) for the whole game.
    mallopt(M_ARENA_MAX, 1);
#endif
    DeviceOptions d;
    // Screenshots and scripts leave the player's progress alone unless a store is named.
    if (o.store_given)
        d.store_path = o.store_path;
    else if (o.screenshot.empty() && o.script.empty())
        d.store_path = DefaultStorePath();
    d.seed = o.seed;
    d.echo_log = o.verbose;
    Device device(d);
    RegisterGameScenes(device, o.assets);
    // Links open in the desktop's browser, except while scripts and screenshots run.
    device.Resident<UrlOpener>().launch = o.screenshot.empty() && o.script.empty();
    if (!device.store().Notice().empty())
        std::cerr << "gridrally: " << device.store().Notice() << "\n";
    if (d.store_path.empty() && !o.store_given && o.screenshot.empty() && o.script.empty()) {
        // Told in the window too, where the player looks, as a store that cannot be written is.
        const std::string notice = "No home folder was found, so progress will not be saved.";
        std::cerr << "gridrally: " << notice << "\n";
        if (device.store().Notice().empty()) device.store().SetNotice(notice);
    }

    std::string start = o.scene;
    if (start.empty()) start = device.CanLoadScene("MainMenu") ? "MainMenu" : "Demo";
    if (!device.CanLoadScene(start)) {
        std::cerr << "gridrally: no scene named " << start << "\n";
        return 2;
    }
    // A script loads its own scenes (and --scene first); otherwise the window opens on `start`.
    if (o.script.empty()) device.LoadScene(start);

    WindowConfig w;
    w.screenshot = o.screenshot;
    w.frames = o.frames > 0 ? o.frames : 1;
    w.frames_given = o.frames > 0 && o.screenshot.empty();
    w.verbose = o.verbose;
    w.print_peak_memory = EnvFlag("GR_PRINT_PEAK_MEMORY");
    w.quit_after_first_frame = EnvFlag("GR_QUIT_AFTER_FIRST_FRAME");
    if (const char* launch = std::getenv("GR_LAUNCH_NS")) w.launch_ns = std::atoll(launch);
    if (!o.script.empty()) {
        // The script plays in the window: every frame it runs is shown.
        w.script = [&](const WindowConfig::Screenshot& shot) {
            return PlayScript(device, o, ScriptHooks{shot});
        };
    }
    return RunDeviceWindow(device, w, std::cerr);
}

}  // namespace gr
#endif
