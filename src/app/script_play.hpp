#pragma once
// Plays an automation script against a device, headless or in the window.

#include "app/options.hpp"
#include "platform/driver/script.hpp"

namespace gr {

// Reads the script named in the options, loads --scene first when given, and runs it; returns
// the program's exit status (0 done, 1 a line failed, 2 the script cannot be read).
int PlayScript(Device& device, const AppOptions& options, const ScriptHooks& hooks);

}  // namespace gr
