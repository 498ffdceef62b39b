/*
 * Builds and reads the duel's room messages, and converts two of their payloads for use outside
 * the wire. The encoders start with Header and append their payload to the caller's buffer; Decode
 * goes by the letter at offset 1 and returns the values as received. Chat text and colours are
 * therefore still raw after decoding, and go through SanitizeChatLine and ClampColour as separate
 * steps. The initialization also has a text form, written and parsed by its own pair of functions.
 */
#include "online/room_message.hpp"

#include "platform/ui/utf8.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace gr::room_message {
namespace {

// Clearing keeps the buffer's capacity, so one buffer can serve many messages without allocating
// again.
void Header(std::vector<uint8_t>& b, Type type) {
    b.clear();
    b.push_back(kProtocolVersion);
    b.push_back(static_cast<uint8_t>(type));
}

void PutInt(std::vector<uint8_t>& b, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& b, float f) {
    PutInt(b, static_cast<int32_t>(std::bit_cast<uint32_t>(f)));
}

// Does not check the length: the caller must know that four bytes exist from `at` on. Decode tests
// the size before it comes here.
uint32_t GetWord(std::span<const uint8_t> d, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(d[at + i]) << (8 * i);
    return u;
}

int32_t GetInt(std::span<const uint8_t> d, size_t at) {
    return static_cast<int32_t>(GetWord(d, at));
}

float GetFloat(std::span<const uint8_t> d, size_t at) {
    return std::bit_cast<float>(GetWord(d, at));
}

// The ASCII control characters, DEL, and the second control block 0x80 to 0x9F.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

bool IsReliable(Type type) { return type != Type::Chat; }

void EncodeSignal(std::vector<uint8_t>& buffer, Type type) { Header(buffer, type); }

void EncodeValue(std::vector<uint8_t>& buffer, Type type, int32_t value) {
    Header(buffer, type);
    PutInt(buffer, value);
}

void EncodeChat(std::vector<uint8_t>& buffer, std::string_view line) {
    Header(buffer, Type::Chat);
    buffer.insert(buffer.end(), line.begin(), line.end());
}

void EncodeInitialization(std::vector<uint8_t>& buffer, const Initialization& init) {
    Header(buffer, Type::Initialization);
    PutFloat(buffer, init.colR);
    PutFloat(buffer, init.colG);
    PutFloat(buffer, init.colB);
    PutInt(buffer, init.vehicleNum);
    PutInt(buffer, init.randomScene);
}

std::optional<Message> Decode(std::span<const uint8_t> d) {
    if (d.size() < 2) return std::nullopt;
    Message m;
    switch (d[1]) {
        case 'R':
        case 'W':
            m.type = static_cast<Type>(d[1]);
            return m;
        case 'P':
        case 'B':
            // Two header bytes and the four of the int32.
            if (d.size() < 6) return std::nullopt;
            m.type = static_cast<Type>(d[1]);
            m.value = GetInt(d, 2);
            return m;
        case 'C':
            m.type = Type::Chat;
            // Everything after the header is text, so a message of just two bytes is an empty
            // line.
            m.text.assign(reinterpret_cast<const char*>(d.data()) + 2, d.size() - 2);
            return m;
        case 'I':
            if (d.size() != static_cast<size_t>(kInitializationMessageLength)) return std::nullopt;
            m.type = Type::Initialization;
            // Five values of 4 bytes from offset 2 on: the last one starts at 18 and ends at the
            // required 22.
            m.init = {GetFloat(d, 2), GetFloat(d, 6), GetFloat(d, 10), GetInt(d, 14),
                      GetInt(d, 18)};
            return m;
        default:
            return std::nullopt;
    }
}

std::string SanitizeChatLine(std::string_view bytes) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < bytes.size() && count < kChatLimit;) {
        // NextCodePoint moves `i` past what it read, which is why the loop has no step of its own.
        // Dropped control characters do not count towards the limit.
        const char32_t cp = NextCodePoint(bytes, i);
        if (IsControl(cp)) continue;
        PutUtf8(out, cp);
        ++count;
    }
    return out;
}

float ClampColour(float c) {
    // NaN is false in both comparisons below and would be returned unchanged.
    if (std::isnan(c)) return 0;
    return c < 0 ? 0 : (c > 255 ? 255 : c);
}

std::string InitializationText(const Initialization& init) {
    std::string out;
    char buf[32];
    for (float c : {init.colR, init.colG, init.colB}) {
        auto r = std::to_chars(buf, buf + sizeof buf, c, std::chars_format::general, 7);
        out.append(buf, r.ptr);
        out += ',';
    }
    out += std::to_string(init.vehicleNum);
    return out;
}

// Each number must fill its whole piece, so stray characters or a fourth comma refuse the text.
// For "47,149,208,3" the pieces start at 0, 3, 7 and 11. The track is not part of the text and
// comes back as 0.
std::optional<Initialization> ParseInitializationText(std::string_view text) {
    float colours[3];
    size_t at = 0;
    for (float& c : colours) {
        const size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) return std::nullopt;
        auto r =
            std::from_chars(text.data() + at, text.data() + comma, c, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != text.data() + comma) return std::nullopt;
        at = comma + 1;
    }
    Initialization init{colours[0], colours[1], colours[2], 0, 0};
    auto r = std::from_chars(text.data() + at, text.data() + text.size(), init.vehicleNum);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || at == text.size())
        return std::nullopt;
    return init;
}

std::string HexBytes(std::span<const uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : data) {
        if (!out.empty()) out += ' ';
        // The high half of the byte comes first: 0x5A gives "5a".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace gr::room_message
