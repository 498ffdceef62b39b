// The solo race's turn loop on the turn engine: the candidate-button refresh, the turn routine,
// back to position's computer-car step, the computer cars' step, trails and headings, and their
// arrival wait.

#include <cmath>

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"
#include "modes/solo/racing_util.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"

namespace gr {

using namespace turn;

// ---- candidate buttons ----------------------------------------------------------------------

void GameplayRacing::UpdateButton() {
    Gameplay* g = Record();
    auto car = Human(1);
    auto car2 = Human(2);
    if (!g || !car) return;
    if (g->Turn == 1 || g->Turn == 3) ShowBackButtons(*car, g->Turn == 1);
    // With Turn at 1 only AntiClick1 is hidden and at 3 all four are shown. Any other value leaves
    // them as they were.
    if (g->Turn == 1) {
        Show(g->AntiClick1, false);
        Show(g->AntiClick3, true);
        Show(g->AntiClick4, true);
        Show(g->AntiClick5, true);
    } else if (g->Turn == 3) {
        for (ObjectRef* c : {&g->AntiClick1, &g->AntiClick3, &g->AntiClick4, &g->AntiClick5})
            Show(*c, true);
    }
    ShowSelectedCounter();
    g->i = 0;
    CameraToChoice(*car);
    // Round is 0 until OpenFirstRound sets it to 1. RefreshCandidates below may still show some of
    // the first car's buttons again.
    if (g->Round == 0) {
        ShowCandidates(*car, 1, 9, false);
        ShowCandidates(*car2, 1, 9, false);
    }
    // This runs after CameraToChoice because, for a car that is out, ChooseBackPosition puts the
    // camera's destination on an earlier marker, and that placing has to win.
    RefreshCandidates(*car);
}

// ---- the turn routine -----------------------------------------------------------------------

Routine GameplayRacing::PLAY_1() {
    TurnFirstStep();
    co_await StartRoutine("IsMovementFinished1");
    // The arrival wait ends by laying the move-segment box. Three frames pass with it in place
    // before TurnLastStep reads the car's out flag to pick the next offer.
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    TurnLastStep();
}

// Round3 must go up before StepComputerCars, which uses it as the index into the cars' points:
// raised from 0 to 1, it sends them to points[1]. The first UpdateButton still sees the Turn set
// when the candidate was chosen, since NextRound changes it only at the end.
void GameplayRacing::TurnFirstStep() {
    Gameplay* g = Record();
    auto car = Human(1);
    if (!g || !car) return;
    BeginMove(*car);
    g->Round3 += 1;
    UpdateButton();
    StepComputerCars();
    ShowCandidates(*car, 1, 9, false);
    NextRound(*g);
}

// Turn returns to 1 at once, even while the cars are still under way, because the computer cars
// move within the human's turn and have none of their own.
void GameplayRacing::NextRound(Gameplay& g) {
    g.Turn = 1;
    g.Round += 1;
    UpdateLine1();
    g.Round1 += 1;
    RestartTurnTimer();
}

void GameplayRacing::TurnLastStep() {
    auto car = Human(1);
    if (!car) return;
    UpdateButton();
    // A finished car still gets its buttons refreshed, but no further move is offered.
    if (car->finish == 1) return;
    OfferNextMove(*car);
}

// Going back counts as a turn for the computer cars as well, so their index rises here before
// BackTurnEnds steps them.
void GameplayRacing::BackTurnCounted(HumanCar& /*car*/) {
    if (Gameplay* g = ScriptGameplay.Get()) g->Round3 += 1;
}

void GameplayRacing::BackTurnEnds(HumanCar& /*car*/) {
    StepComputerCars();
    if (Gameplay* g = ScriptGameplay.Get()) NextRound(*g);
}

// ---- computer cars --------------------------------------------------------------------------

void GameplayRacing::StepComputerCars() {
    StepComputerCar(3);
    StepComputerCar(4);
    StepComputerCar(5);
}

void GameplayRacing::StepComputerCar(int n) {
    Gameplay* g = ScriptGameplay.Get();
    ComputerCar car = Car(n);
    if (!g || !car.valid()) return;
    const int s = g->Round3;
    const std::vector<Vec3>& points = *car.points;
    // Past its last point a computer car stays put and its move count stops. With 12 points,
    // Round3 = 11 is the last step and 12 returns here.
    if (s < 0 || s >= static_cast<int>(points.size())) return;
    *car.moves += 1;
    const Vec3 target = points[static_cast<size_t>(s)];
    SetXY(*car.destination, target.x, target.y);
    if (GameObject* tmpl = Entry(*car.markers, 0)) {
        GameObject* copy = scene().Instantiate(*tmpl, tmpl->parent());
        copy->SetName(MarkerName(*tmpl, s));
        const Vec3 d = PositionOf(*car.destination);
        copy->SetPosition({d.x, d.y, kMarkerZ});
        // The marker goes in at the same index as the point it stands for, and the array grows if
        // needed. The trail below draws one point per entry, so this comes first.
        SetEntry(*car.markers, s, copy);
    } else {
        log().Write("marker refused: car " + std::to_string(n) + " has no marker template");
    }
    ComputerLineOf(n);
    ComputerRotationOf(n);
    // The step to the last point starts the wait that sets the finish flag. The name is built from
    // the number, so it has to match Finish3, Finish4 or Finish5.
    if (static_cast<int>(points.size()) == s + 1) {
        StartRoutine("Finish" + std::to_string(n));
        log().Write("Arrivé du joueur " + std::to_string(n));
    }
}

Routine GameplayRacing::Finish3() { return FinishOf(3); }
Routine GameplayRacing::Finish4() { return FinishOf(4); }
Routine GameplayRacing::Finish5() { return FinishOf(5); }

// The finish flag is set only when the sprite stands on its destination, not when the last step is
// taken. A car that is no longer valid ends the wait with the flag unset.
Routine GameplayRacing::FinishOf(int n) {
    // One routine checks at once and after every end of frame until the car has arrived.
    for (;;) {
        ComputerCar car = Car(n);
        if (!car.valid()) co_return;
        if (SamePosition(PositionOf(*car.sprite), PositionOf(*car.destination))) {
            *car.finish = 1;
            co_return;
        }
        co_await EndOfFrame{};
    }
}

// ---- trails and headings --------------------------------------------------------------------

void GameplayRacing::ComputerLineOf(int n) {
    Gameplay* g = ScriptGameplay.Get();
    ComputerCar car = Car(n);
    if (!g || !car.valid()) return;
    LineRenderer* line = car.line->Get();
    if (!line) return;
    line->SetPositionCount(static_cast<int>(car.markers->size()));
    const int count = line->positionCount();
    // The counter is the record's own i, so nothing called in this loop may change it. With Round3
    // = 2 and five entries, points 0 to 2 come from markers and 3 and 4 lie on the destination,
    // which hides the unused tail.
    for (g->i = 0; g->i < g->Round3 + 1 && g->i < count; ++g->i) {
        const Vec3 m = PositionOf(Entry(*car.markers, g->i));
        line->SetPosition(g->i, {m.x, m.y, kTrailZ});
    }
    const Vec3 d = PositionOf(*car.destination);
    for (g->i = g->Round3 + 1 < 0 ? 0 : g->Round3 + 1; g->i < count; ++g->i)
        line->SetPosition(g->i, {d.x, d.y, kTrailZ});
}

void GameplayRacing::UpdateLine3() { ComputerLineOf(3); }
void GameplayRacing::UpdateLine4() { ComputerLineOf(4); }
void GameplayRacing::UpdateLine5() { ComputerLineOf(5); }

void GameplayRacing::ComputerRotationOf(int n) {
    ComputerCar car = Car(n);
    if (!car.valid()) return;
    GameObject* sprite = car.sprite->Get();
    if (!sprite) return;
    // The heading runs from the car's player object to its destination, so a move of (0, 5) aims
    // at 90 degrees.
    const Vec3 d = PositionOf(*car.destination) - PositionOf(*car.player);
    sprite->SetRotation(
        HeadingFrom(car.destination->Get(), d.x, d.y, device().clock().deltaTime()));
}

void GameplayRacing::UpdateRotation3() { ComputerRotationOf(3); }
void GameplayRacing::UpdateRotation4() { ComputerRotationOf(4); }
void GameplayRacing::UpdateRotation5() { ComputerRotationOf(5); }

// ---- arrival waits --------------------------------------------------------------------------

Routine GameplayRacing::IsMovementFinished3() {
    for (;;) {
        // The flag starts afresh each frame, so all three cars must stand on their destinations in
        // the same frame. One invalid car ends the whole wait.
        bool all = true;
        for (int n = 3; n <= 5; ++n) {
            ComputerCar car = Car(n);
            if (!car.valid()) co_return;
            if (!SamePosition(PositionOf(*car.sprite), PositionOf(*car.destination))) all = false;
        }
        if (all) co_return;
        co_await EndOfFrame{};
    }
}

}  // namespace gr
