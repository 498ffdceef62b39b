#pragma once
// The computer cars' lines: a breadth-first search over (position, velocity, guard flag) on the
// grid with the game's move rule and its track triggers. A move is legal when its move-segment
// box overlaps no border, and it is not a finish-line crossing refused by the guard rule; the
// race ends with a move whose box overlaps the finish line and not the guard line while the
// guard flag is clear.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "track/track_file.hpp"

namespace gr::trackgen {

struct SearchResult {
    std::vector<Vec2> path;  // start point first, the point past the finish line last
    int64_t states = 0;      // states expanded
    int Moves() const { return path.empty() ? -1 : static_cast<int>(path.size()) - 1; }
};

// What the triggers make of one move for a car whose guard flag is `guard`.
enum class MoveOutcome { kOut, kOn, kFinish };
MoveOutcome JudgeMove(const TrackData& t, const MoveContacts& c, Vec2 to, bool guard,
                      bool& guard_after);

class TrackSearch {
  public:
    explicit TrackSearch(const TrackData& track);
    // The shortest race from `start` (at rest) with speeds at most `max_speed` grid steps per
    // move on each axis and a squared speed vx^2 + vy^2 of at most `max_speed_sq` (0: no cap
    // beyond what the track allows). Empty path: no race exists.
    SearchResult Shortest(Vec2 start, int max_speed = 0, int max_speed_sq = 0);
    int SpeedLimit() const { return vmax_; }
    // A race of exactly `moves` moves under the same speed caps, or an empty path. It walks
    // layer by layer, keeping only states from which the finish can still be reached in time.
    SearchResult Exact(Vec2 start, int moves, int max_speed_sq);

  private:
    // The fewest moves from each state to a finish (general move rule, squared speed cap).
    const std::vector<int16_t>& MovesToFinish(int max_speed_sq);
    const MoveContacts& Contacts(int from_cell, int vx, int vy);
    size_t StateIndex(int cell, int vx, int vy, int g) const {
        return ((static_cast<size_t>(cell) * nv_ + (vx + vmax_)) * nv_ + (vy + vmax_)) * 2 + g;
    }
    bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    const TrackData& t_;
    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;  // grid of whole-number points over the track
    int vmax_ = 0, nv_ = 0;
    std::vector<char> on_surface_;
    // Border edges bucketed by cell, for quick overlap tests.
    struct Edge {
        ColliderShape shape;
        Aabb box;
    };
    std::vector<Edge> edges_;
    int cell_ = 2, cw_ = 0, ch_ = 0;
    std::vector<std::vector<int>> buckets_;
    std::vector<uint32_t> stamp_;
    uint32_t stamp_now_ = 0;
    // Contacts per (from point, velocity), computed once.
    std::vector<MoveContacts> contacts_;
    std::vector<char> known_;
    int to_finish_cap_ = -1;
    std::vector<int16_t> to_finish_;
};

}  // namespace gr::trackgen
