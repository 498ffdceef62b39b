// The room messages byte for byte, what a receiver makes of short, long and odd messages, the
// chat line's cleaning and the stored text of an initialization.

#include "online/room_message.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gr::testing {
namespace {

namespace msg = room_message;
using Bytes = std::vector<uint8_t>;

// Pins the wire layout: byte 0 is 0x01, byte 1 the type's letter, then the payload with numbers in
// little-endian order. For example, -2 travels as fe ff ff ff.
TEST(RoomMessage, EncodesTheByteVectors) {
    Bytes b;
    // The encoders all write into the one buffer `b`, which the loop dirties before each call.
    struct Case {
        const char* name;
        std::function<void()> encode;
        Bytes expected;
    } cases[] = {
        {"R", [&] { msg::EncodeSignal(b, msg::Type::Ready); }, {0x01, 0x52}},
        {"P 5", [&] { msg::EncodeValue(b, msg::Type::Play, 5); }, {0x01, 0x50, 5, 0, 0, 0}},
        {"B 2",
         [&] { msg::EncodeValue(b, msg::Type::BackToPosition, 2); },
         {0x01, 0x42, 2, 0, 0, 0}},
        {"B -2",
         [&] { msg::EncodeValue(b, msg::Type::BackToPosition, -2); },
         {0x01, 0x42, 0xfe, 0xff, 0xff, 0xff}},
        {"W", [&] { msg::EncodeSignal(b, msg::Type::WantToReplay); }, {0x01, 0x57}},
        {"C hi", [&] { msg::EncodeChat(b, "hi"); }, {0x01, 0x43, 0x68, 0x69}},
        {"I",
         [&] {
             // Three floats, then two 32-bit integers: 47 is 0x423c0000 and goes out as 00 00 3c
             // 42. With the two leading bytes that makes 2 + 12 + 8 = 22 bytes.
             msg::EncodeInitialization(b, {47, 149, 208, 3, 5});
         },
         {0x01, 0x49, 0x00, 0x00, 0x3c, 0x42, 0x00, 0x00, 0x15, 0x43, 0x00,
          0x00, 0x50, 0x43, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        b = {0xAA, 0xBB, 0xCC};  // a used buffer: every encoding clears it first
        c.encode();
        EXPECT_EQ(b, c.expected);
        auto back = msg::Decode(b);
        ASSERT_TRUE(back);
        // Holds because each enumerator's value is its letter's code, such as 0x52 for 'R'.
        EXPECT_EQ(static_cast<uint8_t>(back->type), c.expected[1]);
    }
    EXPECT_TRUE(msg::IsReliable(msg::Type::Initialization));
    EXPECT_FALSE(msg::IsReliable(msg::Type::Chat));
}

// Length rules differ by type: signals ignore extra bytes, P needs its full four-byte number and
// ignores what follows, and an initialization must be exactly 22 bytes. The first byte may be 2,
// and numbers are not range-checked at this stage, so P carrying 0 or 12 decodes.
TEST(RoomMessage, DecodesWhatAReceiverAccepts) {
    struct Case {
        const char* name;
        Bytes data;
        bool accepted;
        int32_t value = 0;
    } cases[] = {
        {"empty", {}, false},
        {"one byte", {0x01}, false},
        {"R with extra bytes", {0x01, 'R', 9, 9}, true},
        {"W with extra bytes", {0x01, 'W', 1}, true},
        {"P of 5 bytes", {0x01, 'P', 5, 0, 0}, false},
        {"P of 10 bytes", {0x01, 'P', 7, 0, 0, 0, 1, 2, 3, 4}, true, 7},
        {"P carrying 0", {0x01, 'P', 0, 0, 0, 0}, true, 0},
        {"P carrying 12", {0x01, 'P', 12, 0, 0, 0}, true, 12},
        {"B of 6 bytes", {0x01, 'B', 3, 0, 0, 0}, true, 3},
        {"version 2", {0x02, 'P', 4, 0, 0, 0}, true, 4},
        {"C of 2 bytes", {0x01, 'C'}, true},
        {"I of 21 bytes", Bytes(21, 0), false},
        {"I of 23 bytes", Bytes(23, 0), false},
        {"unknown letter", {0x01, 'Z', 1, 2, 3, 4}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the two all-zero initialization cases are this long. Without the letter they would
        // be refused for an unknown type, and their length would go untested.
        if (c.data.size() >= 21) c.data[1] = 'I';
        auto m = msg::Decode(c.data);
        ASSERT_EQ(m.has_value(), c.accepted);
        // Only these two types are compared by value; for the others the case's default of 0 means
        // nothing.
        if (m && (m->type == msg::Type::Play || m->type == msg::Type::BackToPosition)) {
            EXPECT_EQ(m->value, c.value);
        }
        if (m && m->type == msg::Type::Chat) {
            EXPECT_EQ(m->text, "");
        }
    }
}

TEST(RoomMessage, ChatLinesAreCleanedBeforeTheyAreShown) {
    EXPECT_EQ(msg::SanitizeChatLine("Salut à toi !"), "Salut à toi !");
    // Control characters are removed, not replaced. The literal is split because a hex escape
    // takes every hex digit after it, so an adjoining "d" would become part of \x7f.
    EXPECT_EQ(msg::SanitizeChatLine("a\nb\tc\x7f"
                                    "d"),
              "abcd");
    // A stray continuation byte, a truncated sequence, an overlong '/' and a surrogate.
    EXPECT_EQ(msg::SanitizeChatLine("x\x80y"), "x\xEF\xBF\xBDy");
    // These are the first two bytes of a three-byte sequence. Each bad byte gets its own U+FFFD,
    // so two come out instead of one for the whole sequence.
    EXPECT_EQ(msg::SanitizeChatLine("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(msg::SanitizeChatLine("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // The three bytes would encode U+D800, which valid UTF-8 excludes, so three replacements
    // appear.
    EXPECT_EQ(msg::SanitizeChatLine("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // Cut at 200 code points, multi-byte ones counted once.
    std::string long_line;
    // "é" takes two bytes, so the line holds 300 code points in 600 bytes, and the cut to 200
    // leaves 400. A limit counted in bytes would give a different size.
    for (int i = 0; i < 300; ++i) long_line += "é";
    const std::string cut = msg::SanitizeChatLine(long_line);
    EXPECT_EQ(cut.size(), 400u);
}

TEST(RoomMessage, InitializationTextKeepsItsFourFields) {
    // The fifth field, the track number 5, is left out of the text, and whole floats are written
    // without a decimal point.
    EXPECT_EQ(msg::InitializationText({47, 149, 208, 3, 5}), "47,149,208,3");
    EXPECT_EQ(msg::InitializationText({47.5f, 0.25f, 255, 1, 0}), "47.5,0.25,255,1");
    auto back = msg::ParseInitializationText("47.5,0.25,255,1");
    ASSERT_TRUE(back);
    // Exact comparison works because 47.5 and 0.25 have exact binary forms.
    EXPECT_EQ(back->colR, 47.5f);
    EXPECT_EQ(back->colG, 0.25f);
    EXPECT_EQ(back->vehicleNum, 1);
    // Covers too few and too many fields, an empty field in the middle or at the end, a
    // non-number, and characters left over after a number.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,,3,4", "a,2,3,4", "1,2,3,4x", "1,2,3,"})
        EXPECT_FALSE(msg::ParseInitializationText(bad)) << bad;
    // NaN needs its own case because every ordered comparison with it is false, so a plain range
    // check could let it through.
    EXPECT_EQ(msg::ClampColour(std::nanf("")), 0.0f);
    EXPECT_EQ(msg::ClampColour(-3), 0.0f);
    EXPECT_EQ(msg::ClampColour(std::numeric_limits<float>::infinity()), 255.0f);
    EXPECT_EQ(msg::ClampColour(100.5f), 100.5f);
}

}  // namespace
}  // namespace gr::testing
