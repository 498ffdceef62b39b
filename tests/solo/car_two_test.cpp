// Car 2 on the shared turn engine: a small mode that races car 2 alone on a real track scene
// through the engine's own move, arrival, back-to-position and idle-turn code, with no code of
// its own for any of them. It is what a two-player mode builds on.

#include "core/human_car.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/turn/turn_engine.hpp"
#include "platform/physics/physics.hpp"
#include "solo_fixture.hpp"

namespace gr::testing {
namespace {

// Car 2 alone: its start, its turn routine and the end of its back-to-position turn are the only
// steps it writes; everything else is the engine's.
class CarTwoRace : public Cloneable<CarTwoRace, TurnEngine> {
  public:
    std::string_view TypeName() const override { return "CarTwoRace"; }
    std::string_view ModeName() const override { return "CarTwo"; }

    void START_THE_GAME() override {
        Gameplay* g = Record();
        auto car = Human(2);
        if (!g || !car) return;
        turn::SetEntry(car->back_buttons, 0, car->back_button0.Get());
        if (GameObject* m = turn::Entry(car->markers, 0)) {
            const Vec3 d = turn::PositionOf(car->destination);
            m->SetPosition({d.x, d.y, kMarkerZ});
        }
        g->Round = 1;
        g->Round2 = 1;
        g->Turn = 2;
        UpdateLine2();
        UpdateButton();
        RestartTurnTimer();
    }
    void UpdateButton() override {
        auto car = Human(2);
        if (!car) return;
        ShowBackButtons(*car, ScriptGameplay->Turn == 2);
        CameraToChoice(*car);
        RefreshCandidates(*car);
    }
    Routine PLAY_2() override {
        auto car = Human(2);
        if (!car) co_return;
        BeginMove(*car);
        ShowCandidates(*car, 1, 9, false);
        EndTurn();
        co_await StartRoutine("IsMovementFinished2");
        co_await EndOfFrame{};
        co_await EndOfFrame{};
        co_await EndOfFrame{};
        UpdateButton();
        auto after = Human(2);
        if (after && after->finish != 1) OfferNextMove(*after);
    }

  protected:
    void SetUp() override {
        SetUpReferences();
        if (auto car = Human(2))
            if (GameObject* box = car->collider.Get())
                box->GetComponent<TriggerBox2D>()->SetEnabled(false);
    }
    void Update() override {
        if (!IsActiveMode()) return;
        auto car = Human(2);
        if (!car) return;
        KeepFreeMarkerEntry(2);
        car->CopyTriggerFlags();
        DriveHumanCar(*car, kCarSpeed * device().clock().deltaTime());
    }
    int TimedCar() override { return 2; }
    void BackTurnEnds(HumanCar& /*car*/) override { EndTurn(); }

  private:
    // Car 2's turn again, the next round and the next marker index, the timer restarted.
    void EndTurn() {
        Gameplay* g = ScriptGameplay.Get();
        g->Turn = 2;
        g->Round += 1;
        UpdateLine2();
        g->Round2 += 1;
        RestartTurnTimer();
    }
};

class CarTwo : public SoloTest {
  protected:
    CarTwoRace* mode = nullptr;

    void SetUp() override {
        FreshPlayer();
        device.store().SetString(keys::kGamemode, "CarTwo");
        LoadTrack(1);
        mode = G().gameObject().AddComponent<CarTwoRace>();
        mode->ScriptGameplay = Record();
        driver.Frames(1);  // every scripted mode removes itself; this one sets up
        ASSERT_EQ(Record()->ScriptGameplayRacing.Get(), nullptr);
        mode->START_THE_GAME();
    }
    bool Candidate2Shown(int k) { return Shown(G().CandidateButton(2, k)); }
    Vec2 Candidate2At(int k) { return G().CandidateButton(2, k)->position().xy(); }
    Vec2 Marker2At(int k) { return G().Player2Pos[static_cast<size_t>(k)]->position().xy(); }
    void Play2(int k) {
        mode->PLAY_2_(k);
        for (int f = 0; f < 1200 && mode->RunningRoutineCount("PLAY_2") > 0; ++f) driver.Frames(1);
        ASSERT_EQ(mode->RunningRoutineCount("PLAY_2"), 0) << "the move never ended";
    }
};

TEST_F(CarTwo, MovesGoesBackAndTakesAnIdleTurnThroughTheSharedEngine) {
    const TrackData t = ReadTrack(1);
    const Vec2 start = G().SpritePlayer2->position().xy();
    ASSERT_EQ(start, t.starts[1]);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(Candidate2Shown(k), k <= 3) << k;
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(CandidateShown(k)) << "car 1's " << k;

    // A first move straight on: marker 1, the move counted, the car on it and nine candidates
    // around the projected point; the move-segment box over the move.
    Play2(2);
    EXPECT_EQ(G().NumberOfMoves2, 1);
    EXPECT_EQ(G().Round2, 2);
    EXPECT_EQ(Marker2At(1), start + Vec2(1, 0));
    EXPECT_EQ(G().SpritePlayer2->position().xy(), start + Vec2(1, 0));
    EXPECT_EQ(G().Player2->position().xy(), start + Vec2(2, 0));
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(Candidate2Shown(k)) << k;
    EXPECT_NEAR(Candidate2At(5).x, start.x + 2, 1e-4);
    GameObject* box = G().Player2Collider.Get();
    EXPECT_TRUE(box->GetComponent<TriggerBox2D>()->enabled());
    EXPECT_NEAR(box->position().x, start.x + 0.5f, 1e-4);
    EXPECT_NEAR(box->GetComponent<TriggerBox2D>()->size.x, 1.0f, 1e-4);

    // Off the track: car 2's trigger flags it, no candidate is offered and the faces of its
    // earlier positions are.
    for (int n = 0; n < 12 && G().Player2Out == 0; ++n) {
        int out = 0;
        const Vec2 at = Marker2At(G().Round2 - 1);
        for (int k = 1; k <= 9 && out == 0; ++k)
            if (Candidate2Shown(k) && ContactsOfMove(t, at, Candidate2At(k)).out) out = k;
        Play2(out ? out : 1);
    }
    ASSERT_EQ(G().Player2Out, 1);
    const int round = G().Round2;
    for (int k = 1; k <= 9; ++k) EXPECT_FALSE(Candidate2Shown(k)) << k;
    EXPECT_EQ(G().PosSelected2, round - 2);
    EXPECT_TRUE(Shown(G().ButtonPlayer2Position[0]->GetChild(0)));
    EXPECT_EQ(G().Player1Out, 0);  // car 1 is untouched

    // Back to position 1: a turn of its own, the later markers gone, the velocity it had there.
    const int moves = G().NumberOfMoves2;
    const Vec2 m0 = Marker2At(0), m1 = Marker2At(1);
    mode->BackToPosition2(1);
    driver.Frames(2);
    EXPECT_EQ(G().NumberOfMoves2, moves + 1);
    EXPECT_EQ(G().Round2, 2);
    EXPECT_EQ(G().Player2Out, 0);
    EXPECT_EQ(mode->ScriptTestTrack2->Player2Out, 0);
    EXPECT_EQ(G().Player2Pos.size(), 3u);  // markers 0 and 1, and the free entry
    EXPECT_EQ(G().Player2->position().xy(), m1 * 2.0f - m0);
    EXPECT_EQ(G().SpritePlayer2->position().xy(), m1);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(Candidate2Shown(k)) << k;

    // Thirty seconds idle: the engine counts car 2's idle turn and plays it straight on.
    driver.Seconds(30.5);
    for (int f = 0; f < 1200 && mode->RunningRoutineCount("PLAY_2") > 0; ++f) driver.Frames(1);
    EXPECT_EQ(G().NumberOfAFK2, 1);
    EXPECT_EQ(G().NumberOfAFK1, 0);
    EXPECT_EQ(G().NumberOfMoves2, moves + 2);
    EXPECT_EQ(Marker2At(2), m1 * 2.0f - m0);
}

}  // namespace
}  // namespace gr::testing
