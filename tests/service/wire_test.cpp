// The frame decoder as the daemon uses it: whole frames cut from a stream, malformed frames
// refused, every request read back as it was written.

#include <gtest/gtest.h>

#include "platform/wire/wire.hpp"

namespace gr::wire {
namespace {

// Builds one frame by hand, so a case can carry bytes that an encoder would not produce. `len` is
// written as given and never checked against `rest`: an honest value is 5 (type byte plus
// four-byte request id) plus the size of `rest`, so the good hello with 6 body bytes passes 11.
std::vector<uint8_t> Raw(uint32_t len, Type type, std::vector<uint8_t> rest = {}) {
    // The length goes out high byte first, and the request id is fixed at 7, which the test below
    // expects back.
    std::vector<uint8_t> b = {uint8_t(len >> 24), uint8_t(len >> 16), uint8_t(len >> 8), uint8_t(len),
                              static_cast<uint8_t>(type), 0, 0, 0, 7};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    FrameSplitter::Status split;  // what the splitter says first
    // Read only when `split` is Frame; the other rows stop before decoding.
    bool decodes;                 // a Frame that DecodeRequest accepts
};

TEST(Wire, MalformedFramesAreRefused) {
    // Rows expecting Frame have a length that matches their bytes, so the splitter passes them and
    // the decoder alone must judge the body. The hello with a byte too many has 5 + 7 = 12: a
    // whole frame whose leftover byte must still be refused.
    const std::vector<Case> cases = {
        {"an empty stream", {}, FrameSplitter::Status::NeedMore, false},
        {"half a length", {0, 0}, FrameSplitter::Status::NeedMore, false},
        {"a length below the header", {0, 0, 0, 4, 1, 0, 0, 0}, FrameSplitter::Status::TooSmall, false},
        {"a length over the limit", {0, 1, 0, 1}, FrameSplitter::Status::TooLarge, false},
        {"a body cut short", Raw(20, Type::Hello, {1, 2}), FrameSplitter::Status::NeedMore, false},
        {"an unknown type", Raw(5, static_cast<Type>(0x7F)), FrameSplitter::Status::Frame, false},
        {"a reply type sent as a request", Raw(5, Type::HelloOk), FrameSplitter::Status::Frame, false},
        {"a hello without its version", Raw(9, Type::Hello, {0x47, 0x52, 0x53, 0x56}), FrameSplitter::Status::Frame, false},
        {"a hello with a byte too many", Raw(12, Type::Hello, {0x47, 0x52, 0x53, 0x56, 0, 1, 9}), FrameSplitter::Status::Frame, false},
        {"a string longer than its frame", Raw(8, Type::GetLeaderboard, {0, 200, 'a'}), FrameSplitter::Status::Frame, false},
        {"a string over the string limit", Raw(7, Type::GetLeaderboard, {0x10, 0x00}), FrameSplitter::Status::Frame, false},
        {"a blob longer than its frame", Raw(18, Type::Send, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF}), FrameSplitter::Status::Frame, false},
        {"a list over the list limit", Raw(7, Type::RegisterAchievements, {0xFF, 0xFF}), FrameSplitter::Status::Frame, false},
        {"an empty leave", Raw(5, Type::LeaveRoom), FrameSplitter::Status::Frame, true},
        {"a good hello", Raw(11, Type::Hello, {0x47, 0x52, 0x53, 0x56, 0, 1}), FrameSplitter::Status::Frame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameSplitter s(1024);
        s.Feed(c.bytes.data(), c.bytes.size());
        Frame f;
        ASSERT_EQ(s.Next(f), c.split);
        if (c.split != FrameSplitter::Status::Frame) continue;
        EXPECT_EQ(f.requestId, 7u);
        ErrorCode e;
        EXPECT_EQ(DecodeRequest(f, e).has_value(), c.decodes);
        // `e` starts without a value, so this also requires DecodeRequest to write None when it
        // succeeds.
        EXPECT_EQ(e, c.decodes ? ErrorCode::None : ErrorCode::BadFrame);
    }
}

TEST(Wire, FramesSplitAnywhereComeOutWholeAndInOrder) {
    std::vector<uint8_t> stream;
    // The order matters: the checks at the end pick the sign-in and the score by index.
    const std::vector<Request> sent = {
        Hello{kMagic, kVersion},
        SignIn{"u1", std::vector<uint8_t>(32, 0xAB), "Ana"},
        Send{42, false, {1, 0x43, 'h', 'i'}},
        ReportScore{"board", -5},
        MatchCreate{"Default", 4, true, "pw", 9000},
        RegisterAchievements{{{"a", 3}, {"b", 0}}},
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        // Ids run from 1, so each frame's id is one more than the number of requests already read
        // back.
        auto f = EncodeRequest(sent[i], static_cast<uint32_t>(i + 1));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Fed one byte at a time: nothing comes out early, everything comes out once.
    FrameSplitter s;
    std::vector<Request> got;
    for (uint8_t b : stream) {
        s.Feed(&b, 1);
        Frame f;
        while (s.Next(f) == FrameSplitter::Status::Frame) {
            ErrorCode e;
            auto r = DecodeRequest(f, e);
            ASSERT_TRUE(r) << "frame " << f.requestId;
            EXPECT_EQ(f.requestId, got.size() + 1);
            got.push_back(*r);
        }
    }
    // Must stop the test on a mismatch, since the loop below indexes `got` by the size of `sent`.
    ASSERT_EQ(got.size(), sent.size());
    // Both sides are encoded again with the same id, so only the contents can differ.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(EncodeRequest(got[i], 1), EncodeRequest(sent[i], 1));
    // A field dropped by the encoder would be missing from both encodings and still compare equal,
    // so a string and a negative number are also checked directly.
    EXPECT_EQ(std::get<SignIn>(got[1]).displayName, "Ana");
    EXPECT_EQ(std::get<ReportScore>(got[3]).score, -5);
}

}  // namespace
}  // namespace gr::wire
