#pragma once
// Scenario tests of the local duel on the real track scenes: the solo fixture's device and
// driver, with both players' candidate buttons tapped on screen and each car's finishing line
// worked out from its own start.

#include <functional>

#include "../solo/solo_fixture.hpp"
#include "modes/localduel/gameplay_local_dual.hpp"

namespace gr::testing {

// The shortest finishing line of car n (1 or 2) on "Track{g}", worked out once per program.
inline const std::vector<Vec2>& CarLine(int g, int n) {
    static std::unordered_map<int, std::vector<Vec2>> lines;
    const int key = g * 10 + n;
    auto it = lines.find(key);
    if (it == lines.end()) {
        TrackData t = ReadTrack(g);
        t.starts[0] = t.starts[static_cast<size_t>(n - 1)];
        it = lines.emplace(key, FinishingLine(t)).first;
    }
    return it->second;
}

class DuelTest : public SoloTest {
  protected:
    // A player's store as the menu leaves it for a local duel.
    void FreshDuel() {
        FreshPlayer();
        device.store().SetString("Gamemode", "LocalDual");
    }
    void StartDuel(int g) {
        FreshDuel();
        StartTrack(g);
    }

    GameplayLocalDual* Duel() {
        GameObject* o = device.activeScene()->FindPath("TrackTemplate/Scripts");
        return o ? o->GetComponent<GameplayLocalDual>() : nullptr;
    }
    bool Offered(int n, int k) { return Shown(G().CandidateButton(n, k)); }
    int OfferedCount(int n) {
        int c = 0;
        for (int k = 1; k <= 9; ++k) c += Offered(n, k) ? 1 : 0;
        return c;
    }
    Vec2 CandidatePos(int n, int k) { return G().CandidateButton(n, k)->position().xy(); }
    Vec2 SpriteAt(int n) { return (n == 1 ? G().SpritePlayer1 : G().SpritePlayer2)->position().xy(); }
    std::vector<ObjectRef>& Markers(int n) { return n == 1 ? G().Player1Pos : G().Player2Pos; }
    Vec2 MarkerOf(int n, int k) { return Markers(n)[static_cast<size_t>(k)]->position().xy(); }
    int& RoundOf(int n) { return n == 1 ? G().Round1 : G().Round2; }
    int& MovesOf(int n) { return n == 1 ? G().NumberOfMoves1 : G().NumberOfMoves2; }
    int& OutOf(int n) { return n == 1 ? G().Player1Out : G().Player2Out; }

    // Taps player n's candidate k on screen (its control is the button's image).
    void TapOf(int n, int k) {
        GameObject* b = G().CandidateButton(n, k);
        ASSERT_NE(b, nullptr);
        Tap(b->GetChild(0)->Path());
    }
    // Runs frames until no turn routine runs any more.
    void Settle() {
        auto moving = [this] {
            return Duel()->RunningRoutineCount("PLAY_1") + Duel()->RunningRoutineCount("PLAY_2");
        };
        for (int f = 0; f < 1200 && moving() > 0; ++f) driver.Frames(1);
        ASSERT_EQ(moving(), 0) << "the move never ended";
    }
    void MoveOf(int n, int k) {
        TapOf(n, k);
        Settle();
    }
    // The offered candidate of player n that lands on `to`, 0 if none.
    int ButtonOf(int n, Vec2 to) {
        for (int k = 1; k <= 9; ++k) {
            if (!Offered(n, k)) continue;
            const Vec2 p = CandidatePos(n, k);
            if (std::abs(p.x - to.x) < 1e-3f && std::abs(p.y - to.y) < 1e-3f) return k;
        }
        return 0;
    }
    void MoveTo(int n, Vec2 to) {
        const int k = ButtonOf(n, to);
        ASSERT_NE(k, 0) << "player " << n << " has no candidate at " << to.x << ", " << to.y;
        MoveOf(n, k);
    }
    // An offered candidate of player n whose move leaves the track, 0 if none.
    int ExitOf(int n, const TrackData& t) {
        const Vec2 at = MarkerOf(n, RoundOf(n) - 1);
        for (int k = 1; k <= 9; ++k)
            if (Offered(n, k) && ContactsOfMove(t, at, CandidatePos(n, k)).out) return k;
        return 0;
    }
    // Taps player n's back-to-position marker l on screen, once the camera has stopped gliding
    // (a tap is a press and a release on the same control).
    void TapMarker(int n, int l) {
        driver.Frames(240);
        auto& buttons = n == 1 ? G().ButtonPlayer1Position : G().ButtonPlayer2Position;
        GameObject* b = buttons[static_cast<size_t>(l)].Get();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->activeInHierarchy()) << "marker " << l << " of player " << n << " hidden";
        Tap(b->Path());
        driver.Frames(1);
    }
    // Both players drive their finishing lines in turn, until the duel is over or `stop` holds.
    // Player `detour_car` first goes out of the track and back `detours` times (two moves each)
    // where an exit is offered; an out car goes back to its last marker on the track.
    void RaceBoth(int g, int detour_car = 0, int detours = 0,
                  const std::function<bool()>& stop = {}) {
        const TrackData t = ReadTrack(g);
        const std::vector<Vec2>* lines[] = {&CarLine(g, 1), &CarLine(g, 2)};
        ASSERT_GE(lines[0]->size(), 2u);
        ASSERT_GE(lines[1]->size(), 2u);
        for (int turns = 0; G().FinishTheGamePlayed == 0 && !(stop && stop()); ++turns) {
            ASSERT_LT(turns, 200) << "the duel never ended";
            const int n = G().Turn;
            ASSERT_TRUE(n == 1 || n == 2);
            const std::vector<Vec2>& line = *lines[n - 1];
            // On its turn a car stands on marker RoundN - 1, the point of its line it reached.
            const size_t k = static_cast<size_t>(RoundOf(n));
            if (OutOf(n) == 1) {
                TapMarker(n, RoundOf(n) - 2);
            } else if (n == detour_car && detours > 0 && k + 1 < line.size() && ExitOf(n, t)) {
                MoveOf(n, ExitOf(n, t));
                --detours;
            } else {
                ASSERT_LT(k, line.size()) << "player " << n << " ran out of its line";
                MoveTo(n, line[k]);
            }
            if (::testing::Test::HasFatalFailure()) return;
            Settle();
            driver.Frames(10);  // the triggers' flags reach the record
        }
        ASSERT_EQ(detours, 0) << "no exit found along the line";
    }
    // Detours that make player `slow` finish after the other player.
    int DetoursToLose(int g, int slow) {
        const int own = static_cast<int>(CarLine(g, slow).size());
        const int other = static_cast<int>(CarLine(g, 3 - slow).size());
        return own - other >= 0 ? 1 : (other - own) / 2 + 1;
    }
};

}  // namespace gr::testing
