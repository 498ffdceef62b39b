#include <gtest/gtest.h>

#include <set>
#include <string>

#include "race_rules.hpp"
#include "track/track_file.hpp"

namespace gr {
namespace {

using testing::CarOnTrack;
using testing::Result;

constexpr int kTracks = 24;

class EveryTrack : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        const TrackResult r = LoadTrackFile(TrackFilePath(GR_ASSETS_DIR, GetParam()));
        ASSERT_TRUE(std::holds_alternative<TrackData>(r)) << std::get<TrackError>(r).message;
        t_ = std::get<TrackData>(r);
    }
    TrackData t_;
};

TEST_P(EveryTrack, StartGridOnTheSurfaceBetweenTheLines) {
    EXPECT_EQ(t_.level, GetParam());
    const float x0 = t_.starts[0].x;
    for (const Vec2 s : t_.starts) {
        EXPECT_TRUE(OnSurface(t_, s)) << s.x << "," << s.y;
        EXPECT_EQ(s.x, x0) << "every car starts in the start column";
        EXPECT_TRUE(t_.finish_box.StrictlyContains(s));
        // Every first move stays on the track and clears the guard flag.
        for (float dy : {-1.0f, 0.0f, 1.0f}) {
            CarOnTrack car;
            MoveContacts c;
            EXPECT_EQ(car.Move(t_, s, s + Vec2{1, dy}, &c), Result::kOn) << s.y << " dy " << dy;
            EXPECT_TRUE(c.guard);
            EXPECT_FALSE(car.guard);
        }
    }
    // The finish line is just behind the start column and the guard line just ahead of it.
    EXPECT_EQ(t_.finish_line.shape.points[0].x, x0 - 0.5f);
    EXPECT_EQ(t_.guard_line.shape.points[0].x, x0 + 0.5f);
}

TEST_P(EveryTrack, ComputerCarsDriveLegalRacesOfDifferentPace) {
    std::set<size_t> lengths;
    for (size_t i = 0; i < 3; ++i) {
        const auto& p = t_.computer_paths[i];
        ASSERT_GE(p.size(), 2u);
        EXPECT_EQ(p[0], t_.starts[i + 2]);
        EXPECT_TRUE(IsFirstMove(p[0], p[1]));
        CarOnTrack car;
        for (size_t k = 1; k < p.size(); ++k) {
            if (k >= 2) {
                EXPECT_TRUE(FollowsMoveRule(p[k - 2], p[k - 1], p[k])) << "car " << i + 3;
            }
            const Result r = car.Move(t_, p[k - 1], p[k]);
            const Result want = k + 1 == p.size() ? Result::kFinish : Result::kOn;
            ASSERT_EQ(r, want) << "car " << i + 3 << " move " << k;
        }
        lengths.insert(p.size());
        // Races of roughly 15 to 40 moves.
        EXPECT_GE(p.size() - 1, 12u);
        EXPECT_LE(p.size() - 1, 45u);
    }
    EXPECT_GE(lengths.size(), 2u) << "the computer cars should not all drive at one pace";
}

TEST_P(EveryTrack, OvershootTouchesBothLinesAndIsOut) {
    // Each computer car's finishing move, carried one step further, crosses the guard line too.
    for (const auto& p : t_.computer_paths) {
        const Vec2 from = p[p.size() - 2], to = p.back() + Vec2{1, 0};
        CarOnTrack car;
        MoveContacts c;
        const Result r = car.Move(t_, from, to, &c);
        EXPECT_EQ(r, Result::kOut);
        if (!c.out) {
            EXPECT_TRUE(c.finish && c.guard);
            // The move ends at least as near the guard line: the line-crossed case.
            EXPECT_GE(Length(to - t_.finish_line.reference), Length(to - t_.guard_line.reference));
        }
    }
}

TEST_P(EveryTrack, ReversalFromTheStartNeverFinishes) {
    // Coming back from ahead of the start column, every move into the column or across the
    // finish line is out or leaves the guard flag set; the next crossing of the finish line from
    // the column is then out as well.
    const float x0 = t_.starts[0].x;
    for (float y = t_.finish_box.min_y; y <= t_.finish_box.max_y; y += 1) {
        const Vec2 col{x0, std::ceil(y)};
        if (!OnSurface(t_, col)) continue;
        for (float k : {1.0f, 2.0f, 3.0f}) {
            for (float a : {-1.0f, 0.0f, 1.0f}) {
                const Vec2 from = col + Vec2{k, a};
                if (!OnSurface(t_, from)) continue;
                CarOnTrack car;
                const Result into = car.Move(t_, from, col);
                if (into == Result::kOn) {
                    EXPECT_TRUE(car.guard) << "guard clear after entering the column backwards";
                    for (float b : {-1.0f, 0.0f, 1.0f}) {
                        CarOnTrack again = car;
                        EXPECT_NE(again.Move(t_, col, col + Vec2{-1, b}), Result::kFinish);
                    }
                } else {
                    EXPECT_EQ(into, Result::kOut);
                }
                CarOnTrack through;
                EXPECT_NE(through.Move(t_, from, col + Vec2{-1, 0}), Result::kFinish);
            }
        }
    }
    // The scripted reversal: forward, stop, back into the column, back over the finish line.
    const Vec2 s = t_.starts[0];
    CarOnTrack car;
    EXPECT_EQ(car.Move(t_, s, s + Vec2{1, 0}), Result::kOn);
    EXPECT_EQ(car.Move(t_, s + Vec2{1, 0}, s + Vec2{1, 0}), Result::kOn);
    EXPECT_EQ(car.Move(t_, s + Vec2{1, 0}, s), Result::kOn);
    EXPECT_TRUE(car.guard);
    EXPECT_EQ(car.Move(t_, s, s + Vec2{-1, 0}), Result::kOut);
}

TEST_P(EveryTrack, CameraFitsTheTrack) {
    const TrackCamera& c = t_.camera;
    for (const auto& b : t_.borders) {
        const Aabb a = Bounds(b);
        EXPECT_GE(a.min.x, c.min_x);
        EXPECT_LE(a.max.x, c.max_x);
        EXPECT_GE(a.min.y, c.min_y);
        EXPECT_LE(a.max.y, c.max_y);
    }
    EXPECT_GE(c.start_size, 6.0f);
    EXPECT_LE(c.start_size, 22.0f);
    EXPECT_GE(c.opening_size, c.min_size);
    EXPECT_LE(c.opening_size, c.max_size);
}

INSTANTIATE_TEST_SUITE_P(Tracks, EveryTrack, ::testing::Range(1, kTracks + 1),
                         [](const auto& info) { return "Track" + std::to_string(info.param); });

}  // namespace
}  // namespace gr
