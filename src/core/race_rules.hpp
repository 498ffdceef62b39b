#pragma once
// Small rules shared by the race scene's scripts.

#include <string_view>

namespace gr {

// True when `text` begins with `prefix` (the modes test "Local" and "Tutorial" this way).
inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace gr
