#pragma once
// UTF-8 one code point at a time, for the texts the game draws and the chat lines it receives.

#include <string>
#include <string_view>

namespace gr {

// Decodes one code point at s[i] and moves i past it. A byte that does not start a valid
// sequence (overlong forms, surrogates, values past U+10FFFF, truncated or stray bytes) gives
// U+FFFD and moves one byte on. i must be less than s.size().
char32_t NextCodePoint(std::string_view s, size_t& i);

// Appends code point cp (at most U+10FFFF) as UTF-8.
void PutUtf8(std::string& out, char32_t cp);

}  // namespace gr
