/*
 * Searches for the first folder that has a `tracks` folder in it. A given folder is the sole
 * choice: if it fails, the search ends with an error instead of falling back.
 */
#include "app/assets_dir.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace gr {
namespace {

namespace fs = std::filesystem;

bool HoldsTracks(const fs::path& dir) {
    std::error_code ec;
    // With `ec` passed, a failed lookup gives false instead of throwing.
    return fs::is_directory(dir / "tracks", ec);
}

}  // namespace

std::string FindAssetsDir(const std::string& given, std::string& error) {
    if (!given.empty()) {
        if (HoldsTracks(given)) return given;
        error = "no tracks folder in " + given;
        return {};
    }
    std::vector<fs::path> candidates;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // /opt/g/bin/gridrally gives /opt/g/share/gridrally: one parent_path() drops the program's
    // name, the next drops bin.
    if (!ec) candidates.push_back(exe.parent_path().parent_path() / "share" / "gridrally");
    candidates.emplace_back(GR_ASSETS_DIR);
    for (const fs::path& dir : candidates) {
        if (HoldsTracks(dir)) return dir.string();
    }
    error = "no game data found (looked in";
    for (const fs::path& dir : candidates) error += " " + dir.string();
    error += "); give its folder with --assets DIR";
    return {};
}

}  // namespace gr
