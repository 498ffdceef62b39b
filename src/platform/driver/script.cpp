#include "platform/driver/script.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace gr {
namespace {

std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

// Splits off the first `n` words; the rest of the line (trimmed) is the last element.
std::vector<std::string> Words(const std::string& line, size_t n) {
    std::vector<std::string> out;
    size_t i = 0;
    while (out.size() < n) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) return out;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    std::string rest = Trim(std::string_view(line).substr(std::min(i, line.size())));
    if (!rest.empty()) out.push_back(rest);
    return out;
}

bool ParseInt(const std::string& s, int32_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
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
        if (std::fabs(x - y) > 1e-4 * std::max(1.0, std::fabs(y))) return false;
        ++count;
    }
    std::string rest;
    return count > 0 && b.eof() && !(a >> rest);
}

}  // namespace

ScriptResult RunScript(Driver& driver, std::istream& script, std::ostream& out,
                       const ScriptHooks& hooks) {
    ScriptResult result;
    std::string raw;
    int number = 0;
    ValueStore& store = driver.device().store();
    auto fail = [&](std::string why) {
        result.ok = false;
        result.line = number;
        result.error = std::move(why);
        return result;
    };
    while (std::getline(script, raw)) {
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> head = Words(line, 1);
        const std::string& cmd = head[0];
        auto args = [&](size_t words) { return Words(line, words + 1); };
        auto need = [&](const std::vector<std::string>& a, size_t count) {
            return a.size() == count + 1;
        };
        // A NAME-OR-PATH that ends the line is the whole rest of it, so that object names with
        // spaces ("Main Camera") can be given.
        auto name_arg = [&]() { return Words(line, 1); };

        if (cmd == "set-int" || cmd == "set-float" || cmd == "set-string") {
            auto a = args(2);
            if (cmd == "set-string") {
                a = args(1);
                if (a.size() < 2) return fail("usage: set-string KEY TEXT");
                store.SetString(a[1], a.size() > 2 ? a[2] : "");
                continue;
            }
            if (!need(a, 2)) return fail("usage: " + cmd + " KEY VALUE");
            if (cmd == "set-int") {
                int32_t v;
                if (!ParseInt(a[2], v)) return fail("not a 32-bit integer: " + a[2]);
                store.SetInt(a[1], v);
            } else {
                double v;
                if (!ParseDouble(a[2], v)) return fail("not a number: " + a[2]);
                store.SetFloat(a[1], static_cast<float>(v));
            }
        } else if (cmd == "delete") {
            auto a = args(1);
            if (!need(a, 1)) return fail("usage: delete KEY");
            store.DeleteKey(a[1]);
        } else if (cmd == "load") {
            auto a = args(1);
            if (!need(a, 1)) return fail("usage: load SCENE");
            if (auto e = driver.Load(a[1])) return fail(*e);
        } else if (cmd == "frames") {
            auto a = args(1);
            int32_t n;
            if (!need(a, 1) || !ParseInt(a[1], n) || n < 0) return fail("usage: frames N (N >= 0)");
            driver.Frames(n);
        } else if (cmd == "seconds") {
            auto a = args(1);
            double s;
            if (!need(a, 1) || !ParseDouble(a[1], s) || s < 0)
                return fail("usage: seconds S (S >= 0)");
            driver.Seconds(s);
        } else if (cmd == "tap") {
            auto a = name_arg();
            if (!need(a, 1)) return fail("usage: tap NAME-OR-PATH");
            if (auto e = driver.Tap(a[1])) return fail("tap " + a[1] + ": " + *e);
        } else if (cmd == "drag") {
            auto a = args(5);
            double v[5];
            if (!need(a, 5)) return fail("usage: drag X1 Y1 X2 Y2 SECONDS");
            for (int i = 0; i < 5; ++i)
                if (!ParseDouble(a[static_cast<size_t>(i) + 1], v[i]))
                    return fail("not a number: " + a[static_cast<size_t>(i) + 1]);
            if (v[4] < 0) return fail("drag: SECONDS must be >= 0");
            driver.Drag({static_cast<float>(v[0]), static_cast<float>(v[1])},
                        {static_cast<float>(v[2]), static_cast<float>(v[3])}, v[4]);
        } else if (cmd == "pinch") {
            auto a = args(5);
            double v[5];
            if (!need(a, 5)) return fail("usage: pinch CX CY FROM TO SECONDS");
            for (int i = 0; i < 5; ++i)
                if (!ParseDouble(a[static_cast<size_t>(i) + 1], v[i]))
                    return fail("not a number: " + a[static_cast<size_t>(i) + 1]);
            if (v[2] <= 0 || v[3] <= 0 || v[4] < 0)
                return fail("pinch: distances must be > 0 and SECONDS >= 0");
            driver.Pinch({static_cast<float>(v[0]), static_cast<float>(v[1])},
                         static_cast<float>(v[2]), static_cast<float>(v[3]), v[4]);
        } else if (cmd == "print-int" || cmd == "print-float" || cmd == "print-string") {
            auto a = args(1);
            if (!need(a, 1)) return fail("usage: " + cmd + " KEY");
            if (cmd == "print-int")
                out << a[1] << " = " << store.GetInt(a[1]) << "\n";
            else if (cmd == "print-float")
                out << a[1] << " = " << Driver::FormatFloat(store.GetFloat(a[1])) << "\n";
            else
                out << a[1] << " = " << store.GetString(a[1]) << "\n";
        } else if (cmd == "expect-int" || cmd == "expect-float") {
            auto a = args(2);
            if (!need(a, 2)) return fail("usage: " + cmd + " KEY VALUE");
            if (cmd == "expect-int") {
                int32_t v;
                if (!ParseInt(a[2], v)) return fail("not a 32-bit integer: " + a[2]);
                const int32_t got = store.GetInt(a[1]);
                if (got != v)
                    return fail(a[1] + " is " + std::to_string(got) + ", expected " + a[2]);
            } else {
                double v;
                if (!ParseDouble(a[2], v)) return fail("not a number: " + a[2]);
                const float got = store.GetFloat(a[1]);
                if (got != static_cast<float>(v))
                    return fail(a[1] + " is " + Driver::FormatFloat(got) + ", expected " + a[2]);
            }
        } else if (cmd == "expect-string") {
            auto a = args(1);
            if (a.size() < 2) return fail("usage: expect-string KEY TEXT");
            const std::string want = a.size() > 2 ? a[2] : "";
            const std::string got = store.GetString(a[1]);
            if (got != want) return fail(a[1] + " is \"" + got + "\", expected \"" + want + "\"");
        } else if (cmd == "print-active" || cmd == "expect-active") {
            auto a = name_arg();
            if (cmd == "expect-active" && a.size() == 2) {
                // The last word is the expected state, the rest the name.
                const size_t cut = a[1].find_last_of(" \t");
                if (cut == std::string::npos) {
                    a.resize(1);
                } else {
                    const std::string name = Trim(std::string_view(a[1]).substr(0, cut));
                    const std::string state = a[1].substr(cut + 1);
                    a = {cmd, name, state};
                }
            }
            if (!need(a, cmd == "print-active" ? 1 : 2))
                return fail("usage: " + cmd + " NAME-OR-PATH" +
                            (cmd == "expect-active" ? " 0|1" : ""));
            bool on;
            if (auto e = driver.Active(a[1], on)) return fail(*e);
            if (cmd == "print-active") {
                out << a[1] << " active = " << (on ? 1 : 0) << "\n";
            } else {
                if (a[2] != "0" && a[2] != "1") return fail("expect-active takes 0 or 1");
                if (on != (a[2] == "1"))
                    return fail(a[1] + " is " + (on ? "shown" : "hidden") + ", expected " +
                                (on ? "hidden" : "shown"));
            }
        } else if (cmd == "print-text") {
            auto a = name_arg();
            if (!need(a, 1)) return fail("usage: print-text NAME-OR-PATH");
            std::string t;
            if (auto e = driver.Text(a[1], t)) return fail(*e);
            out << a[1] << " text = " << t << "\n";
        } else if (cmd == "print-position") {
            auto a = name_arg();
            if (!need(a, 1)) return fail("usage: print-position NAME-OR-PATH");
            Vec3 p;
            if (auto e = driver.Position(a[1], p)) return fail(*e);
            out << a[1] << " position = " << Driver::FormatFloat(p.x) << " "
                << Driver::FormatFloat(p.y) << " " << Driver::FormatFloat(p.z) << "\n";
        } else if (cmd == "print-field" || cmd == "expect-field") {
            const bool expect = cmd == "expect-field";
            auto a = args(expect ? 3 : 3);
            if (a.size() != (expect ? 5u : 4u))
                return fail("usage: " + cmd + " NAME-OR-PATH COMPONENT FIELD" +
                            (expect ? " VALUE" : ""));
            std::string v;
            if (auto e = driver.Field(a[1], a[2], a[3], v)) return fail(*e);
            if (!expect) {
                out << a[1] << " " << a[2] << "." << a[3] << " = " << v << "\n";
            } else if (!SameValue(v, a[4])) {
                return fail(a[2] + "." + a[3] + " of " + a[1] + " is " + v + ", expected " + a[4]);
            }
        } else if (cmd == "screenshot") {
            auto a = args(1);
            if (!need(a, 1)) return fail("usage: screenshot FILE");
            if (!hooks.screenshot) return fail("screenshot: this build draws nothing (no SDL)");
            std::string why;
            if (!hooks.screenshot(a[1], why)) return fail("screenshot " + a[1] + ": " + why);
            out << "screenshot " << a[1] << "\n";
        } else if (cmd == "log") {
            if (line != "log") return fail("usage: log");
            for (auto& l : driver.device().log().TakeNew()) out << "log: " << l << "\n";
        } else {
            return fail("unknown command: " + cmd);
        }
    }
    return result;
}

}  // namespace gr
