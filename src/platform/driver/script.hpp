#pragma once
// The automation runner: a line-based script played against a device through the Driver.
// docs/automation.md lists the commands. Running stops at the first failed line, whose number
// and reason are reported.

#include <iosfwd>
#include <string>

#include "platform/driver/driver.hpp"

namespace gr {

struct ScriptResult {
    bool ok = true;
    int line = 0;  // the failed line, from 1
    std::string error;
};

ScriptResult RunScript(Driver& driver, std::istream& script, std::ostream& out);

}  // namespace gr
