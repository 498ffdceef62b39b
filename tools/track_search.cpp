/*
 * Searches for driving lines on a track's whole-number grid, where a state is a cell, the velocity
 * of the last move and the guard flag. The constructor lays out the grid, the top speed and a
 * bucket index of the border edges. Contacts tests a move against borders and lines once and
 * caches the result, and JudgeMove turns that into an outcome. Shortest runs a breadth-first
 * search forward from the start, while Exact builds paths of a given length and prunes them with
 * the table that MovesToFinish fills backwards. The searches write to shared member tables, so
 * calls on one object must not overlap.
 */
#include "track_search.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>

namespace gr::trackgen {
namespace {

float Dist(Vec2 a, Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Decides a move from its contacts and the guard flag held before it. guard_after is written
// before the first return, so callers may pass an uninitialised variable. A move that touches
// neither line hands the flag on unchanged.
MoveOutcome JudgeMove(const TrackData& t, const MoveContacts& c, Vec2 to, bool guard,
                      bool& guard_after) {
    guard_after = guard;
    if (c.out) return MoveOutcome::kOut;
    // Both lines in one move: the guard flag is set before the finish decision, so it is out.
    if (c.finish && c.guard) return MoveOutcome::kOut;
    // With the flag set, touching the finish line is out; only a clear flag lets the move finish.
    // That stops a car from backing over the guard line and then counting a short hop over the
    // finish line as a lap.
    if (c.finish) return guard ? MoveOutcome::kOut : MoveOutcome::kFinish;
    if (c.guard) {
        // The guard contact keeps the flag unless the move ends clearly nearer the guard line.
        const float df = Dist(to, t.finish_line.reference);
        const float dg = Dist(to, t.guard_line.reference);
        // With the references BuildTrack sets, x0 - 0.5 and x0 + 1.5 at the same height, a move
        // ending level with them at x0 + 1 has dg 0.5 and df 1.5, which clears the flag. One
        // ending at x0 has dg 1.5 and df 0.5, which sets it. A near tie also sets it, because of
        // the small margin.
        guard_after = !(dg + 0.00025f < df);
    }
    return MoveOutcome::kOn;
}

TrackSearch::TrackSearch(const TrackData& track) : t_(track) {
    Aabb bb = Bounds(t_.borders[0]);
    for (const auto& b : t_.borders) {
        const Aabb a = Bounds(b);
        bb.min = {std::min(bb.min.x, a.min.x), std::min(bb.min.y, a.min.y)};
        bb.max = {std::max(bb.max.x, a.max.x), std::max(bb.max.y, a.max.y)};
    }
    // The grid covers the bounds rounded outwards, both ends included, hence the + 1 below. Bounds
    // from -2.5 to 7.2 give x0_ = -3 and w_ = 12, for columns -3 to 8.
    x0_ = static_cast<int>(std::floor(bb.min.x));
    y0_ = static_cast<int>(std::floor(bb.min.y));
    w_ = static_cast<int>(std::ceil(bb.max.x)) - x0_ + 1;
    h_ = static_cast<int>(std::ceil(bb.max.y)) - y0_ + 1;
    // No car can go faster than it can brake within the track: v (v + 1) / 2 <= extent.
    const int extent = std::max(w_, h_);
    while ((vmax_ + 1) * (vmax_ + 2) / 2 <= extent) ++vmax_;
    // Each velocity component runs from -vmax_ to vmax_, and adding vmax_ makes it an index from
    // 0. An extent of 30 gives vmax_ = 7, since 7 * 8 / 2 = 28 fits and 8 * 9 / 2 = 36 does not,
    // and so nv_ = 15.
    nv_ = 2 * vmax_ + 1;

    on_surface_.assign(static_cast<size_t>(w_) * h_, 0);
    for (int x = 0; x < w_; ++x) {
        for (int y = 0; y < h_; ++y) {
            // A cell's number is x * h_ + y, counted from the grid's corner. The searches undo it
            // with / h_ and % h_, so this layout must stay the same throughout.
            on_surface_[static_cast<size_t>(x) * h_ + y] =
                OnSurface(t_, {static_cast<float>(x + x0_), static_cast<float>(y + y0_)});
        }
    }

    cw_ = (w_ + cell_ - 1) / cell_ + 1;
    ch_ = (h_ + cell_ - 1) / cell_ + 1;
    buckets_.assign(static_cast<size_t>(cw_) * ch_, {});
    // Moves have thickness, so edges and moves are both widened by it before their buckets are
    // chosen. Otherwise a move running just beside a bucket's limit could miss a border it
    // touches.
    const float pad = t_.segment_thickness;
    for (const auto& b : t_.borders) {
        const size_t n = b.points.size();
        // A closed chain has one more edge than an open one, from the last point back to the
        // first.
        const size_t count = b.closed ? n : n - 1;
        for (size_t i = 0; i < count; ++i) {
            Edge e;
            e.shape.kind = ColliderShape::Kind::Segment;
            e.shape.points = {b.points[i], b.points[(i + 1) % n]};
            e.box = Bounds(e.shape);
            const int id = static_cast<int>(edges_.size());
            edges_.push_back(e);
            const int cx0 = std::clamp(
                static_cast<int>(std::floor((e.box.min.x - pad - x0_) / cell_)), 0, cw_ - 1);
            const int cx1 = std::clamp(
                static_cast<int>(std::floor((e.box.max.x + pad - x0_) / cell_)), 0, cw_ - 1);
            const int cy0 = std::clamp(
                static_cast<int>(std::floor((e.box.min.y - pad - y0_) / cell_)), 0, ch_ - 1);
            const int cy1 = std::clamp(
                static_cast<int>(std::floor((e.box.max.y + pad - y0_) / cell_)), 0, ch_ - 1);
            // An edge is listed in every bucket its widened box covers, so one query can meet the
            // same id several times; the stamps in Contacts filter the repeats.
            for (int cx = cx0; cx <= cx1; ++cx) {
                for (int cy = cy0; cy <= cy1; ++cy)
                    buckets_[static_cast<size_t>(cx) * ch_ + cy].push_back(id);
            }
        }
    }
    stamp_.assign(edges_.size(), 0);
    // One entry per cell and velocity: a 30 by 20 grid with nv_ = 15 needs 600 * 225 = 135,000.
    // The guard flag is left out because contacts depend on the geometry alone; the search tables
    // include it and are twice as long.
    const size_t pairs = static_cast<size_t>(w_) * h_ * nv_ * nv_;
    contacts_.assign(pairs, {});
    known_.assign(pairs, 0);
}

// Here (vx, vy) is the velocity of the move itself, so the target is the cell plus that velocity.
// The key has no range check: the cell must lie in the grid and both components within vmax_,
// which the callers ensure first. The result refers to the cache entry, which later calls leave in
// place.
const MoveContacts& TrackSearch::Contacts(int from_cell, int vx, int vy) {
    const size_t key = (static_cast<size_t>(from_cell) * nv_ + (vx + vmax_)) * nv_ + (vy + vmax_);
    if (known_[key]) return contacts_[key];
    known_[key] = 1;
    MoveContacts& m = contacts_[key];
    const int fx = from_cell / h_, fy = from_cell % h_;
    const Vec2 from{static_cast<float>(fx + x0_), static_cast<float>(fy + y0_)};
    const Vec2 to{from.x + vx, from.y + vy};
    const OrientedBox box = MoveSegmentBox(from, to, t_.segment_thickness);
    const float pad = t_.segment_thickness;
    const float lx = std::min(from.x, to.x) - pad, hx = std::max(from.x, to.x) + pad;
    const float ly = std::min(from.y, to.y) - pad, hy = std::max(from.y, to.y) + pad;
    const int cx0 = std::clamp(static_cast<int>(std::floor((lx - x0_) / cell_)), 0, cw_ - 1);
    const int cx1 = std::clamp(static_cast<int>(std::floor((hx - x0_) / cell_)), 0, cw_ - 1);
    const int cy0 = std::clamp(static_cast<int>(std::floor((ly - y0_) / cell_)), 0, ch_ - 1);
    const int cy1 = std::clamp(static_cast<int>(std::floor((hy - y0_) / cell_)), 0, ch_ - 1);
    // A new stamp number makes all edges count as unvisited without clearing the array for each
    // query.
    ++stamp_now_;
    for (int cx = cx0; cx <= cx1 && !m.out; ++cx) {
        for (int cy = cy0; cy <= cy1 && !m.out; ++cy) {
            for (int id : buckets_[static_cast<size_t>(cx) * ch_ + cy]) {
                if (stamp_[id] == stamp_now_) continue;
                stamp_[id] = stamp_now_;
                const Aabb& e = edges_[id].box;
                // The cheap box test spares most distant edges the exact overlap test. One hit is
                // enough, so the loops stop as soon as the move is out.
                if (e.max.x < lx || e.min.x > hx || e.max.y < ly || e.min.y > hy) continue;
                if (Overlaps(box, edges_[id].shape)) {
                    m.out = true;
                    break;
                }
            }
        }
    }
    m.finish = Overlaps(box, t_.finish_line.shape);
    m.guard = Overlaps(box, t_.guard_line.shape);
    return m;
}

// Finds a line with the fewest moves. max_speed limits each velocity component and max_speed_sq
// the squared length; zero or less means no limit beyond vmax_. The path stays empty when the
// start is off the grid or no finish can be reached.
SearchResult TrackSearch::Shortest(Vec2 start, int max_speed, int max_speed_sq) {
    SearchResult r;
    const int cap = max_speed > 0 ? std::min(max_speed, vmax_) : vmax_;
    const int cap2 = max_speed_sq > 0 ? max_speed_sq : 2 * vmax_ * vmax_;
    // The cast cuts fractions towards zero, so the start should have whole coordinates.
    const int sx = static_cast<int>(start.x) - x0_, sy = static_cast<int>(start.y) - y0_;
    if (!InGrid(sx, sy)) return r;
    // State: ((cell * nv + vx) * nv + vy) * 2 + guard.
    auto index = [&](int cell, int vx, int vy, int g) {
        // With nv_ = 15 and vmax_ = 7, cell 10, velocity (1, -1) and a set flag give ((10 * 15 +
        // 8) * 15 + 6) * 2 + 1 = 4753. decode takes the parts off again in reverse order.
        return ((static_cast<size_t>(cell) * nv_ + (vx + vmax_)) * nv_ + (vy + vmax_)) * 2 + g;
    };
    const size_t count = static_cast<size_t>(w_) * h_ * nv_ * nv_ * 2;
    std::vector<int64_t> parent(count, -2);  // -2 unseen, -1 the start
    std::deque<size_t> queue;
    const int start_cell = sx * h_ + sy;
    const size_t s0 = index(start_cell, 0, 0, 0);
    parent[s0] = -1;
    queue.push_back(s0);
    // Accelerations, keeping the velocity first so that ties favour calm lines.
    static constexpr int kAcc[9][2] = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                       {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    auto decode = [&](size_t s, int& cell, int& vx, int& vy, int& g) {
        g = static_cast<int>(s % 2);
        s /= 2;
        vy = static_cast<int>(s % nv_) - vmax_;
        s /= nv_;
        vx = static_cast<int>(s % nv_) - vmax_;
        cell = static_cast<int>(s / nv_);
    };
    // The queue hands out states in order of moves made, so the first finishing move met ends a
    // path with the fewest moves.
    while (!queue.empty()) {
        const size_t s = queue.front();
        queue.pop_front();
        ++r.states;
        int cell, vx, vy, g;
        decode(s, cell, vx, vy, g);
        const int cx = cell / h_, cy = cell % h_;
        const bool first = s == s0;
        for (const auto& a : kAcc) {
            int nvx = vx + a[0], nvy = vy + a[1];
            if (first) {
                // From rest only the three points one step along +x are offered.
                if (a[0] != 1) continue;
                nvx = 1;
                nvy = a[1];
            }
            if (std::abs(nvx) > cap || std::abs(nvy) > cap) continue;
            if (nvx * nvx + nvy * nvy > cap2) continue;
            const int tx = cx + nvx, ty = cy + nvy;
            // The grid test must come first, as it guards the table lookup. The surface test is
            // needed besides the border contacts, because a move has to land on the track as well
            // as cross no border.
            if (!InGrid(tx, ty) || !on_surface_[static_cast<size_t>(tx) * h_ + ty]) continue;
            const MoveContacts& c = Contacts(cell, nvx, nvy);
            const Vec2 to{static_cast<float>(tx + x0_), static_cast<float>(ty + y0_)};
            bool g_after = false;
            const MoveOutcome o = JudgeMove(t_, c, to, g != 0, g_after);
            if (o == MoveOutcome::kOut) continue;
            if (o == MoveOutcome::kFinish) {
                std::vector<Vec2> path{to};
                // Follows the parents back to the start, whose parent of -1 ends the loop. The
                // reversed path holds both the start and the finishing point, one point more than
                // there are moves.
                for (int64_t k = static_cast<int64_t>(s); k >= 0; k = parent[k]) {
                    int kc, kvx, kvy, kg;
                    decode(static_cast<size_t>(k), kc, kvx, kvy, kg);
                    path.push_back(
                        {static_cast<float>(kc / h_ + x0_), static_cast<float>(kc % h_ + y0_)});
                }
                std::reverse(path.begin(), path.end());
                r.path = std::move(path);
                return r;
            }
            const size_t ns = index(tx * h_ + ty, nvx, nvy, g_after ? 1 : 0);
            // States are marked when queued, not when taken out, so none is queued twice and the
            // first parent found stays. This is where the order of kAcc settles ties.
            if (parent[ns] != -2) continue;
            parent[ns] = static_cast<int64_t>(s);
            queue.push_back(ns);
        }
    }
    return r;
}

// Gives for each state the fewest moves to the finish, or INT16_MAX if there is none. Only the
// table for the latest cap2 is kept: a call with another value overwrites what an earlier
// reference sees. The special rule for the first move from rest is not applied here; Exact applies
// it itself.
const std::vector<int16_t>& TrackSearch::MovesToFinish(int cap2) {
    if (to_finish_cap_ == cap2) return to_finish_;
    to_finish_cap_ = cap2;
    constexpr int16_t kFar = INT16_MAX;
    const size_t count = static_cast<size_t>(w_) * h_ * nv_ * nv_ * 2;
    to_finish_.assign(count, kFar);
    std::deque<size_t> queue;
    // States with a finishing move: only near the finish line.
    const int fx = static_cast<int>(std::floor(t_.finish_line.shape.points[0].x)) - x0_;
    // A finishing move spans at most vmax_ columns, so its origin lies that close to the line; the
    // extra columns allow for rounding and thickness. With the line at grid column 9.5 and vmax_ =
    // 7, columns 1 to 18 are scanned.
    for (int x = std::max(0, fx - vmax_ - 1); x <= std::min(w_ - 1, fx + vmax_ + 2); ++x) {
        for (int y = 0; y < h_; ++y) {
            if (!on_surface_[static_cast<size_t>(x) * h_ + y]) continue;
            const int cell = x * h_ + y;
            for (int vx = -vmax_; vx <= vmax_; ++vx) {
                for (int vy = -vmax_; vy <= vmax_; ++vy) {
                    if (vx * vx + vy * vy > cap2) continue;
                    for (int g = 0; g < 2; ++g) {
                        bool finishes = false;
                        for (int ax = -1; ax <= 1 && !finishes; ++ax) {
                            for (int ay = -1; ay <= 1 && !finishes; ++ay) {
                                const int nvx = vx + ax, nvy = vy + ay;
                                if (std::abs(nvx) > vmax_ || std::abs(nvy) > vmax_ ||
                                    nvx * nvx + nvy * nvy > cap2)
                                    continue;
                                const int tx = x + nvx, ty = y + nvy;
                                if (!InGrid(tx, ty) ||
                                    !on_surface_[static_cast<size_t>(tx) * h_ + ty])
                                    continue;
                                bool ga;
                                const Vec2 to{static_cast<float>(tx + x0_),
                                              static_cast<float>(ty + y0_)};
                                finishes = JudgeMove(t_, Contacts(cell, nvx, nvy), to, g != 0,
                                                     ga) == MoveOutcome::kFinish;
                            }
                        }
                        if (finishes) {
                            const size_t s = StateIndex(cell, vx, vy, g);
                            // These states are one move from the finish and are the common sources
                            // of the backward search below.
                            to_finish_[s] = 1;
                            queue.push_back(s);
                        }
                    }
                }
            }
        }
    }
    // Backwards: a state reaches s' = (p', v', g') by the move with velocity v' from p' - v'.
    while (!queue.empty()) {
        size_t s = queue.front();
        queue.pop_front();
        const int16_t d = to_finish_[s];
        const int g2 = static_cast<int>(s % 2);
        size_t r = s / 2;
        const int vy2 = static_cast<int>(r % nv_) - vmax_;
        r /= nv_;
        const int vx2 = static_cast<int>(r % nv_) - vmax_;
        const int cell2 = static_cast<int>(r / nv_);
        // A state stores the velocity that led into it, so its origin is fixed: cell (10, 5) with
        // velocity (2, -1) was entered from (8, 6).
        const int px = cell2 / h_ - vx2, py = cell2 % h_ - vy2;
        if (!InGrid(px, py) || !on_surface_[static_cast<size_t>(px) * h_ + py]) continue;
        const int pcell = px * h_ + py;
        const MoveContacts& c = Contacts(pcell, vx2, vy2);
        const Vec2 to{static_cast<float>(cell2 / h_ + x0_), static_cast<float>(cell2 % h_ + y0_)};
        for (int g = 0; g < 2; ++g) {
            bool ga;
            // The flag before the move cannot be computed from the flag after it, so both values
            // are tried and judged forwards. Only those that stay on the track and yield g2 are
            // predecessors.
            if (JudgeMove(t_, c, to, g != 0, ga) != MoveOutcome::kOn || (ga ? 1 : 0) != g2)
                continue;
            for (int ax = -1; ax <= 1; ++ax) {
                for (int ay = -1; ay <= 1; ++ay) {
                    const int vx = vx2 - ax, vy = vy2 - ay;
                    if (std::abs(vx) > vmax_ || std::abs(vy) > vmax_ || vx * vx + vy * vy > cap2)
                        continue;
                    const size_t p = StateIndex(pcell, vx, vy, g);
                    // Distances leave the queue in rising order, so the first value written is the
                    // smallest and must not be replaced.
                    if (to_finish_[p] != kFar) continue;
                    to_finish_[p] = static_cast<int16_t>(d + 1);
                    queue.push_back(p);
                }
            }
        }
    }
    return to_finish_;
}

// Finds a line that finishes on move number `moves` exactly, or returns an empty path. States are
// kept apart by layer, so a slower line may come back to a state it has already been in, which the
// single visited table in Shortest rules out.
SearchResult TrackSearch::Exact(Vec2 start, int moves, int cap2) {
    SearchResult r;
    const auto& h = MovesToFinish(cap2);
    const int sx = static_cast<int>(start.x) - x0_, sy = static_cast<int>(start.y) - y0_;
    if (!InGrid(sx, sy) || moves < 1) return r;
    // layers[d]: states reached in exactly d moves, with the index of their parent in layer d-1.
    struct Node {
        size_t state;
        int parent;
    };
    std::vector<std::vector<Node>> layers(1, {{StateIndex(sx * h_ + sy, 0, 0, 0), -1}});
    for (int d = 0; d < moves; ++d) {
        std::vector<Node> next;
        std::vector<size_t> seen;
        for (int i = 0; i < static_cast<int>(layers[d].size()); ++i) {
            size_t s = layers[d][i].state;
            ++r.states;
            const int g = static_cast<int>(s % 2);
            size_t q = s / 2;
            const int vy = static_cast<int>(q % nv_) - vmax_;
            q /= nv_;
            const int vx = static_cast<int>(q % nv_) - vmax_;
            const int cell = static_cast<int>(q / nv_);
            for (int ax = -1; ax <= 1; ++ax) {
                for (int ay = -1; ay <= 1; ++ay) {
                    int nvx = vx + ax, nvy = vy + ay;
                    if (d == 0) {
                        if (ax != 1) continue;  // from rest: one step along +x
                        nvx = 1;
                        nvy = ay;
                    }
                    if (std::abs(nvx) > vmax_ || std::abs(nvy) > vmax_ ||
                        nvx * nvx + nvy * nvy > cap2)
                        continue;
                    const int tx = cell / h_ + nvx, ty = cell % h_ + nvy;
                    if (!InGrid(tx, ty) || !on_surface_[static_cast<size_t>(tx) * h_ + ty])
                        continue;
                    const Vec2 to{static_cast<float>(tx + x0_), static_cast<float>(ty + y0_)};
                    bool ga;
                    const MoveOutcome o = JudgeMove(t_, Contacts(cell, nvx, nvy), to, g != 0, ga);
                    // A move that finishes too early fails this test and is then dropped by the
                    // kOn test below, so a path never runs on past the finish.
                    if (o == MoveOutcome::kFinish && d + 1 == moves) {
                        std::vector<Vec2> path{to};
                        int idx = i;
                        for (int k = d; k >= 0; --k) {
                            // Dividing by 2 and twice by nv_ strips the flag and both velocity
                            // parts and leaves the cell.
                            const int c = static_cast<int>(layers[k][idx].state / 2 / nv_ / nv_);
                            path.push_back({static_cast<float>(c / h_ + x0_),
                                            static_cast<float>(c % h_ + y0_)});
                            idx = layers[k][idx].parent;
                        }
                        std::reverse(path.begin(), path.end());
                        r.path = std::move(path);
                        return r;
                    }
                    if (o != MoveOutcome::kOn) continue;
                    const size_t ns = StateIndex(tx * h_ + ty, nvx, nvy, ga ? 1 : 0);
                    // Drops states that can no longer finish in time. With moves = 20 and d = 11,
                    // twelve moves are made, so a state needing 8 more stays and one needing 9
                    // goes. In the last round nothing passes, since each entry is at least 1, and
                    // the search ends with an empty path.
                    if (h[ns] == INT16_MAX || d + 1 + h[ns] > moves) continue;
                    seen.push_back(ns);
                    next.push_back({ns, i});
                }
            }
        }
        // Keep the first way into each state.
        std::vector<Node> unique;
        std::vector<size_t> order(next.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        // Sorting puts equal states side by side, and a stable sort keeps them in the order they
        // were found, so the result does not vary between runs.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return next[a].state < next[b].state; });
        for (size_t k = 0; k < order.size(); ++k) {
            if (k > 0 && next[order[k]].state == next[order[k - 1]].state) continue;
            unique.push_back(next[order[k]]);
        }
        if (unique.empty()) return r;
        // Parent numbers are positions in the layer before, so a layer must not be reordered once
        // it has been added.
        layers.push_back(std::move(unique));
    }
    return r;
}

}  // namespace gr::trackgen
