#pragma once
// A chat line made safe to show: invalid UTF-8 replaced by U+FFFD, control characters dropped,
// and the line cut to kChatLineMax code points.

#include <string>
#include <string_view>

namespace gr {

inline constexpr size_t kChatLineMax = 200;

std::string SanitisedChatLine(std::string_view bytes);

}  // namespace gr
