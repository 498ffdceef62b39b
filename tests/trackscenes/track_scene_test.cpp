// Every track on its real race scene: player 1's move-segment box is laid over moves exactly as
// the arrival wait lays it, and the scene's own track triggers judge them. No race mode acts
// ("Gamemode" is empty), so only the triggers change the flags.

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "core/gameplay.hpp"
#include "core/track_trigger.hpp"
#include "platform/driver/driver.hpp"
#include "platform/geom/shapes.hpp"
#include "scenes/registry.hpp"
#include "track/track_file.hpp"

namespace gr {
namespace {

constexpr int kTracks = 24;

class TrackScene {
public:
    explicit TrackScene(int g) : driver_(device_) {
        RegisterGameScenes(device_);
        const std::string name = "Track" + std::to_string(g);
        if (auto e = driver_.Load(name)) error = *e;
        if (!error.empty()) return;
        Scene& s = *device_.activeScene();
        gameplay = s.FindPath("TrackTemplate/Scripts")->GetComponent<Gameplay>();
        trigger = gameplay->Player1Collider->GetComponent<TestTrack1>();
        box = gameplay->Player1Collider->GetComponent<TriggerBox2D>();
        thickness = box->size.y;
        const TrackResult r = LoadTrackFile(TrackFilePath(GR_ASSETS_DIR, g));
        track = std::get<TrackData>(r);
    }

    // Car 1 arrives at `to` from `from`: the box is laid over the segment, then the frames run
    // until the reactions have decided (a contact begins in one frame and is decided at its end,
    // an exit through the finish line one end of frame later).
    void Move(Vec2 from, Vec2 to) {
        Place(to);
        const OrientedBox ob = MoveSegmentBox(from, to, thickness);
        GameObject* b = gameplay->Player1Collider.Get();
        b->SetPosition({ob.center.x, ob.center.y, b->position().z});
        b->SetRotation(ob.rotation_deg);
        box->size = {ob.size.x, thickness};
        box->SetEnabled(true);
        driver_.Frames(3);
    }
    // A back-to-position: the box goes off, the car stands on the marker, the out flag clears.
    void GoBack(Vec2 to) {
        box->SetEnabled(false);
        Place(to);
        trigger->Player1Out = 0;
        driver_.Frames(2);
    }
    bool out() const { return trigger->Player1Out == 1; }
    bool finished() const { return trigger->Player1Finish == 1; }

    std::string error;
    Gameplay* gameplay = nullptr;
    TestTrack1* trigger = nullptr;
    TriggerBox2D* box = nullptr;
    float thickness = 0.1f;
    TrackData track;

private:
    void Place(Vec2 p) {
        gameplay->Destination1->SetPosition({p.x, p.y, gameplay->Destination1->position().z});
        gameplay->SpritePlayer1->SetPosition({p.x, p.y, gameplay->SpritePlayer1->position().z});
    }
    Device device_;
    Driver driver_;
};

Vec2 V(const Vec3& p) { return {p.x, p.y}; }

TEST(TrackScenes, ComputerLinesAreLegalRacesThroughTheRealTriggers) {
    for (int g = 1; g <= kTracks; ++g) {
        for (int car = 3; car <= 5; ++car) {
            SCOPED_TRACE("Track" + std::to_string(g) + " car " + std::to_string(car));
            TrackScene t(g);
            ASSERT_EQ(t.error, "");
            const auto& list = car == 3 ? t.gameplay->Player3Coordinates
                                        : car == 4 ? t.gameplay->Player4Coordinates
                                                   : t.gameplay->Player5Coordinates;
            ASSERT_GE(list.size(), 2u);
            for (size_t k = 1; k < list.size(); ++k) {
                t.Move(V(list[k - 1]), V(list[k]));
                ASSERT_FALSE(t.out()) << "move " << k << " leaves the track";
                ASSERT_EQ(t.finished(), k + 1 == list.size()) << "move " << k;
            }
        }
    }
}

TEST(TrackScenes, AnOvershootAcrossTheGuardLineIsOut) {
    for (int g = 1; g <= kTracks; ++g) {
        SCOPED_TRACE("Track" + std::to_string(g));
        TrackScene t(g);
        ASSERT_EQ(t.error, "");
        // Car 3's last move, made to end a few grid points further on, over both lines.
        const auto& list = t.gameplay->Player3Coordinates;
        const Vec2 a = V(list[list.size() - 2]), b = V(list.back());
        const float ahead = b.x >= a.x ? 1.0f : -1.0f;
        std::vector<Vec2> targets;
        for (float dx = 1; dx <= 4; dx += 1)
            for (float dy : {0.0f, 1.0f, -1.0f, 2.0f, -2.0f}) targets.push_back(b + Vec2{ahead * dx, dy});
        bool tried = false;
        for (const Vec2& to : targets) {
            if (tried) break;
            const MoveContacts c = ContactsOfMove(t.track, a, to);
            if (c.out || !c.finish || !c.guard) continue;
            // Replay the line up to the last move, then the overshoot.
            for (size_t m = 1; m + 1 < list.size(); ++m) t.Move(V(list[m - 1]), V(list[m]));
            t.Move(a, to);
            EXPECT_TRUE(t.out());
            EXPECT_FALSE(t.finished());
            tried = true;
        }
        EXPECT_TRUE(tried) << "no overshoot found that stays off the borders";
    }
}

TEST(TrackScenes, AReversalFromTheStartNeverFinishes) {
    for (int g = 1; g <= kTracks; ++g) {
        SCOPED_TRACE("Track" + std::to_string(g));
        TrackScene t(g);
        ASSERT_EQ(t.error, "");
        const Vec2 s = V(t.gameplay->Destination1->position());
        // The first move goes forward (only buttons 1 to 3 are offered), then the car stops,
        // backs up and backs over the finish line.
        const std::vector<Vec2> moves = {s + Vec2{1, 0}, s + Vec2{1, 0}, s, s - Vec2{2, 0},
                                         s - Vec2{5, 0}};
        Vec2 at = s;
        for (const Vec2& to : moves) {
            t.Move(at, to);
            EXPECT_FALSE(t.finished()) << "to " << to.x << "," << to.y;
            if (t.out()) break;
            at = to;
        }
    }
}

// Candidate button k (1 to 9) lands at the projected point plus this offset.
Vec2 ButtonOffset(int k) {
    const float dx = k <= 3 ? 1.0f : (k <= 6 ? 0.0f : -1.0f);
    const float dy = (k - 1) % 3 == 0 ? 1.0f : ((k - 1) % 3 == 1 ? 0.0f : -1.0f);
    return {dx, dy};
}

TEST(TrackScenes, Track4FitsEveryMoveSequenceOfTheLesson) {
    // Rounds 1 to 16 are fixed; round 17 takes 2 or 3, round 18 2 or 3, round 19 takes 2, or 3
    // when round 17 was 2; round 21, from marker 18, takes 4, 5 or 6.
    const std::vector<int> fixed = {2, 2, 2, 9, 9, 9, 8, 7, 7, 7, 2, 1, 4, 1, 3, 3};
    int sequences = 0;
    for (int r17 : {2, 3}) {
        for (int r18 : {2, 3}) {
            for (int r19 : {2, 3}) {
                if (r19 == 3 && r17 != 2) continue;
                for (int r21 : {4, 5, 6}) {
                    SCOPED_TRACE(::testing::Message() << r17 << r18 << r19 << " then " << r21);
                    ++sequences;
                    TrackScene t(4);
                    ASSERT_EQ(t.error, "");
                    std::vector<int> rounds = fixed;
                    rounds.insert(rounds.end(), {r17, r18, r19});
                    std::vector<Vec2> m = {V(t.gameplay->Destination1->position())};
                    for (int round = 1; round <= 19; ++round) {
                        const Vec2 cur = m.back();
                        const Vec2 projected = m.size() == 1 ? cur : cur * 2.0f - m[m.size() - 2];
                        const Vec2 next = projected + ButtonOffset(rounds[static_cast<size_t>(round) - 1]);
                        t.Move(cur, next);
                        ASSERT_FALSE(t.finished()) << "round " << round;
                        ASSERT_EQ(t.out(), round == 19) << "round " << round;
                        m.push_back(next);
                    }
                    t.GoBack(m[18]);  // round 20: back to marker 18
                    const Vec2 next = m[18] * 2.0f - m[17] + ButtonOffset(r21);
                    t.Move(m[18], next);
                    EXPECT_TRUE(t.finished()) << "round 21";
                    EXPECT_FALSE(t.out());
                }
            }
        }
    }
    EXPECT_EQ(sequences, 18);
}

}  // namespace
}  // namespace gr
