/*
 * Turns a track's JSON text into checked TrackData, writes such data back as JSON, and tells where
 * a move or a point touches the track. LoadTrackFile supplies the text and LoadTrackJson builds a
 * tree from it, with LightJson first and nlohmann::json as the fallback; Parse and its field
 * templates then walk either tree alike. Each field's path is passed down the calls, so the first
 * refused field can throw a BadField that names it, which LoadTrackJson turns into a TrackError.
 * Parse reads the fields in an order that matters, because later checks compare against earlier
 * fields.
 */
#include "track/track_file.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "track/light_json.hpp"

namespace gr {
namespace {

using nlohmann::json;

// A refused field: where, and what is wrong with it.
struct BadField {
    // Empty when the complaint concerns the file as a whole; the message then leaves out its field
    // part.
    std::string field;
    std::string what;
};

// Never returns, so code after a failed check can count on the checked condition. BadField does
// not derive from std::exception: a caller must catch it by its own type, as LoadTrackJson does.
[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw BadField{field, what};
}

// The level number in a file name "...Track{g}" or "...Track{g}.json", without leading zeros;
// empty when the name has no such form.
std::string_view LevelInName(std::string_view name) {
    // "Track007.json" loses its suffix, then the scan from the end stops at "Track" and the zeros
    // are cut, leaving "7". The last digit is kept, so "Track0" gives "0".
    if (name.ends_with(".json")) name.remove_suffix(5);
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (digits == name.size() || !name.substr(0, digits).ends_with("Track")) return {};
    std::string_view number = name.substr(digits);
    while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
    // A view into the caller's name, valid only as long as that text lives.
    return number;
}

// Top-level fields have an empty path and get no dot: Join("", "level") is "level", while
// Join("name", "en") is "name.en".
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The reader below takes either tree: the general parser's (nlohmann::json) or the quick one's
// (LightJson::Value), which answer its questions under the same names.
template <class J>
const char* KindName(const J& v) {
    // Only number types are left once these tests fail, so the last line needs no test of its own.
    if (v.is_null()) return "null";
    if (v.is_object()) return "an object";
    if (v.is_array()) return "an array";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a boolean";
    if (v.is_discarded()) return "nothing";
    return "a number";
}

// Returns a reference into the tree, so the tree must outlive every use of it. Both a wrong
// container and a missing key are refused here, which lets callers chain the result straight into
// a field reader.
template <class J>
const J& Member(const J& obj, const std::string& path, const char* key) {
    if (!obj.is_object()) Fail(path, std::string("must be an object, not ") + KindName(obj));
    // find gives an iterator in one tree and a pointer in the other; comparing with end() and
    // dereferencing work for both.
    auto it = obj.find(key);
    if (it == obj.end()) Fail(Join(path, key), "is missing");
    return *it;
}

template <class J>
const J& Array(const J& v, const std::string& path) {
    if (!v.is_array()) Fail(path, std::string("must be an array, not ") + KindName(v));
    return v;
}

template <class J>
float Float(const J& v, const std::string& path) {
    if (!v.is_number()) Fail(path, std::string("must be a number, not ") + KindName(v));
    const double d = v.template get<double>();
    // Tested as a double, before narrowing. The bound also keeps whole numbers exact, since a
    // float holds every integer up to 16777216.
    if (!std::isfinite(d) || std::abs(d) > 1e7) Fail(path, "must be a finite number within 1e7");
    return static_cast<float>(d);
}

template <class J>
int Int(const J& v, const std::string& path, int lo, int hi) {
    // Passing through float loses nothing for the ranges used here, whose largest limit is
    // 1000000.
    const float f = Float(v, path);
    if (f != std::floor(f)) Fail(path, "must be a whole number");
    if (f < lo || f > hi) {
        Fail(path, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    }
    return static_cast<int>(f);
}

template <class J>
std::string String(const J& v, const std::string& path) {
    if (!v.is_string()) Fail(path, std::string("must be a string, not ") + KindName(v));
    std::string s = v.template get<std::string>();
    if (s.empty()) Fail(path, "must not be empty");
    return s;
}

template <class J>
bool Bool(const J& v, const std::string& path) {
    if (!v.is_boolean()) Fail(path, std::string("must be true or false, not ") + KindName(v));
    return v.template get<bool>();
}

// A number that Float takes as it is (the usual case, checked without naming its field).
template <class J>
bool PlainFloat(const J& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.template get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1e7) return false;
    out = static_cast<float>(d);
    return true;
}

// A point that Point takes as it is.
template <class J>
bool PlainPoint(const J& v, bool whole, Vec2& out) {
    // The size is tested before v[0] and v[1] because LightJson's operator[] checks no bounds. On
    // a refusal out may already hold a new x, so callers must not use it then.
    if (!v.is_array() || v.size() != 2 || !PlainFloat(v[0], out.x) || !PlainFloat(v[1], out.y))
        return false;
    return !whole || (out.x == std::floor(out.x) && out.y == std::floor(out.y));
}

template <class J>
Vec2 Point(const J& v, const std::string& path, bool whole) {
    if (Vec2 p; PlainPoint(v, whole, p)) return p;
    // PlainPoint has refused the value, so the same tests run again, now with paths, and one of
    // them throws. A text in place of y in starts[2] is reported as "starts[2][1]".
    if (!v.is_array() || v.size() != 2) Fail(path, "must be a point [x, y]");
    const Vec2 p{Float(v[0], Index(path, 0)), Float(v[1], Index(path, 1))};
    if (whole && (p.x != std::floor(p.x) || p.y != std::floor(p.y))) {
        Fail(path, "must be a whole-number grid point");
    }
    return p;
}

template <class J>
std::vector<Vec2> Points(const J& v, const std::string& path, size_t min_count, bool whole,
                         size_t max_count = kMaxTrackPoints) {
    Array(v, path);
    // Both limits are checked before the reserve, so an oversized list is refused without
    // allocating room for its points.
    if (v.size() < min_count) Fail(path, "needs at least " + std::to_string(min_count) + " points");
    if (v.size() > max_count) Fail(path, "holds more than " + std::to_string(max_count) + " points");
    std::vector<Vec2> out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // The field's name is made only for a point that is refused.
        Vec2 p;
        out.push_back(PlainPoint(v[i], whole, p) ? p : Point(v[i], Index(path, i), whole));
    }
    return out;
}

template <class J>
ColliderShape ChainField(const J& v, const std::string& path) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Chain;
    s.closed = Bool(Member(v, path, "closed"), Join(path, "closed"));
    s.points = Points(Member(v, path, "points"), Join(path, "points"), 2, false);
    // Two points are enough for an open chain but not for a closed one, which also joins its last
    // point to its first.
    if (s.closed && s.points.size() < 3)
        Fail(Join(path, "points"), "a closed chain needs at least 3 points");
    return s;
}

template <class J>
TrackLine LineField(const J& v, const std::string& path) {
    TrackLine l;
    l.shape.kind = ColliderShape::Kind::Segment;
    l.shape.points = Points(Member(v, path, "points"), Join(path, "points"), 2, false);
    // Points has already refused fewer than 2, so this catches longer lists.
    if (l.shape.points.size() != 2) Fail(Join(path, "points"), "must hold exactly 2 points");
    // Two equal points would give a segment without a direction.
    if (l.shape.points[0] == l.shape.points[1]) Fail(Join(path, "points"), "has length 0");
    l.reference = Point(Member(v, path, "reference"), Join(path, "reference"), false);
    return l;
}

template <class J>
TrackColor ColorField(const J& v, const std::string& path) {
    const std::string s = String(v, path);
    unsigned long n = 0;
    // The length is tested first, so s[0] and the six digits exist. With all six known to be
    // hexadecimal, the conversion below cannot fail or overflow.
    const bool hex = s.size() == 7 && s[0] == '#' &&
                     std::all_of(s.begin() + 1, s.end(),
                                 [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!hex) Fail(path, "must be a colour \"#rrggbb\"");
    std::from_chars(s.data() + 1, s.data() + s.size(), n, 16);
    // Each cast keeps the low 8 bits: for "#1a2b3c" the shifts give 0x1a, 0x1a2b and 0x1a2b3c,
    // which become 0x1a, 0x2b and 0x3c.
    return {static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
}

// Needs at least one point in pts, which Parse ensures by asking Points for 2.
void CheckMoveRule(const std::vector<Vec2>& pts, Vec2 start, const std::string& path) {
    if (!(pts[0] == start)) Fail(Index(path, 0), "must be the car's start point");
    for (size_t i = 1; i < pts.size(); ++i) {
        // The first move has no earlier point to project from, so it has its own rule; from the
        // second on, each point is judged by the two before it. For (0,0), (1,0) the next point
        // may have x 1..3 and y -1..1.
        const bool ok =
            i == 1 ? IsFirstMove(pts[0], pts[1]) : FollowsMoveRule(pts[i - 2], pts[i - 1], pts[i]);
        if (!ok) Fail(Index(path, i), "breaks the move rule");
    }
}

// The limits that keep loading, drawing and the race's contact tests fast: the number of points
// in the whole file and the size of the surface.
void CheckSize(const TrackData& t) {
    // Points limits each list on its own; this sum stops many permitted lists from adding up to
    // too much.
    size_t points = 0;
    for (const auto& p : t.surface) points += p.size();
    for (const auto& b : t.borders) points += b.points.size();
    for (const auto& p : t.computer_paths) points += p.size();
    for (const auto& k : t.decorations.kerbs) points += k.points.size();
    for (const auto& r : t.decorations.runoff) points += r.size();
    if (points > kMaxTrackPoints) {
        Fail("", "holds " + std::to_string(points) + " points, more than " +
                     std::to_string(kMaxTrackPoints));
    }
    // Starting from opposite infinities, the first point sets all four bounds. Parse has already
    // required a polygon of at least 3 points, so they are finite afterwards.
    float lo_x = INFINITY, hi_x = -INFINITY, lo_y = INFINITY, hi_y = -INFINITY;
    for (const auto& poly : t.surface) {
        for (Vec2 p : poly) {
            lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
            lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
        }
    }
    if (hi_x - lo_x > kMaxTrackExtent || hi_y - lo_y > kMaxTrackExtent) {
        Fail("surface", "spans more than " + std::to_string(static_cast<int>(kMaxTrackExtent)) +
                            " units on an axis");
    }
}

template <class J>
TrackData Parse(const J& root, std::string_view name) {
    TrackData t;
    if (!root.is_object()) Fail("", "the file must hold a JSON object");
    t.format = Int(Member(root, "", "format"), "format", 0, 1000000);
    // Checked before the other fields, so a file of another format version is refused for its
    // version and not for a field that differs.
    if (t.format != kTrackFormatVersion) {
        Fail("format", "version " + std::to_string(t.format) + " is not supported (expected " +
                           std::to_string(kTrackFormatVersion) + ")");
    }
    t.level = Int(Member(root, "", "level"), "level", 1, 999);
    // A file named Track{g}.json must hold level g.
    const std::string_view file_level = LevelInName(name);
    // A name without a level number gives an empty view and skips the comparison. Otherwise the
    // texts are compared, which works because LevelInName has removed leading zeros.
    if (!file_level.empty() && file_level != std::to_string(t.level)) {
        Fail("level", "is " + std::to_string(t.level) + " but the file is for level " +
                          std::string(file_level));
    }
    const J& names = Member(root, "", "name");
    t.name_en = String(Member(names, "name", "en"), "name.en");
    t.name_fr = String(Member(names, "name", "fr"), "name.fr");
    t.grid_step = Float(Member(root, "", "grid_step"), "grid_step");
    if (t.grid_step != 1) Fail("grid_step", "must be 1");
    t.segment_thickness = Float(Member(root, "", "segment_thickness"), "segment_thickness");
    if (!(t.segment_thickness > 0 && t.segment_thickness < 1)) {
        Fail("segment_thickness", "must lie strictly between 0 and 1");
    }

    const J& surface = Array(Member(root, "", "surface"), "surface");
    if (surface.empty()) Fail("surface", "needs at least 1 polygon");
    for (size_t i = 0; i < surface.size(); ++i) {
        // Polygons have the tighter kMaxPolygonPoints limit, here and for the runoff areas, while
        // chains and paths keep the general one.
        t.surface.push_back(Points(surface[i], Index("surface", i), 3, false, kMaxPolygonPoints));
    }
    const J& borders = Array(Member(root, "", "borders"), "borders");
    if (borders.empty()) Fail("borders", "needs at least 1 border");
    for (size_t i = 0; i < borders.size(); ++i) {
        t.borders.push_back(ChainField(borders[i], Index("borders", i)));
    }
    t.finish_line = LineField(Member(root, "", "finish_line"), "finish_line");
    t.guard_line = LineField(Member(root, "", "guard_line"), "guard_line");

    const J& box = Member(root, "", "finish_box");
    t.finish_box.min_x = Float(Member(box, "finish_box", "min_x"), "finish_box.min_x");
    t.finish_box.max_x = Float(Member(box, "finish_box", "max_x"), "finish_box.max_x");
    t.finish_box.min_y = Float(Member(box, "finish_box", "min_y"), "finish_box.min_y");
    t.finish_box.max_y = Float(Member(box, "finish_box", "max_y"), "finish_box.max_y");
    // Strict, so a box without width or height is refused.
    if (!(t.finish_box.min_x < t.finish_box.max_x)) Fail("finish_box.max_x", "must exceed min_x");
    if (!(t.finish_box.min_y < t.finish_box.max_y)) Fail("finish_box.max_y", "must exceed min_y");

    const std::vector<Vec2> starts = Points(Member(root, "", "starts"), "starts", 5, true);
    // Fewer than 5 points were refused by Points, so only a longer list gets this message;
    // t.starts has room for 5.
    if (starts.size() != 5) Fail("starts", "must hold exactly 5 points (cars 1 to 5)");
    for (size_t i = 0; i < 5; ++i) {
        t.starts[i] = starts[i];
        // Each start is compared with those before it, so of two equal points the later one is
        // named. Exact comparison is sound because the points are whole numbers.
        for (size_t j = 0; j < i; ++j) {
            if (starts[i] == starts[j])
                Fail(Index("starts", i), "is the same point as another car's");
        }
    }

    const J& cars = Array(Member(root, "", "computer_cars"), "computer_cars");
    if (cars.size() != 3) Fail("computer_cars", "must hold exactly 3 point lists (cars 3 to 5)");
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = Index("computer_cars", i);
        t.computer_paths[i] = Points(cars[i], path, 2, true);
        // Entry i belongs to car i + 3, whose start is at index i + 2, so list 0 must begin at
        // starts[2]. The starts therefore have to be read before this loop.
        CheckMoveRule(t.computer_paths[i], t.starts[i + 2], path);
    }

    const J& cam = Member(root, "", "camera");
    TrackCamera& c = t.camera;
    c.min_x = Float(Member(cam, "camera", "min_x"), "camera.min_x");
    c.max_x = Float(Member(cam, "camera", "max_x"), "camera.max_x");
    c.min_y = Float(Member(cam, "camera", "min_y"), "camera.min_y");
    c.max_y = Float(Member(cam, "camera", "max_y"), "camera.max_y");
    c.min_size = Float(Member(cam, "camera", "min_size"), "camera.min_size");
    c.max_size = Float(Member(cam, "camera", "max_size"), "camera.max_size");
    c.start = Point(Member(cam, "camera", "start"), "camera.start", false);
    c.start_size = Float(Member(cam, "camera", "start_size"), "camera.start_size");
    c.opening_size = Float(Member(cam, "camera", "opening_size"), "camera.opening_size");
    // Unlike the finish box, equal limits are accepted on both axes and for the size.
    if (c.min_x > c.max_x) Fail("camera.max_x", "must not be below min_x");
    if (c.min_y > c.max_y) Fail("camera.max_y", "must not be below min_y");
    if (!(c.min_size > 0)) Fail("camera.min_size", "must be positive");
    if (c.max_size < c.min_size) Fail("camera.max_size", "must not be below min_size");
    if (!(c.start_size > 0)) Fail("camera.start_size", "must be positive");
    if (c.opening_size < c.min_size || c.opening_size > c.max_size) {
        Fail("camera.opening_size", "must lie between min_size and max_size");
    }

    const J& deco = Member(root, "", "decorations");
    const J& kerbs = Array(Member(deco, "decorations", "kerbs"), "decorations.kerbs");
    for (size_t i = 0; i < kerbs.size(); ++i) {
        t.decorations.kerbs.push_back(ChainField(kerbs[i], Index("decorations.kerbs", i)));
    }
    const J& runoff = Array(Member(deco, "decorations", "runoff"), "decorations.runoff");
    for (size_t i = 0; i < runoff.size(); ++i) {
        t.decorations.runoff.push_back(
            Points(runoff[i], Index("decorations.runoff", i), 3, false, kMaxPolygonPoints));
    }
    const J& colors = Member(deco, "decorations", "colors");
    const std::string cp = "decorations.colors";
    TrackDecorations& d = t.decorations;
    d.grass = ColorField(Member(colors, cp, "grass"), Join(cp, "grass"));
    d.runoff_color = ColorField(Member(colors, cp, "runoff"), Join(cp, "runoff"));
    d.surface = ColorField(Member(colors, cp, "surface"), Join(cp, "surface"));
    d.border = ColorField(Member(colors, cp, "border"), Join(cp, "border"));
    d.kerb = ColorField(Member(colors, cp, "kerb"), Join(cp, "kerb"));
    d.kerb_alt = ColorField(Member(colors, cp, "kerb_alt"), Join(cp, "kerb_alt"));
    d.finish = ColorField(Member(colors, cp, "finish"), Join(cp, "finish"));

    // The size limits come before the surface tests below, which may go through all the polygons
    // for each start.
    CheckSize(t);
    for (size_t i = 0; i < 5; ++i) {
        // Left to the end because it needs both the surface and the starts. The polygons count
        // together: lying in one of them is enough.
        if (!OnSurface(t, t.starts[i])) Fail(Index("starts", i), "does not lie on the surface");
    }
    return t;
}

// ---- Writing ----

void Num(std::string& out, float v) {
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    // Gives the shortest text that reads back as the same float, such as 0.1 for 0.1f. It may pick
    // an exponent, as in 1e+05 for 100000, which is also valid JSON.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void Pt(std::string& out, Vec2 p) {
    out += '[';
    Num(out, p.x);
    out += ',';
    Num(out, p.y);
    out += ']';
}

void Pts(std::string& out, const std::vector<Vec2>& pts) {
    out += '[';
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i) out += ',';
        Pt(out, pts[i]);
    }
    out += ']';
}

// The library adds the quotes and escapes and throws on invalid UTF-8. A name that needs an
// escape, such as one with a quote in it, makes LightJson give up when the file is loaded, and the
// general parser then reads it.
void Str(std::string& out, const std::string& s) { out += json(s).dump(); }

std::string Hex(TrackColor c) {
    // Room for '#', six digits and the terminating zero.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

void Chains(std::string& out, const std::vector<ColliderShape>& chains, const char* indent) {
    out += '[';
    for (size_t i = 0; i < chains.size(); ++i) {
        out += i ? ",\n" : "\n";
        out += indent;
        out += chains[i].closed ? "{\"closed\": true, \"points\": "
                                : "{\"closed\": false, \"points\": ";
        Pts(out, chains[i].points);
        out += '}';
    }
    // The closing bracket sits two spaces further left than the items, so indent must hold at
    // least two characters or substr throws. An empty list stays on one line as "[]".
    out += chains.empty() ? "]" : std::string("\n") + std::string(indent).substr(2) + "]";
}

void PolyList(std::string& out, const std::vector<std::vector<Vec2>>& polys, const char* indent) {
    out += '[';
    for (size_t i = 0; i < polys.size(); ++i) {
        out += i ? ",\n" : "\n";
        out += indent;
        Pts(out, polys[i]);
    }
    out += polys.empty() ? "]" : std::string("\n") + std::string(indent).substr(2) + "]";
}

void Line(std::string& out, const TrackLine& l) {
    out += "{\"points\": ";
    Pts(out, l.shape.points);
    out += ", \"reference\": ";
    Pt(out, l.reference);
    out += '}';
}

}  // namespace

TrackResult LoadTrackJson(std::string_view text, std::string_view name) {
    const std::string file(name);
    // Checked before either parser runs, so an oversized text costs no parsing.
    if (text.size() > kMaxTrackFileBytes) {
        return TrackError{file + ": is larger than " + std::to_string(kMaxTrackFileBytes) +
                              " bytes",
                          ""};
    }
    auto refused = [&file](const BadField& b) {
        std::string msg = file + ": ";
        if (!b.field.empty()) msg += "field \"" + b.field + "\": ";
        return TrackError{msg + b.what, b.field};
    };
    // The quick reader first; a text it is not sure of goes to the general parser.
    {
        // The tree refers to text and lives only in this block; Parse copies what it keeps into
        // the TrackData, so the result does not depend on it.
        LightJson light;
        if (light.Read(text)) {
            try {
                return Parse(light.root(), name);
            } catch (const BadField& b) {
                // A refusal here is final: the general parser would give the same values and so
                // the same complaint.
                return refused(b);
            }
        }
    }
    // Where the parser is, so that a syntax error or a number out of range names its field.
    struct Level {
        bool array;
        size_t index;
        std::string key;
    };
    // One entry for each open array or object, outermost first. In {"starts": [[1,2],[3,x]]} the
    // error at x finds the key "starts" and then index 1 twice, which makes "starts[1][1]".
    std::vector<Level> at;
    auto track = [&at](int, json::parse_event_t event, json& parsed) {
        using E = json::parse_event_t;
        // A value ended: an array moves to its next element; an object waits for its next key.
        auto next_element = [&at] {
            if (at.empty()) return;
            if (at.back().array) {
                ++at.back().index;
            } else {
                // An empty key marks an object between two members, so an error there is not
                // blamed on the member already finished.
                at.back().key.clear();
            }
        };
        switch (event) {
            case E::object_start:
                at.push_back({false, 0, {}});
                break;
            case E::array_start:
                at.push_back({true, 0, {}});
                break;
            case E::key:
                if (!at.empty() && parsed.is_string()) at.back().key = parsed.get<std::string>();
                break;
            case E::object_end:
            case E::array_end:
                // The container is popped first, because its end also completes a value in the
                // list or object around it.
                if (!at.empty()) at.pop_back();
                next_element();
                break;
            case E::value:
                next_element();
                break;
        }
        // True keeps the value; the callback only watches and filters nothing.
        return true;
    };
    json root;
    try {
        // The plain parser first (the callback costs more than the parse itself); only a file
        // that fails is read again with the callback, to name the field.
        root = json::parse(text.begin(), text.end(), nullptr, false);
        if (root.is_discarded()) root = json::parse(text.begin(), text.end(), track);
    } catch (const json::exception& e) {
        std::string field;
        for (const Level& l : at) {
            // An object waiting for a key has no member to name, so the path ends at the object
            // itself.
            if (!l.array && l.key.empty()) break;
            field = l.array ? Index(field, l.index) : Join(field, l.key);
        }
        // The library's own "[json.exception.parse_error.101] " prefix says nothing to a reader.
        std::string why = e.what();
        if (why.starts_with("[json.exception.")) why.erase(0, why.find("] ") + 2);
        std::string msg = file + ": ";
        if (!field.empty()) msg += "field \"" + field + "\": ";
        return TrackError{msg + "not valid JSON: " + why, field};
    }
    try {
        return Parse(root, name);
    } catch (const BadField& b) {
        return refused(b);
    } catch (const json::exception& e) {
        // For errors that the library raises while Parse asks the tree for its values; they carry
        // no field.
        return TrackError{file + ": cannot be read: " + e.what(), ""};
    }
}

TrackResult LoadTrackFile(const std::string& path) {
    // Without a slash find_last_of returns npos, and adding 1 wraps it to 0, so the whole path is
    // the name. LoadTrackJson compares the level in this name with the file's own.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) return TrackError{name + ": cannot be opened (" + path + ")", ""};
    // Reads the whole file before any check of its size. An empty file gives an empty text, which
    // is then refused as invalid JSON.
    std::ostringstream ss;
    ss << in.rdbuf();
    return LoadTrackJson(ss.str(), name);
}

std::string TrackFilePath(const std::string& assets_dir, int level) {
    return assets_dir + "/tracks/Track" + std::to_string(level) + ".json";
}

// Writes without checking, so data changed since loading may give a file that LoadTrackJson
// refuses. The order of the members is free, because the reader looks them up by name.
std::string WriteTrackJson(const TrackData& t) {
    std::string o;
    o += "{\n  \"format\": " + std::to_string(t.format) + ",\n";
    o += "  \"level\": " + std::to_string(t.level) + ",\n";
    o += "  \"name\": {\"en\": ";
    Str(o, t.name_en);
    o += ", \"fr\": ";
    Str(o, t.name_fr);
    o += "},\n  \"grid_step\": ";
    Num(o, t.grid_step);
    o += ",\n  \"segment_thickness\": ";
    Num(o, t.segment_thickness);
    o += ",\n  \"starts\": ";
    Pts(o, std::vector<Vec2>(t.starts.begin(), t.starts.end()));
    o += ",\n  \"finish_line\": ";
    Line(o, t.finish_line);
    o += ",\n  \"guard_line\": ";
    Line(o, t.guard_line);
    o += ",\n  \"finish_box\": {\"min_x\": ";
    Num(o, t.finish_box.min_x);
    o += ", \"max_x\": ";
    Num(o, t.finish_box.max_x);
    o += ", \"min_y\": ";
    Num(o, t.finish_box.min_y);
    o += ", \"max_y\": ";
    Num(o, t.finish_box.max_y);
    o += "},\n  \"camera\": {";
    const TrackCamera& c = t.camera;
    const std::pair<const char*, float> cam[] = {
        {"min_x", c.min_x}, {"max_x", c.max_x},       {"min_y", c.min_y},
        {"max_y", c.max_y}, {"min_size", c.min_size}, {"max_size", c.max_size}};
    // Each pair may end with a comma because "start" always follows. The names must match those
    // that Parse asks for.
    for (const auto& [k, v] : cam) {
        o += '"';
        o += k;
        o += "\": ";
        Num(o, v);
        o += ", ";
    }
    o += "\"start\": ";
    Pt(o, c.start);
    o += ", \"start_size\": ";
    Num(o, c.start_size);
    o += ", \"opening_size\": ";
    Num(o, c.opening_size);
    o += "},\n  \"computer_cars\": [";
    // Entry 0 is car 3, in the same order as Parse reads them.
    for (size_t i = 0; i < 3; ++i) {
        o += i ? ",\n    " : "\n    ";
        Pts(o, t.computer_paths[i]);
    }
    o += "\n  ],\n  \"borders\": ";
    Chains(o, t.borders, "    ");
    o += ",\n  \"surface\": ";
    PolyList(o, t.surface, "    ");
    o += ",\n  \"decorations\": {\n    \"colors\": {";
    const TrackDecorations& d = t.decorations;
    const std::pair<const char*, TrackColor> cols[] = {
        {"grass", d.grass},   {"runoff", d.runoff_color}, {"surface", d.surface},
        {"border", d.border}, {"kerb", d.kerb},           {"kerb_alt", d.kerb_alt},
        {"finish", d.finish}};
    // The colours are the last members of their object, so the comma goes before each one but the
    // first.
    bool first = true;
    for (const auto& [k, v] : cols) {
        if (!first) o += ", ";
        first = false;
        o += '"';
        o += k;
        o += "\": \"" + Hex(v) + "\"";
    }
    o += "},\n    \"kerbs\": ";
    Chains(o, d.kerbs, "      ");
    o += ",\n    \"runoff\": ";
    PolyList(o, d.runoff, "      ");
    o += "\n  }\n}\n";
    return o;
}

// The three answers are independent: one move may leave the track and cross both lines. The
// track's own segment_thickness sets the width of the tested box.
MoveContacts ContactsOfMove(const TrackData& t, Vec2 from, Vec2 to) {
    const OrientedBox box = MoveSegmentBox(from, to, t.segment_thickness);
    MoveContacts m;
    for (const auto& b : t.borders) {
        if (Overlaps(box, b)) {
            m.out = true;
            // One touched border settles the answer, so the rest are skipped.
            break;
        }
    }
    m.finish = Overlaps(box, t.finish_line.shape);
    m.guard = Overlaps(box, t.guard_line.shape);
    return m;
}

// The surface is the union of its polygons, so the first that holds the point decides. Without
// polygons no point is on it.
bool OnSurface(const TrackData& t, Vec2 p) {
    for (const auto& poly : t.surface) {
        if (PointInPolygon(p, poly)) return true;
    }
    return false;
}

}  // namespace gr
