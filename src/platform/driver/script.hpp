#pragma once
// The automation runner: a line-based script played against a device through the Driver.
// docs/automation.md lists the commands. The whole script is read and checked first (ParseScript),
// so that a malformed line is refused before anything runs; running then stops at the first
// failed line, whose number and reason are reported.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/driver/driver.hpp"

namespace gr {

// Limits past which a line is refused, so that a typo cannot run a script for hours.
constexpr int32_t kMaxScriptFrames = 36000;    // `frames N`: ten minutes at 60 frames a second
constexpr double kMaxScriptSeconds = 600;      // `seconds S`
constexpr double kMaxGestureSeconds = 60;      // the SECONDS of `drag` and `pinch`
constexpr double kMaxScreenCoordinate = 1e5;   // pixels, either sign, in `drag` and `pinch`

struct ScriptResult {
    bool ok = true;
    int line = 0;  // the failed line, from 1
    std::string error;
};

// One checked line: the command, its words (names, keys and texts, quotes removed) and its
// numbers, in the order the command takes them.
struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> words;
    std::vector<double> numbers;
};

struct ParsedScript {
    ScriptResult result;  // not ok: the first malformed line
    std::vector<ScriptCommand> commands;
};

// Reads and checks every line; skips blank lines, comments and a UTF-8 byte-order mark.
ParsedScript ParseScript(std::istream& script);
ParsedScript ParseScript(std::string_view text);

// What the program around the runner offers it: `screenshot FILE` writes what the device shows
// now to a PNG file (false with the reason when it cannot; empty when there is no renderer).
struct ScriptHooks {
    std::function<bool(const std::string& path, std::string& error)> screenshot;
};

ScriptResult RunScript(Driver& driver, std::istream& script, std::ostream& out,
                       const ScriptHooks& hooks = {});

}  // namespace gr
