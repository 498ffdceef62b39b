/*
 * Runs a line-based automation script against a Driver in two passes. ParseScript first turns the
 * lines into commands, each a name with its words and numbers, and one refused line drops the
 * whole script. RunScript then walks the commands in order, reads their arguments by position and
 * stops at the first that fails, returning its line number and the reason. The two passes share
 * that positional layout, so a change to a command's arguments has to be made in ParseLine and
 * RunScript together.
 */
#include "platform/driver/script.hpp"

#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

namespace gr {
namespace {

// Trim does not strip these bytes, so left in place they would become part of the first command's
// name or hide a leading '#'.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// '\r' counts as space so that scripts with CRLF line ends parse the same; getline has already
// taken the '\n'.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view s, int32_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be consumed: 12x stops early and 3000000000 is out of range, so both are
    // refused. from_chars takes no leading '+' either.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reads inf and nan as numbers, and isfinite turns them away; nan would otherwise
    // pass the range test in ParseLine, since both of its comparisons would be false.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// Numbers compare as numbers (within a small tolerance), anything else as text.
bool SameValue(const std::string& got, const std::string& want) {
    if (got == want) return true;
    std::istringstream a(got), b(want);
    double x, y;
    int count = 0;
    while (b >> y) {
        if (!(a >> x)) return false;
        // The tolerance is absolute up to 1 and relative above it: 0.0001 for a wanted 0.5, 0.2
        // for a wanted 2000.
        if (std::fabs(x - y) > 1e-4 * std::max(1.0, std::fabs(y))) return false;
        ++count;
    }
    std::string rest;
    // Holds only if want was numbers to its end and got has nothing left over: "1 2" against "1 2
    // 3" fails either way round, and a word in want stops the loop before the end.
    return count > 0 && b.eof() && !(a >> rest);
}

// Six significant digits, the stream's default, so the FLT_MAX limit appears in messages as
// 3.40282e+38.
std::string NumberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads one line's arguments, left to right.
class Args {
  public:
    // Keeps a view, so the line must outlive the Args. The text is trimmed here and again after
    // each word, so rest_ does not start with a space and Done can be a plain emptiness test.
    explicit Args(std::string_view rest) : rest_(Trim(rest)) {}
    bool Done() const { return rest_.empty(); }
    // The next word: up to a space, or a "quoted text" without its quotes.
    bool Word(std::string& out) {
        // False means that no word is left or that a quote is malformed, and rest_ then stays
        // where it was. An empty pair of quotes does count as a word, an empty one.
        if (rest_.empty()) return false;
        size_t end;
        if (rest_.front() == '"') {
            end = rest_.find('"', 1);
            if (end == std::string_view::npos) return false;
            out = rest_.substr(1, end - 1);
            ++end;
            if (end < rest_.size() && !IsSpace(rest_[end])) return false;
        } else {
            end = 0;
            while (end < rest_.size() && !IsSpace(rest_[end])) ++end;
            out = rest_.substr(0, end);
        }
        rest_ = Trim(rest_.substr(end));
        return true;
    }
    // Everything left, as it stands (may be empty).
    std::string Rest() {
        std::string out(rest_);
        rest_ = {};
        return out;
    }
    // Everything left as one name: a "quoted name" without its quotes, or the plain rest (names
    // may hold spaces).
    bool Name(std::string& out) {
        // The second quote must be the last character. "Red" and "Blue" therefore stays whole,
        // quotes included, instead of losing just its outer pair.
        if (rest_.size() >= 2 && rest_.front() == '"' && rest_.back() == '"' &&
            rest_.find('"', 1) == rest_.size() - 1) {
            out = rest_.substr(1, rest_.size() - 2);
            rest_ = {};
        } else {
            out = Rest();
        }
        return !out.empty();
    }

  private:
    std::string_view rest_;
};

// Checks one line; on success fills `cmd`, else returns why the line is refused.
std::optional<std::string> ParseLine(std::string_view line, ScriptCommand& cmd) {
    Args args(line);
    // The result is ignored: a broken quote leaves the name empty, and the final else refuses the
    // line.
    args.Word(cmd.name);
    const std::string& c = cmd.name;
    auto word = [&](std::string usage) -> std::optional<std::string> {
        std::string w;
        if (!args.Word(w)) return "usage: " + usage;
        cmd.words.push_back(std::move(w));
        return std::nullopt;
    };
    // A number within [lo, hi]; `whole`: a 32-bit integer.
    auto value = [&](std::string_view usage, double lo, double hi,
                     bool whole) -> std::optional<std::string> {
        std::string w;
        if (!args.Word(w)) return "usage: " + std::string(usage);
        double v;
        int32_t i;
        if (whole && !ParseInt(w, i)) return "not a 32-bit integer: " + w;
        if (whole) v = i;
        if (!whole && !ParseDouble(w, v)) return "not a number: " + w;
        if (v < lo || v > hi) {
            return c + ": " + w + " lies outside " + NumberText(lo) + " .. " + NumberText(hi);
        }
        // Integers are kept as double too, which holds every 32-bit integer exactly, so RunScript
        // casts them back without loss.
        cmd.numbers.push_back(v);
        return std::nullopt;
    };
    auto number = [&](std::string_view usage, double lo, double hi) {
        return value(usage, lo, hi, false);
    };
    auto integer = [&](std::string_view usage, int32_t lo, int32_t hi) {
        return value(usage, lo, hi, true);
    };
    auto end = [&](std::string usage) -> std::optional<std::string> {
        if (!args.Done()) return "usage: " + usage;
        return std::nullopt;
    };
    auto name = [&](std::string usage) -> std::optional<std::string> {
        std::string n;
        if (!args.Name(n)) return "usage: " + usage;
        cmd.words.push_back(std::move(n));
        return std::nullopt;
    };
// Leaves ParseLine with the error if x returned one. x is evaluated once, which matters because it
// consumes words.
#define GR_TRY(x)                        \
    if (auto e = (x)) return e

    // Keeps a set-float value within what a float can hold, since RunScript narrows it: 1e39 is
    // refused here instead of overflowing there.
    constexpr double kFloat = FLT_MAX;
    constexpr double kXY = kMaxScreenCoordinate;
    if (c == "set-int" || c == "expect-int") {
        const std::string usage = c + " KEY VALUE";
        GR_TRY(word(usage));
        GR_TRY(integer(usage, INT32_MIN, INT32_MAX));
        GR_TRY(end(usage));
    } else if (c == "set-float" || c == "expect-float") {
        const std::string usage = c + " KEY VALUE";
        GR_TRY(word(usage));
        GR_TRY(number(usage, -kFloat, kFloat));
        GR_TRY(end(usage));
    } else if (c == "set-string" || c == "expect-string") {
        GR_TRY(word(c + " KEY TEXT"));
        // The text is the rest of the line: inner spaces survive, quotes are kept as characters,
        // and nothing at all gives an empty string.
        cmd.words.push_back(args.Rest());
    } else if (c == "delete" || c == "print-int" || c == "print-float" || c == "print-string") {
        GR_TRY(word(c + " KEY"));
        GR_TRY(end(c + " KEY"));
    } else if (c == "load" || c == "screenshot") {
        const std::string usage = c + (c == "load" ? " SCENE" : " FILE");
        GR_TRY(word(usage));
        GR_TRY(end(usage));
    } else if (c == "frames") {
        const std::string usage = "frames N (0 <= N <= " + std::to_string(kMaxScriptFrames) + ")";
        GR_TRY(integer(usage, 0, kMaxScriptFrames));
        GR_TRY(end(usage));
    } else if (c == "seconds") {
        const std::string usage = "seconds S (0 <= S <= " + NumberText(kMaxScriptSeconds) + ")";
        GR_TRY(number(usage, 0, kMaxScriptSeconds));
        GR_TRY(end(usage));
    } else if (c == "drag" || c == "pinch") {
        const bool drag = c == "drag";
        const std::string usage = drag ? "drag X1 Y1 X2 Y2 SECONDS" : "pinch CX CY FROM TO SECONDS";
        for (int i = 0; i < 4; ++i) GR_TRY(number(usage, -kXY, kXY));
        GR_TRY(number(usage, 0, kMaxGestureSeconds));
        GR_TRY(end(usage));
        // The range shared with drag lets zero and negative values through, which suit coordinates
        // but not a distance between fingers.
        if (!drag && (cmd.numbers[2] <= 0 || cmd.numbers[3] <= 0)) {
            return "pinch: distances must be > 0";
        }
    } else if (c == "tap" || c == "print-active" || c == "print-text" || c == "print-position") {
        GR_TRY(name(c + " NAME-OR-PATH"));
    } else if (c == "expect-active") {
        // The name (the rest of the line, or quoted), then the last word: the expected state.
        const std::string usage = "expect-active NAME-OR-PATH 0|1";
        std::string all = args.Rest();
        // Splitting at the last space lets the name hold spaces without quotes: "Main Menu 1" is
        // cut at index 9 into "Main Menu" and "1".
        const size_t cut = all.find_last_of(" \t");
        if (cut == std::string::npos) return "usage: " + usage;
        Args head(std::string_view(all).substr(0, cut));
        std::string n;
        if (!head.Name(n)) return "usage: " + usage;
        const std::string state(Trim(std::string_view(all).substr(cut + 1)));
        if (state != "0" && state != "1") return "expect-active takes 0 or 1";
        cmd.words = {n, state};
    } else if (c == "print-field" || c == "expect-field") {
        const bool expect = c == "expect-field";
        const std::string usage = c + " NAME-OR-PATH COMPONENT FIELD" + (expect ? " VALUE" : "");
        // More words follow the object, so here a name with spaces needs quotes, unlike in tap or
        // expect-active.
        GR_TRY(word(usage));
        GR_TRY(word(usage));
        GR_TRY(word(usage));
        if (expect) {
            // The value takes the rest of the line, so a vector such as 0 1 0 needs no quotes.
            // wait-field reads its value as one word, because the seconds come after it, and there
            // a vector does need them.
            cmd.words.push_back(args.Rest());
            if (cmd.words.back().empty()) return "usage: " + usage;
        }
        GR_TRY(end(usage));
    } else if (c == "enable") {
        const std::string usage = "enable NAME-OR-PATH COMPONENT 0|1";
        GR_TRY(word(usage));
        GR_TRY(word(usage));
        GR_TRY(word(usage));
        GR_TRY(end(usage));
        if (cmd.words[2] != "0" && cmd.words[2] != "1") return "enable takes 0 or 1";
    } else if (c == "wait-active") {
        // The name (the rest of the line, or quoted), then the state and the seconds.
        const std::string usage = "wait-active NAME-OR-PATH 0|1 SECONDS";
        std::string all = args.Rest();
        const size_t cut2 = all.find_last_of(" \t");
        // Finds the last two spaces: "Main Menu 1 5" is cut at index 11 and then at 9. A cut2 that
        // was found is at least 1, as Rest starts with no space, so cut2 - 1 cannot wrap.
        const size_t cut1 = cut2 == std::string::npos ? cut2 : all.find_last_of(" \t", cut2 - 1);
        if (cut1 == std::string::npos) return "usage: " + usage;
        Args head(std::string_view(all).substr(0, cut1));
        std::string n;
        if (!head.Name(n)) return "usage: " + usage;
        const std::string state(Trim(std::string_view(all).substr(cut1 + 1, cut2 - cut1 - 1)));
        if (state != "0" && state != "1") return "wait-active takes 0 or 1";
        const std::string secs(Trim(std::string_view(all).substr(cut2 + 1)));
        double v;
        if (!ParseDouble(secs, v)) return "not a number: " + secs;
        if (v < 0 || v > kMaxScriptSeconds)
            return c + ": " + secs + " lies outside 0 .. " + NumberText(kMaxScriptSeconds);
        cmd.words = {n, state};
        cmd.numbers.push_back(v);
    } else if (c == "wait-int") {
        const std::string usage = "wait-int KEY VALUE SECONDS";
        GR_TRY(word(usage));
        GR_TRY(integer(usage, INT32_MIN, INT32_MAX));
        GR_TRY(number(usage, 0, kMaxScriptSeconds));
        GR_TRY(end(usage));
    } else if (c == "wait-field") {
        const std::string usage = "wait-field NAME-OR-PATH COMPONENT FIELD VALUE SECONDS";
        for (int i = 0; i < 4; ++i) GR_TRY(word(usage));
        GR_TRY(number(usage, 0, kMaxScriptSeconds));
        GR_TRY(end(usage));
    } else if (c == "log") {
        GR_TRY(end("log"));
    } else {
        // Unknown names end here, so RunScript's chain needs no final else.
        return "unknown command: " + c;
    }
#undef GR_TRY
    return std::nullopt;
}

// Runs frames until `done` holds or `seconds` of wall-clock time have passed: what a wait
// waits for happens outside the game (another process, the network), on the wall clock, while
// frames that draw nothing new take next to no time.
void FramesUntil(Driver& driver, const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds runs no frame, and a
    // limit of 0 s is a single check.
    while (!done() && std::chrono::steady_clock::now() < until) {
        driver.Frames(1);
        // Keeps the wait from spinning when frames are cheap; game time still advances by a whole
        // step each round.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

ParsedScript ParseScript(std::istream& script) {
    ParsedScript parsed;
    std::string raw;
    int number = 0;
    while (std::getline(script, raw)) {
        ++number;
        std::string_view text = raw;
        if (number == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
        text = Trim(text);
        // Only a line that starts with '#' is a comment; further along, the sign belongs to the
        // arguments.
        if (text.empty() || text[0] == '#') continue;
        ScriptCommand cmd;
        cmd.line = number;
        if (auto e = ParseLine(text, cmd)) {
            parsed.result = {false, number, std::move(*e)};
            // Drops the commands already accepted, so that a caller does not get half a script.
            parsed.commands.clear();
            return parsed;
        }
        parsed.commands.push_back(std::move(cmd));
    }
    return parsed;
}

ParsedScript ParseScript(std::string_view text) {
    std::istringstream in{std::string(text)};
    return ParseScript(in);
}

ScriptResult RunScript(Driver& driver, std::istream& script, std::ostream& out,
                       const ScriptHooks& hooks) {
    // Parsing ends before the first command runs, so a typo in the last line leaves the store and
    // the scene untouched.
    ParsedScript parsed = ParseScript(script);
    if (!parsed.result.ok) return parsed.result;
    ValueStore& store = driver.device().store();
    for (const ScriptCommand& cmd : parsed.commands) {
        auto fail = [&](std::string why) { return ScriptResult{false, cmd.line, std::move(why)}; };
        const std::string& c = cmd.name;
        const std::vector<std::string>& w = cmd.words;
        const std::vector<double>& n = cmd.numbers;
        auto point = [&](size_t i) { return Vec2{static_cast<float>(n[i]), static_cast<float>(n[i + 1])}; };

        if (c == "set-int") {
            store.SetInt(w[0], static_cast<int32_t>(n[0]));
        } else if (c == "set-float") {
            store.SetFloat(w[0], static_cast<float>(n[0]));
        } else if (c == "set-string") {
            store.SetString(w[0], w[1]);
        } else if (c == "delete") {
            store.DeleteKey(w[0]);
        } else if (c == "load") {
            if (auto e = driver.Load(w[0])) return fail(*e);
        } else if (c == "frames") {
            driver.Frames(static_cast<int>(n[0]));
        } else if (c == "seconds") {
            // This is game time, run as fast as the frames go, whereas the wait commands below
            // measure the wall clock.
            driver.Seconds(n[0]);
        } else if (c == "tap") {
            if (auto e = driver.Tap(w[0])) return fail("tap " + w[0] + ": " + *e);
        } else if (c == "drag") {
            driver.Drag(point(0), point(2), n[4]);
        } else if (c == "pinch") {
            driver.Pinch(point(0), static_cast<float>(n[2]), static_cast<float>(n[3]), n[4]);
        } else if (c == "print-int") {
            out << w[0] << " = " << store.GetInt(w[0]) << "\n";
        } else if (c == "print-float") {
            out << w[0] << " = " << Driver::FormatFloat(store.GetFloat(w[0])) << "\n";
        } else if (c == "print-string") {
            out << w[0] << " = " << store.GetString(w[0]) << "\n";
        } else if (c == "expect-int") {
            const int32_t got = store.GetInt(w[0]);
            if (got != static_cast<int32_t>(n[0]))
                return fail(w[0] + " is " + std::to_string(got) + ", expected " +
                            std::to_string(static_cast<int32_t>(n[0])));
        } else if (c == "expect-float") {
            const float got = store.GetFloat(w[0]);
            // Compares exactly, but only after narrowing: 0.1 as a double differs from 0.1f, so
            // without the cast a stored 0.1f would not match.
            if (got != static_cast<float>(n[0]))
                return fail(w[0] + " is " + Driver::FormatFloat(got) + ", expected " +
                            Driver::FormatFloat(static_cast<float>(n[0])));
        } else if (c == "expect-string") {
            const std::string got = store.GetString(w[0]);
            if (got != w[1]) return fail(w[0] + " is \"" + got + "\", expected \"" + w[1] + "\"");
        } else if (c == "print-active" || c == "expect-active") {
            bool on;
            // An absent object is an error here, even if the script expects 0; wait-active treats
            // it as hidden instead.
            if (auto e = driver.Active(w[0], on)) return fail(*e);
            if (c == "print-active") {
                out << w[0] << " active = " << (on ? 1 : 0) << "\n";
            } else if (on != (w[1] == "1")) {
                return fail(w[0] + " is " + (on ? "shown" : "hidden") + ", expected " +
                            (on ? "hidden" : "shown"));
            }
        } else if (c == "print-text") {
            std::string t;
            if (auto e = driver.Text(w[0], t)) return fail(*e);
            out << w[0] << " text = " << t << "\n";
        } else if (c == "print-position") {
            Vec3 p;
            if (auto e = driver.Position(w[0], p)) return fail(*e);
            out << w[0] << " position = " << Driver::FormatFloat(p.x) << " "
                << Driver::FormatFloat(p.y) << " " << Driver::FormatFloat(p.z) << "\n";
        } else if (c == "print-field" || c == "expect-field") {
            std::string v;
            if (auto e = driver.Field(w[0], w[1], w[2], v)) return fail(*e);
            if (c == "print-field") {
                out << w[0] << " " << w[1] << "." << w[2] << " = " << v << "\n";
            } else if (!SameValue(v, w[3])) {
                return fail(w[1] + "." + w[2] + " of " + w[0] + " is " + v + ", expected " + w[3]);
            }
        } else if (c == "enable") {
            if (auto e = driver.Enable(w[0], w[1], w[2] == "1")) return fail(*e);
        } else if (c == "wait-active") {
            // Frames until the object is shown (or hidden); an absent one counts as hidden.
            auto shown = [&] {
                bool on = false;
                // Active returns an error for an ambiguous name as well as an absent one; both
                // count as not shown, and the wait goes on.
                return !driver.Active(w[0], on) && on;
            };
            FramesUntil(driver, [&] { return shown() == (w[1] == "1"); }, n[0]);
            // Tested once more because FramesUntil does not tell whether the condition was met or
            // the time ran out.
            if (shown() != (w[1] == "1"))
                return fail(w[0] + " is " + (shown() ? "shown" : "hidden") + ", expected " +
                            (w[1] == "1" ? "shown" : "hidden") + " within " + NumberText(n[0]) + " s");
        } else if (c == "wait-int" || c == "wait-field") {
            // Frames until the value holds (another process may be the one to change it).
            const bool field = c == "wait-field";
            // wait-int has its value and the seconds in numbers, wait-field only the seconds, with
            // its value in words; the last number is the limit for both.
            const double limit = n.back();
            auto now = [&] {
                if (!field) return std::to_string(store.GetInt(w[0]));
                std::string v;
                // An error does not end the wait, as the object may appear in a later frame; this
                // text stands in for the value until then and in the final message.
                if (driver.Field(w[0], w[1], w[2], v)) return std::string("(absent)");
                return v;
            };
            auto holds = [&] {
                return field ? SameValue(now(), w[3]) : store.GetInt(w[0]) == static_cast<int32_t>(n[0]);
            };
            FramesUntil(driver, holds, limit);
            if (!holds()) {
                const std::string what = field ? w[1] + "." + w[2] + " of " + w[0] : w[0];
                const std::string want = field ? w[3] : std::to_string(static_cast<int32_t>(n[0]));
                return fail(what + " is " + now() + ", expected " + want + " within " +
                            NumberText(limit) + " s");
            }
        } else if (c == "screenshot") {
            if (!hooks.screenshot) return fail("screenshot: this build draws nothing (no SDL)");
            std::string why;
            if (!hooks.screenshot(w[0], why)) return fail("screenshot " + w[0] + ": " + why);
            out << "screenshot " << w[0] << "\n";
        } else if (c == "log") {
            // Taking the lines moves the log's read mark, so a second log command prints only what
            // came since the first.
            for (auto& l : driver.device().log().TakeNew()) out << "log: " << l << "\n";
        }
    }
    return {};
}

}  // namespace gr
