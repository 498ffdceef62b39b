#pragma once
// The room messages of the online duel, byte for byte: a version byte (1), a type letter and a
// little-endian payload.
//
//   'R' ready to play     01 52                                   2 bytes, reliable
//   'P' move              01 50 + int32 grid point                 6 bytes, reliable
//   'B' back to position  01 42 + int32 marker index               6 bytes, reliable
//   'W' rematch request   01 57                                   2 bytes, reliable
//   'C' chat line         01 43 + UTF-8 text to the end           2 + n bytes, unreliable
//   'I' initialization    01 49 + float R, G, B, int32 vehicle, int32 track   22 bytes, reliable
//
// Decoding follows what a receiver accepts: under 2 bytes nothing; 'R' and 'W' ignore extra
// bytes; 'P' and 'B' need at least 6 bytes and read the int32 at offset 2; 'I' must be exactly
// 22 bytes; the version byte is not examined; any other letter is nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gr::room_message {

inline constexpr uint8_t kProtocolVersion = 1;
inline constexpr int kInitializationMessageLength = 22;
inline constexpr int kUpdateMessageLength = 22;  // the send buffer's first capacity
// The longest chat line kept, in code points (the chat input has the same limit).
inline constexpr size_t kChatLimit = 200;

enum class Type : uint8_t {
    Ready = 'R',
    Play = 'P',
    BackToPosition = 'B',
    WantToReplay = 'W',
    Chat = 'C',
    Initialization = 'I',
};

struct Initialization {
    float colR = 0, colG = 0, colB = 0;
    int32_t vehicleNum = 0;
    int32_t randomScene = 0;
};

struct Message {
    Type type = Type::Ready;
    int32_t value = 0;    // 'P', 'B'
    std::string text;     // 'C': the bytes as received (see SanitizeChatLine)
    Initialization init;  // 'I'
};

// Whether the type is sent on the reliable channel (all but the chat line).
bool IsReliable(Type type);

// Fill `buffer` (cleared first) with one message.
void EncodeSignal(std::vector<uint8_t>& buffer, Type type);                // 'R' or 'W'
void EncodeValue(std::vector<uint8_t>& buffer, Type type, int32_t value);  // 'P' or 'B'
void EncodeChat(std::vector<uint8_t>& buffer, std::string_view line);
void EncodeInitialization(std::vector<uint8_t>& buffer, const Initialization& init);

std::optional<Message> Decode(std::span<const uint8_t> data);

// A received chat line made safe to show: invalid UTF-8 replaced by U+FFFD, control characters
// dropped, cut to kChatLimit code points.
std::string SanitizeChatLine(std::string_view bytes);

// A colour component kept within 0..255; NaN gives 0.
float ClampColour(float c);

// The stored text of an initialization: R,G,B,vehicle with each colour in its shortest form of
// up to 7 significant digits and no exponent ("47,149,208,3"), in the C locale.
std::string InitializationText(const Initialization& init);
// Reads that text back; empty unless it holds exactly four numbers.
std::optional<Initialization> ParseInitializationText(std::string_view text);

// Hexadecimal bytes "01 50 05 00 00 00", for debug lines.
std::string HexBytes(std::span<const uint8_t> data);

}  // namespace gr::room_message
