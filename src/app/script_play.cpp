/*
 * Opens the script before it touches the device, so an unreadable file ends the run before any
 * scene is loaded. A --scene that fails to load also returns 2, before the script's first line.
 */
#include "app/script_play.hpp"

#include <fstream>
#include <iostream>

namespace gr {

int PlayScript(Device& device, const AppOptions& o, const ScriptHooks& hooks) {
    std::ifstream in(o.script);
    if (!in) {
        std::cerr << "gridrally: cannot read script " << o.script << "\n";
        return 2;
    }
    Driver driver(device);
    if (!o.scene.empty()) {
        if (auto e = driver.Load(o.scene)) {
            std::cerr << "gridrally: " << *e << "\n";
            return 2;
        }
    }
    const ScriptResult r = RunScript(driver, in, std::cout, hooks);
    std::cout.flush();
    if (!r.ok) {
        std::cerr << o.script << ":" << r.line << ": " << r.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace gr
