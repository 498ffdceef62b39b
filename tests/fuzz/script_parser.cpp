// Any bytes given to the automation runner's parser are refused with a line number and a reason,
// or give commands whose arguments lie within the documented limits.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/driver/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const gr::ParsedScript parsed = gr::ParseScript(text);
    if (!parsed.result.ok) {
        if (parsed.result.line < 1 || parsed.result.error.empty()) std::abort();
        return 0;
    }
    for (const gr::ScriptCommand& cmd : parsed.commands) {
        for (double n : cmd.numbers) {
            if (!std::isfinite(n)) std::abort();
        }
        if (cmd.name == "frames" && cmd.numbers.at(0) > gr::kMaxScriptFrames) std::abort();
        if (cmd.name == "seconds" && cmd.numbers.at(0) > gr::kMaxScriptSeconds) std::abort();
    }
    return 0;
}
