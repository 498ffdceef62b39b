#pragma once
// The automation runner: a line-based script played against a device through the Driver.
// docs/automation.md lists the commands. Running stops at the first failed line, whose number
// and reason are reported.

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/driver/driver.hpp"

namespace gr {

struct ScriptResult {
    bool ok = true;
    int line = 0;  // the failed line, from 1
    std::string error;
};

// What the program around the runner offers it: `screenshot FILE` writes what the device shows
// now to a PNG file (false with the reason when it cannot; empty when there is no renderer).
struct ScriptHooks {
    std::function<bool(const std::string& path, std::string& error)> screenshot;
};

ScriptResult RunScript(Driver& driver, std::istream& script, std::ostream& out,
                       const ScriptHooks& hooks = {});

}  // namespace gr
