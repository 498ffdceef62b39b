// "Track4" is the tutorial's track: every move sequence that the lesson's move gate accepts must
// behave as the lesson says. Rounds 1 to 18 stay on the track without finishing, round 19
// leaves it, the car goes back to marker 18, and round 21 from there crosses the finish line.

#include <gtest/gtest.h>

#include <vector>

#include "race_rules.hpp"
#include "track/track_file.hpp"

namespace gr {
namespace {

using testing::CarOnTrack;
using testing::Result;

// Candidate button k (1 to 9) lands at the projected point plus this offset.
Vec2 ButtonOffset(int k) {
    const float dx = k <= 3 ? 1.0f : (k <= 6 ? 0.0f : -1.0f);
    const float dy = (k - 1) % 3 == 0 ? 1.0f : ((k - 1) % 3 == 1 ? 0.0f : -1.0f);
    return {dx, dy};
}

struct Lesson {
    std::vector<int> rounds_1_to_19;  // the button of each round
    int round_21;                     // the button from marker 18
};

// Every sequence the gate accepts: rounds 1 to 16 are fixed; round 17 takes 2 or 3, round 18
// 2 or 3, round 19 takes 2, or 3 when round 17 was 2; round 21 takes 4, 5 or 6.
std::vector<Lesson> AcceptedLessons() {
    const std::vector<int> fixed = {2, 2, 2, 9, 9, 9, 8, 7, 7, 7, 2, 1, 4, 1, 3, 3};
    std::vector<Lesson> out;
    for (int r17 : {2, 3}) {
        for (int r18 : {2, 3}) {
            for (int r19 : {2, 3}) {
                if (r19 == 3 && r17 != 2) continue;
                for (int r21 : {4, 5, 6}) {
                    Lesson l{fixed, r21};
                    l.rounds_1_to_19.insert(l.rounds_1_to_19.end(), {r17, r18, r19});
                    out.push_back(l);
                }
            }
        }
    }
    return out;
}

TEST(LessonTrack, EveryAcceptedSequenceFitsTheLesson) {
    const TrackResult r = LoadTrackFile(TrackFilePath(GR_ASSETS_DIR, 4));
    ASSERT_TRUE(std::holds_alternative<TrackData>(r)) << std::get<TrackError>(r).message;
    const TrackData& t = std::get<TrackData>(r);
    const std::vector<Lesson> lessons = AcceptedLessons();
    ASSERT_EQ(lessons.size(), 18u);
    for (size_t n = 0; n < lessons.size(); ++n) {
        const Lesson& l = lessons[n];
        SCOPED_TRACE("sequence " + std::to_string(n));
        std::vector<Vec2> m = {t.starts[0]};  // the markers
        CarOnTrack car;
        for (int round = 1; round <= 19; ++round) {
            const Vec2 cur = m.back();
            const Vec2 projected = m.size() == 1 ? cur : cur * 2.0f - m[m.size() - 2];
            const Vec2 next = projected + ButtonOffset(l.rounds_1_to_19[round - 1]);
            MoveContacts c;
            const Result res = car.Move(t, cur, next, &c);
            if (round <= 18) {
                ASSERT_EQ(res, Result::kOn)
                    << "round " << round << " to " << next.x << "," << next.y;
                m.push_back(next);
            } else {
                ASSERT_EQ(res, Result::kOut) << "round 19 must leave the track";
                // Round 20: back to marker 18, which lies on the track.
                const Vec2 m18 = m[18];
                EXPECT_TRUE(OnSurface(t, m18));
                if (c.finish) car.WentBackAfterFinishLineExit(t, m18);
            }
        }
        // Round 21: from marker 18 with the velocity of round 18.
        const Vec2 next = m[18] * 2.0f - m[17] + ButtonOffset(l.round_21);
        EXPECT_EQ(car.Move(t, m[18], next), Result::kFinish)
            << "round 21 to " << next.x << "," << next.y;
    }
}

TEST(LessonTrack, ReferencePathMatchesTheHints) {
    // The reference sequence (rounds 17 to 19 with buttons 2, 3, 2) passes through the points
    // that the lesson's hints describe.
    const Lesson l = AcceptedLessons()[7];
    ASSERT_EQ(l.round_21, 5);
    ASSERT_EQ(l.rounds_1_to_19[16], 2);
    ASSERT_EQ(l.rounds_1_to_19[17], 3);
    ASSERT_EQ(l.rounds_1_to_19[18], 2);
    std::vector<Vec2> m = {{0, 0}};
    for (int round = 1; round <= 19; ++round) {
        const Vec2 cur = m.back();
        const Vec2 projected = m.size() == 1 ? cur : cur * 2.0f - m[m.size() - 2];
        m.push_back(projected + ButtonOffset(l.rounds_1_to_19[round - 1]));
    }
    EXPECT_EQ(m[6], (Vec2{9, -6}));
    EXPECT_EQ(m[11], (Vec2{-4, -12}));
    EXPECT_EQ(m[18], (Vec2{-3, -2}));
    EXPECT_EQ(m[19], (Vec2{1, -2}));
}

}  // namespace
}  // namespace gr
