#pragma once
// Command-line options of the gridrally program.

#include <cstdint>
#include <string>

namespace gr {

struct AppOptions {
    bool help = false, version = false, headless = false, verbose = false;
    std::string script, scene, store_path, screenshot;
    std::string assets;  // the data folder; resolved by main before anything runs
    bool store_given = false;
    int frames = 0;
    uint64_t seed = 1;
};

inline constexpr const char* kUsage =
    "usage: gridrally [options]\n"
    "  (no options)            open the game's window\n"
    "  --headless --script F   play the automation script F without a window\n"
    "  --script F              play the automation script F in the window\n"
    "  --scene NAME            start in scene NAME\n"
    "  --store FILE            keep progress in FILE (headless: in memory by default)\n"
    "  --assets DIR            read the game's data (DIR/tracks) from DIR\n"
    "  --seed N                seed of the random source\n"
    "  --screenshot F --frames N  render N frames and write the last one to the PNG file F\n"
    "  --verbose               print the debug log to stderr\n"
    "  --version, --help\n";

bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);
// The window front end; returns the exit status.
int RunWindow(const AppOptions& options);

}  // namespace gr
