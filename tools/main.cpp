// trackgen: builds assets/tracks/Track{g}.json from tools/designs/Track{g}.json.
//
//   trackgen                 rebuild every track file
//   trackgen --check         rebuild in memory and fail if a committed file differs
//   trackgen --only 4        only Track4
//   trackgen --preview DIR   also write DIR/Track{g}.png pictures
//   trackgen --designs DIR --out DIR   other folders than the repository's
//   trackgen --draft         only pictures, even of designs whose borders cross
//   trackgen --verbose       also list the speed caps tried for the computer cars

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "generate.hpp"
#include "preview_png.hpp"

namespace fs = std::filesystem;

namespace {

// A missing file reads as empty text, so --check counts it as differing instead of stopping.
// Binary mode keeps the bytes as they are, since the comparison with the generated text is exact.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: trackgen [--check] [--only N] [--preview DIR] [--designs DIR] [--out DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path designs = fs::path(GR_ASSETS_DIR) / ".." / "tools" / "designs";
    fs::path out = fs::path(GR_ASSETS_DIR) / "tracks";
    fs::path preview;
    bool check = false, verbose = false, draft = false;
    int only = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value, so the loop does not read it as an option. With `--only` as the
        // last argument it throws, and the catch below shows the usage text.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--draft") {
                draft = true;
            } else if (a == "--verbose") {
                verbose = true;
            } else if (a == "--check") {
                check = true;
            } else if (a == "--only") {
                only = std::stoi(next());
            } else if (a == "--preview") {
                preview = next();
            } else if (a == "--designs") {
                designs = next();
            } else if (a == "--out") {
                out = next();
            } else {
                return Usage();
            }
        } catch (const std::exception&) {
            return Usage();
        }
    }
    std::vector<fs::path> files;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields no entries instead of throwing; the
    // test after the loop then reports it.
    for (const auto& e : fs::directory_iterator(designs, ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    if (ec || files.empty()) {
        std::fprintf(stderr, "trackgen: no designs in %s\n", designs.string().c_str());
        return 1;
    }
    // Directory order is unspecified, so sorting keeps the output order repeatable. It goes by
    // text: Track10.json comes before Track2.json.
    std::sort(files.begin(), files.end());
    int failures = 0, checked = 0;
    for (const auto& f : files) {
        // The try sits inside the loop, so one bad design adds a failure and the others are still
        // built.
        try {
            gr::trackgen::Design d = gr::trackgen::LoadDesign(f.string());
            // The level is known only once the design is loaded, so with --only 4 a design of
            // another level that fails to load still counts as a failure.
            if (only && d.level != only) continue;
            // A draft stops after the geometry: no search runs, and no track file is compared or
            // written, even with --check. The flag must be set before BuildTrack, which gets the
            // design.
            if (draft) {
                d.draft = true;
                fs::create_directories(preview.empty() ? fs::path(".") : preview);
                gr::trackgen::WritePreviewPng(gr::trackgen::BuildTrack(d), {},
                                              ((preview.empty() ? fs::path(".") : preview) /
                                               ("Track" + std::to_string(d.level) + ".png"))
                                                  .string());
                continue;
            }
            std::string log;
            const gr::trackgen::Generated g = gr::trackgen::Generate(d, verbose ? &log : nullptr);
            if (verbose) std::printf("Track%d:%s\n", d.level, log.c_str());
            const fs::path target = out / ("Track" + std::to_string(d.level) + ".json");
            const auto& c = g.track.computer_paths;
            // A path holds its start too, so moves are points minus one: 31 points are 30 moves.
            // No path is empty here, because Generate throws when a car has no race.
            std::printf(
                "Track%d: best %d moves (car 1), computer cars %zu %zu %zu moves, %lld states\n",
                d.level, g.best_moves[0], c[0].size() - 1, c[1].size() - 1, c[2].size() - 1,
                static_cast<long long>(g.states));
            // Counts only designs that got through Generate; one that throws adds to failures
            // alone.
            ++checked;
            if (check) {
                if (ReadFile(target) != g.text) {
                    std::fprintf(stderr, "trackgen: %s differs from its design; run trackgen\n",
                                 target.string().c_str());
                    ++failures;
                }
            } else {
                fs::create_directories(out);
                std::ofstream o(target, std::ios::binary);
                o << g.text;
                if (!o) throw std::runtime_error("cannot write " + target.string());
            }
            // Pictures are written under --check too; only the track files are left alone.
            if (!preview.empty()) {
                fs::create_directories(preview);
                gr::trackgen::WritePreviewPng(
                    g.track, {}, (preview / ("Track" + std::to_string(d.level) + ".png")).string());
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "trackgen: %s\n", e.what());
            ++failures;
        }
    }
    if (check) std::printf("trackgen --check: %d tracks, %d differ or fail\n", checked, failures);
    return failures ? 1 : 0;
}
