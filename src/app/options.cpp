/*
 * Reads the arguments from left to right into the options and stops at the first bad one with a
 * message in `error`. Options read before that point stay set, and a repeated option overwrites
 * its earlier value.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstring>

namespace gr {

bool ParseAppOptions(int argc, char** argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advancing `i` here keeps the loop from reading the value as an option. Whatever comes
        // next is taken, even text that starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--store") {
            if (!value(o.store_path)) return false;
            o.store_given = true;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--frames" || a == "--seed") {
            if (!value(v)) return false;
            uint64_t n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            // The end pointer test refuses trailing text: "12x" parses as 12 but stops at the x.
            // An empty value or "-1" fails through r.ec.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() ||
                (a == "--frames" && (n < 1 || n > 100000))) {
                error = a + " needs a whole number" + (a == "--frames" ? " from 1 to 100000" : "");
                return false;
            }
            if (a == "--frames")
                o.frames = static_cast<int>(n);
            else
                o.seed = n;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Done after the loop so that the order of the options does not matter; 0 can only mean that
    // --frames was not given.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
    return true;
}

}  // namespace gr
