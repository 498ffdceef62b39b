/*
 * Turns one design into a finished track and its file text. The shortest race is searched from
 * each of the five starts; cars 3 to 5 then get a line of their own, stored in the track before it
 * is written as JSON. The text is returned only after it loads and writes back to the same bytes.
 */
#include "generate.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gr::trackgen {
namespace {

// A cap that is no sum of two squares matches no whole-number speed, so searching it would repeat
// the cap below: 3 allows just what 2 does.
bool IsSumOfTwoSquares(int n) {
    for (int a = 0; a * a <= n; ++a) {
        const int b = static_cast<int>(std::sqrt(n - a * a));
        for (int c = std::max(0, b - 1); c <= b + 1; ++c) {
            if (a * a + c * c == n) return true;
        }
    }
    return false;
}

}  // namespace

Generated Generate(const Design& d, std::string* log) {
    Generated g;
    g.track = BuildTrack(d);
    TrackData& t = g.track;
    TrackSearch search(t);
    for (size_t car = 0; car < 5; ++car) {
        const SearchResult best = search.Shortest(t.starts[car]);
        g.states += best.states;
        if (best.path.empty()) {
            throw std::runtime_error(d.file + ": car " + std::to_string(car + 1) +
                                     " has no way to the finish");
        }
        g.best_moves[car] = best.Moves();
        if (car < 2) continue;
        // Slower cars drive with a lower top speed: the lowest squared-speed cap whose shortest
        // race fits the wanted number of moves, then exactly that many moves under it.
        const int want = best.Moves() + d.paces[car - 2];
        SearchResult chosen = best;
        const int top = 2 * search.SpeedLimit() * search.SpeedLimit();
        // With a pace of 0 the loop is skipped and the shortest race stays chosen. The highest cap
        // is the squared speed with both components at the limit.
        for (int cap = 1; cap <= top && want > best.Moves(); ++cap) {
            if (!IsSumOfTwoSquares(cap)) continue;
            const SearchResult r = search.Shortest(t.starts[car], 0, cap);
            g.states += r.states;
            if (r.path.empty() || r.Moves() > want) continue;
            if (log) *log += " car" + std::to_string(car + 1) + " cap" + std::to_string(cap);
            if (r.Moves() == want) {
                chosen = r;
                break;
            }
            // The race under this cap is too short, so one of exactly the wanted length is sought;
            // if there is none, the next cap is tried.
            SearchResult e = search.Exact(t.starts[car], want, cap);
            g.states += e.states;
            if (!e.path.empty()) {
                chosen = e;
                break;
            }
        }
        t.computer_paths[car - 2] = chosen.path;
    }
    g.text = WriteTrackJson(t);
    // The file must read back as it was written.
    const TrackResult back = LoadTrackJson(g.text, "Track" + std::to_string(t.level) + ".json");
    if (const auto* e = std::get_if<TrackError>(&back)) throw std::runtime_error(e->message);
    if (WriteTrackJson(std::get<TrackData>(back)) != g.text) {
        throw std::runtime_error(d.file + ": the track file does not read back as written");
    }
    return g;
}

}  // namespace gr::trackgen
