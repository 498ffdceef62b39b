/*
 * Rebuilds a chat line as valid UTF-8, one code point at a time. The main loop decodes at its
 * current position, skips control characters and encodes the rest again into the result. The
 * decoder reports bad input as length 0, which the loop must turn into a step of one byte, or it
 * would never advance.
 */
#include "modes/online/chat_text.hpp"

#include <cstdint>

namespace gr {

namespace {

// The code point at `p` and its length in bytes; 0 bytes for an invalid sequence.
std::pair<char32_t, size_t> DecodeOne(std::string_view s, size_t p) {
    // The cast keeps bytes from 0x80 up positive where plain char is signed, so the mask tests and
    // shifts work on 0 to 255.
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[p + k]); };
    const uint8_t lead = b(0);
    if (lead < 0x80) return {lead, 1};
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) { len = 2; cp = lead & 0x1F; min = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { len = 3; cp = lead & 0x0F; min = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { len = 4; cp = lead & 0x07; min = 0x10000; }
    else return {0, 0};
    if (p + len > s.size()) return {0, 0};
    for (size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return {0, 0};
        // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are invalid.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string SanitisedChatLine(std::string_view bytes) {
    std::string out;
    size_t count = 0;
    for (size_t p = 0; p < bytes.size() && count < kChatLineMax;) {
        auto [cp, len] = DecodeOne(bytes, p);
        if (len == 0) {
            // Only the offending byte is skipped, so a valid character right after it survives.
            cp = 0xFFFD;
            len = 1;
        }
        p += len;
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        if (control) continue;
        Append(out, cp);
        // Dropped control characters do not use up the limit.
        ++count;
    }
    return out;
}

}  // namespace gr
