/*
 * Checks that track text loads, writes back unchanged and, when damaged, is refused with an error
 * that names the fault. The committed level 1 track is the known good text: the refusal tests
 * spoil a copy of it, either as a json value or directly in the text, and pass the result to
 * LoadTrackJson. The outcome is a TrackResult holding either TrackData or a TrackError, so a test
 * asserts which one it holds before reading it. The move rule is tested at the end on bare points,
 * without a file.
 */
#include "track/track_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gr {
namespace {

using nlohmann::json;

// A file that cannot be opened gives an empty string here, not an error; json::parse in the table
// test would then throw.
std::string ReadTrack1() {
    std::ifstream in(TrackFilePath(GR_ASSETS_DIR, 1));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(TrackFile, LoadsAndWritesBackTheSameBytes) {
    const std::string text = ReadTrack1();
    const TrackResult r = LoadTrackJson(text, "Track1.json");
    ASSERT_TRUE(std::holds_alternative<TrackData>(r)) << std::get<TrackError>(r).message;
    const TrackData& t = std::get<TrackData>(r);
    EXPECT_EQ(t.level, 1);
    EXPECT_EQ(t.Cup(), 1);
    EXPECT_FALSE(t.name_fr.empty());
    // Compares bytes, not values, so the committed file must keep the writer's own key order,
    // spacing and number format. A hand edit that only changes the layout fails here.
    EXPECT_EQ(WriteTrackJson(t), text);
}

TEST(TrackFile, MissingFileIsRefusedWithItsName) {
    const TrackResult r = LoadTrackFile("/nonexistent/Track99.json");
    ASSERT_TRUE(std::holds_alternative<TrackError>(r));
    EXPECT_NE(std::get<TrackError>(r).message.find("Track99.json"), std::string::npos);
}

// n points on a circle of radius 10 around the origin.
json Circle(size_t n) {
    // Coordinates are rounded to two decimals: with n = 8, point 1 is round(707.1) / 100 = 7.07 on
    // both axes. With 100000 points neighbours lie about 0.0006 apart, so many round to the same
    // pair; the size case needs only their number.
    json pts = json::array();
    for (size_t i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
        pts.push_back({std::round(1000 * std::cos(a)) / 100, std::round(1000 * std::sin(a)) / 100});
    }
    return pts;
}

// One edit to the good file and the error it must cause. The field is compared whole, while the
// message piece is only searched for.
struct Broken {
    std::string field;  // the field the message must name ("" for the whole file)
    std::string what;   // a piece of the message
    std::function<void(json&)> damage;
};

// TrackError carries a single field, so an edit must trip the check it names before another one
// reports.
TEST(TrackFile, RefusesBrokenFilesNamingTheField) {
    const json good = json::parse(ReadTrack1());
    // The grid of 80 x 80 quads near the end adds 6400 x 4 = 25600 points, which passes the limit
    // of 20000 although each quad is tiny.
    const std::vector<Broken> cases = {
        {"format", "missing", [](json& j) { j.erase("format"); }},
        {"format", "not supported", [](json& j) { j["format"] = 2; }},
        {"level", "whole number", [](json& j) { j["level"] = 1.5; }},
        {"level", "file is for level 1", [](json& j) { j["level"] = 2; }},
        {"name.fr", "must be a string", [](json& j) { j["name"]["fr"] = 3; }},
        {"name.en", "empty", [](json& j) { j["name"]["en"] = ""; }},
        {"grid_step", "must be 1", [](json& j) { j["grid_step"] = 2; }},
        {"segment_thickness", "between 0 and 1", [](json& j) { j["segment_thickness"] = 0; }},
        {"surface", "at least 1 polygon", [](json& j) { j["surface"] = json::array(); }},
        {"surface[3]", "at least 3 points",
         [](json& j) {
             // nlohmann reads nested braces as an object only when each inner pair starts with a
             // string, so these number pairs become an array of two points.
             j["surface"][3] = {{0, 0}, {1, 1}};
         }},
        {"borders[1].points", "at least 2 points",
         [](json& j) {
             j["borders"][1]["points"] = {{0, 0}};
         }},
        {"borders[0].closed", "true or false", [](json& j) { j["borders"][0]["closed"] = 1; }},
        {"borders[0].points[4][1]", "must be a number",
         [](json& j) { j["borders"][0]["points"][4][1] = "x"; }},
        {"borders[0].points[2]", "point [x, y]",
         [](json& j) {
             j["borders"][0]["points"][2] = {1, 2, 3};
         }},
        {"finish_line.points", "exactly 2 points",
         [](json& j) {
             j["finish_line"]["points"].push_back({0, 0});
         }},
        {"guard_line.reference", "missing", [](json& j) { j["guard_line"].erase("reference"); }},
        {"finish_box.max_x", "must exceed min_x", [](json& j) { j["finish_box"]["max_x"] = -5; }},
        {"finish_box.min_y", "finite", [](json& j) { j["finish_box"]["min_y"] = 1e30; }},
        {"starts", "at least 5 points", [](json& j) { j["starts"].erase(4); }},
        {"starts", "exactly 5 points",
         [](json& j) {
             j["starts"].push_back({9, 9});
         }},
        {"starts[1]", "whole-number",
         [](json& j) {
             j["starts"][1] = {0.5, 1};
         }},
        {"starts[2]", "same point", [](json& j) { j["starts"][2] = j["starts"][0]; }},
        {"starts[0]", "surface",
         [](json& j) {
             // Whole numbers, so the point gets past the whole-number check and is refused for
             // lying off the surface.
             j["starts"][0] = {100, 100};
         }},
        {"computer_cars", "exactly 3", [](json& j) { j["computer_cars"].erase(2); }},
        {"computer_cars[1]", "at least 2 points",
         [](json& j) { j["computer_cars"][1] = {j["starts"][3]}; }},
        {"computer_cars[0][0]", "start point",
         [](json& j) {
             j["computer_cars"][0][0] = {5, 5};
         }},
        {"computer_cars[2][3]", "whole-number", [](json& j) { j["computer_cars"][2][3][0] = 3.5; }},
        {"computer_cars[0][1]", "move rule",
         [](json& j) {
             // Must be a reference: a copy would leave j undamaged. A legal first move goes 1
             // along x, so adding 1 makes it 2.
             auto& p = j["computer_cars"][0][1];
             p[0] = p[0].get<float>() + 1;  // two steps from rest
         }},
        {"computer_cars[1][5]", "move rule",
         [](json& j) {
             // A legal move ends at most 1 from the projected point on each axis. Adding 2 turns a
             // y offset of 0 or 1 into 2 or 3, which is refused here; an offset of -1 would become
             // 1 and still be legal, so the case relies on this move of the track not having -1.
             auto& p = j["computer_cars"][1][5];
             p[1] = p[1].get<float>() + 2;
         }},
        {"camera.max_size", "below min_size", [](json& j) { j["camera"]["max_size"] = 1; }},
        {"camera.opening_size", "between min_size and max_size",
         [](json& j) { j["camera"]["opening_size"] = 100; }},
        {"camera.start", "missing", [](json& j) { j["camera"].erase("start"); }},
        {"decorations.colors.kerb", "#rrggbb",
         [](json& j) { j["decorations"]["colors"]["kerb"] = "red"; }},
        {"decorations.runoff[0]", "at least 3 points",
         [](json& j) { j["decorations"]["runoff"][0] = json::array(); }},
        {"", "must hold a JSON object", [](json& j) { j = json::array(); }},
        // Tracks too large to triangulate, draw and test contacts against in good time.
        {"surface[0]", "more than 256 points", [](json& j) { j["surface"][0] = Circle(100000); }},
        {"", "points, more than 20000",
         [](json& j) {
             // 999 x 999 cells would be a million quads; a few thousand already pass the limit.
             for (int y = 0; y < 80; ++y)
                 for (int x = 0; x < 80; ++x)
                     j["surface"].push_back({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}});
         }},
        {"surface", "more than 256 units",
         [](json& j) {
             // Only three points, so the point limits are not reached and the 999-unit extent is
             // what gets refused.
             j["surface"].push_back({{0, 0}, {999, 0}, {999, 999}});
         }},
    };
    for (const auto& c : cases) {
        // A fresh deep copy for each case keeps one case's damage out of the next.
        json j = good;
        c.damage(j);
        // The name passed in matters: it prefixes the messages, and the case with level 2 expects
        // it to stand for level 1.
        const TrackResult r = LoadTrackJson(j.dump(), "Track1.json");
        // Has to be an ASSERT, since std::get below throws when the file was accepted.
        ASSERT_TRUE(std::holds_alternative<TrackError>(r)) << c.field;
        const TrackError& e = std::get<TrackError>(r);
        EXPECT_EQ(e.field, c.field) << e.message;
        EXPECT_NE(e.message.find("Track1.json: "), std::string::npos) << e.message;
        // Faults of the whole file have an empty field, so no quoted name is demanded of their
        // message.
        if (!c.field.empty()) {
            EXPECT_NE(e.message.find("field \"" + c.field + "\""), std::string::npos) << e.message;
        }
        EXPECT_NE(e.message.find(c.what), std::string::npos) << e.message;
    }
    const TrackResult bad = LoadTrackJson("{\"format\": 1,", "Track1.json");
    ASSERT_TRUE(std::holds_alternative<TrackError>(bad));
    EXPECT_NE(std::get<TrackError>(bad).message.find("not valid JSON"), std::string::npos);
}

// Faults that the JSON text itself carries, which a json value cannot hold: each is refused with
// the file and the field, never thrown out of the loader.
TEST(TrackFile, RefusesJsonTextErrorsNamingTheField) {
    const std::string good = ReadTrack1();
    // Swaps the first match in a new copy of the text. The searched piece must match the file
    // exactly, including the space after the colon.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text, field, what;
    };
    // 1e400 and 1e999 exceed the largest double, about 1.8e308. The 1e999 case also leaves the
    // first start with three numbers, yet the overflow must be what is reported. In the "tru" case
    // the letters run into the old number and form a broken literal, and the error must still name
    // the key being read.
    const Case cases[] = {
        {with("\"grid_step\": 1", "\"grid_step\": 1e400"), "grid_step", "number overflow"},
        {with("\"grid_step\": 1", "\"grid_step\": -1e400"), "grid_step", "number overflow"},
        {with("\"starts\": [[", "\"starts\": [[1e999, "), "starts[0][0]", "number overflow"},
        {with("\"segment_thickness\": ", "\"segment_thickness\": tru"), "segment_thickness",
         "not valid JSON"},
        {"{\"format\": 1,", "", "not valid JSON"},
    };
    for (const Case& c : cases) {
        const TrackResult r = LoadTrackJson(c.text, "Track1.json");
        ASSERT_TRUE(std::holds_alternative<TrackError>(r)) << c.field;
        const TrackError& e = std::get<TrackError>(r);
        EXPECT_EQ(e.field, c.field) << e.message;
        // Stricter than the search in the table test: the file name must open the message.
        EXPECT_TRUE(e.message.starts_with("Track1.json: ")) << e.message;
        EXPECT_NE(e.message.find(c.what), std::string::npos) << e.message;
    }
}

// A file past the size limit is refused before it is parsed.
TEST(TrackFile, RefusesAFileLargerThanTheLimit) {
    // One byte over the limit. Spaces alone are not valid JSON either, so the "larger than"
    // message shows that the size was checked first.
    const TrackResult huge = LoadTrackJson(std::string(kMaxTrackFileBytes + 1, ' '), "Track1.json");
    ASSERT_TRUE(std::holds_alternative<TrackError>(huge));
    EXPECT_NE(std::get<TrackError>(huge).message.find("larger than"), std::string::npos);
}

// Going from (0,0) to (2,1) projects to (4,2). (5,1) is a diagonal neighbour and allowed; (6,2) is
// two off in x and (4,4) two off in y.
TEST(MoveRule, ProjectedPointAndNeighbours) {
    EXPECT_TRUE(FollowsMoveRule({0, 0}, {2, 1}, {4, 2}));
    EXPECT_TRUE(FollowsMoveRule({0, 0}, {2, 1}, {5, 1}));
    EXPECT_FALSE(FollowsMoveRule({0, 0}, {2, 1}, {6, 2}));
    EXPECT_FALSE(FollowsMoveRule({0, 0}, {2, 1}, {4, 4}));
    // From rest the rule is narrower than the neighbour rule: x must grow by exactly 1, so (0,1)
    // is refused although it touches the start.
    EXPECT_TRUE(IsFirstMove({0, 0}, {1, -1}));
    EXPECT_FALSE(IsFirstMove({0, 0}, {0, 1}));
    EXPECT_FALSE(IsFirstMove({0, 0}, {2, 0}));
}

}  // namespace
}  // namespace gr
