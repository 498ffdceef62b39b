// The quick reader of track files reads exactly what the general parser reads, to the same
// values, and gives up on everything else (the general parser then names the error).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "track/light_json.hpp"
#include "track/track_file.hpp"

namespace gr {
namespace {

using nlohmann::json;

// Whether the quick tree holds the general parser's values (numbers to the bit).
::testing::AssertionResult Same(const LightJson::Value& a, const json& b, const std::string& at) {
    auto fail = [&](const std::string& what) {
        return ::testing::AssertionFailure() << at << ": " << what;
    };
    if (b.is_object()) {
        if (!a.is_object() || a.size() != b.size()) return fail("not the same object");
        for (const auto& [key, value] : b.items()) {
            const LightJson::Value* member = a.find(key);
            if (!member) return fail("no member " + key);
            if (auto r = Same(*member, value, at + "." + key); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (b.is_array()) {
        if (!a.is_array() || a.size() != b.size()) return fail("not the same array");
        for (size_t i = 0; i < b.size(); ++i)
            if (auto r = Same(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (!a.is_number() || std::memcmp(&x, &y, sizeof x) != 0) return fail("not the same number");
        return ::testing::AssertionSuccess();
    }
    if (b.is_string())
        return a.is_string() && a.get<std::string>() == b.get<std::string>()
                   ? ::testing::AssertionSuccess()
                   : fail("not the same string");
    if (b.is_boolean())
        return a.is_boolean() && a.get<bool>() == b.get<bool>() ? ::testing::AssertionSuccess()
                                                                : fail("not the same boolean");
    return a.is_null() ? ::testing::AssertionSuccess() : fail("not null");
}

// Every committed track reads to the same tree by both, and to the same track data.
TEST(LightJson, ReadsEveryTrackFileAsTheGeneralParserDoes) {
    for (int level = 1; level <= 24; ++level) {
        SCOPED_TRACE(level);
        std::ifstream in(TrackFilePath(GR_SOURCE_DIR "/assets", level), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        ASSERT_FALSE(text.empty());
        LightJson light;
        ASSERT_TRUE(light.Read(text));
        EXPECT_TRUE(Same(light.root(), json::parse(text), "root"));
    }
}

// Texts near the edges of the grammar: the quick reader either reads them to the general
// parser's values or gives up; it never takes a text the general parser refuses.
TEST(LightJson, TakesNothingTheGeneralParserRefuses) {
    const char* texts[] = {
        "{\"a\": [1, -2, 3.5, -0, 0.25e2, 1E-3, 18446744073709551615, -9223372036854775808]}",
        "{\"big\": 18446744073709551616, \"neg\": -9223372036854775809, \"huge\": 1e400}",
        "{\"tiny\": 1e-400}",
        "[true, false, null, \"\", \"caf\xc3\xa9\", \"\xe2\x82\xac\", \"\xf0\x9f\x8f\x81\"]",
        " \t\r\n{ \"a\" : { \"b\" : [ [ ] , { } ] } } \n",
        "{\"a\": 1, \"a\": 2}",         // a repeated key: left to the general parser
        "{\"a\": \"line\\nbreak\"}",   // an escape: the same
        "\xef\xbb\xbf{\"a\": 1}",      // a byte-order mark: the same
        "{\"a\": 01}", "{\"a\": 1.}", "{\"a\": .5}", "{\"a\": +1}", "{\"a\": -}", "{\"a\": 1e}",
        "{\"a\": [1, 2,]}", "{\"a\": 1,}", "{\"a\" 1}", "{a: 1}", "[1] [2]", "", "   ", "[",
        "{\"a\": tru}", "{\"a\": nul}", "{\"a\": \"open}", "{\"a\": \"\x01\"}",
        "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x82\"]",
        "[\"\xff\"]", "[\"\x80\"]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const json general = json::parse(text, nullptr, false);
        LightJson light;
        const bool read = light.Read(text);
        if (general.is_discarded()) {
            EXPECT_FALSE(read);
        } else if (read) {
            EXPECT_TRUE(Same(light.root(), general, "root"));
        }
    }
}

}  // namespace
}  // namespace gr
