#pragma once
// A chat line made safe to show: invalid UTF-8 replaced by U+FFFD, control characters dropped,
// and the line cut to kChatLineMax code points. The same cleaning as the room's receipt of a
// chat message, so a line typed here and a line received read alike.

#include <string>
#include <string_view>

#include "online/room_message.hpp"

namespace gr {

inline constexpr size_t kChatLineMax = room_message::kChatLimit;

inline std::string SanitisedChatLine(std::string_view bytes) {
    return room_message::SanitizeChatLine(bytes);
}

}  // namespace gr
