#pragma once
// Two devices of one process, each with the game's own scenes, playing one online duel: each
// device drives only its own car (car 1 on the room creator), picking the candidate on the
// track's finishing line, or a way off the track when it is told to take detours.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "online/achievement_reporters.hpp"
#include "online_fixture.hpp"

namespace gr::testing {

struct Side {
    Device device;
    Driver driver{device};
    int moves_played = 0;  // own moves chosen on this device
    int backs_played = 0;  // own back-to-position steps chosen on this device

    explicit Side(DeviceOptions o) : device(o) { RegisterGameScenes(device); }
    ValueStore& S() { return device.store(); }
    GameObject* Scripts() { return device.activeScene()->FindPath("TrackTemplate/Scripts"); }
    Gameplay& G() { return *Scripts()->GetComponent<Gameplay>(); }
    GameplayOnlineDual& Online() { return *Scripts()->GetComponent<GameplayOnlineDual>(); }
    UpdateGPGAchievements& Reporter() { return *Scripts()->GetComponent<UpdateGPGAchievements>(); }
    // The car this device drives.
    int Car() { return Online().DrivesCarOne() ? 1 : 2; }
    bool Moving() {
        return Online().RunningRoutineCount("PLAY_1") + Online().RunningRoutineCount("PLAY_2") > 0;
    }

    // Plays this device's car one step on track g when it is its turn; a car told to take
    // detours leaves the track where a candidate offers it.
    void PlayOwnTurn(int g, int& detours) {
        const int n = Car();
        Gameplay& gp = G();
        if (gp.Turn != n || Moving() || gp.FinishTheGamePlayed == 1) return;
        if ((n == 1 ? gp.Player1Finish : gp.Player2Finish) == 1) return;
        if (gp.CandidateButton(n, 1) == nullptr) return;
        const int round = n == 1 ? gp.Round1 : gp.Round2;
        if ((n == 1 ? gp.Player1Out : gp.Player2Out) == 1) {
            if (n == 1) Online().BackToPosition1(round - 2);
            else Online().BackToPosition2(round - 2);
            ++backs_played;
            return;
        }
        const Vec2 at = (n == 1 ? gp.Player1Pos : gp.Player2Pos)[static_cast<size_t>(round - 1)]
                            ->position()
                            .xy();
        int pick = 0;
        if (detours > 0) {
            const TrackData t = ReadTrack(g);
            for (int k = 1; k <= 9 && !pick; ++k) {
                GameObject* c = gp.CandidateButton(n, k);
                if (c->activeInHierarchy() && ContactsOfMove(t, at, c->position().xy()).out) pick = k;
            }
            if (pick) --detours;
        }
        const std::vector<Vec2>& line = CarLine(g, n);
        const Vec2 to = line[std::min(static_cast<size_t>(round), line.size() - 1)];
        for (int k = 1; k <= 9 && !pick; ++k) {
            GameObject* c = gp.CandidateButton(n, k);
            const Vec2 p = c->position().xy();
            if (c->activeInHierarchy() && std::abs(p.x - to.x) < 1e-3f &&
                std::abs(p.y - to.y) < 1e-3f)
                pick = k;
        }
        if (!pick) return;
        if (n == 1) Online().PLAY_1_(pick);
        else Online().PLAY_2_(pick);
        ++moves_played;
    }
};

// Plays the started race on track g until both devices have ended it; `frame` runs one frame
// of both. The car `slow` takes `detours` detours off the track.
inline ::testing::AssertionResult PlayToTheEnd(Side& a, Side& b, int g,
                                               const std::function<void()>& frame, int slow = 0,
                                               int detours = 0) {
    for (int f = 0; f < 60 * 60 * 10; ++f) {
        if (a.G().FinishTheGamePlayed == 1 && b.G().FinishTheGamePlayed == 1)
            return ::testing::AssertionSuccess();
        for (Side* s : {&a, &b}) {
            int none = 0;
            s->PlayOwnTurn(g, s->Car() == slow ? detours : none);
        }
        frame();
    }
    return ::testing::AssertionFailure() << "the duel never ended on both devices";
}

}  // namespace gr::testing
