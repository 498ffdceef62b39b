// The solo race's turn loop: the candidate buttons, the move rule, the turn routine, the
// computer cars' step, the trails and headings, and the arrival waits.

#include <cmath>

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"
#include "modes/solo/racing_util.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"

namespace gr {

using namespace racing;

namespace {

// The projected point 2 x M[n-1] - M[n-2] of car 1 with n = `Round1` markers placed.
Vec3 ProjectedPoint(const Gameplay& g) {
    const Vec3 a = PositionOf(Entry(g.Player1Pos, g.Round1 - 1));
    const Vec3 b = PositionOf(Entry(g.Player1Pos, g.Round1 - 2));
    return {2 * a.x - b.x, 2 * a.y - b.y, 0};
}

void ShowCandidates(const Gameplay& g, int from, int to, bool on) {
    for (int k = from; k <= to; ++k)
        if (GameObject* b = g.CandidateButton(1, k)) b->SetActive(on);
}

// The heading of a move: the rotation about z that faces along (dx, dy), reached from the
// destination object's rotation by the frame's share of a full turn.
float HeadingFrom(GameObject* destination, float dx, float dy, float dt) {
    const float angle = std::atan2(dy, dx) * kRadToDeg;
    const float from = destination ? destination->rotation() : 0.0f;
    return SlerpAngleDeg(from, angle, dt * 360.0f);
}

}  // namespace

// ---- candidate buttons ----------------------------------------------------------------------

void GameplayRacing::ShowSelectedCounter() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const bool shield = g->CounterSelected != 0;
    for (size_t k = 0; k < 5; ++k) {
        if (k < g->MovesCounterSquare.size()) Show(g->MovesCounterSquare[k], !shield);
        if (k < g->ShieldCounterSquare.size()) Show(g->ShieldCounterSquare[k], shield);
    }
}

void GameplayRacing::UpdateButton() {
    Gameplay* g = Record();
    if (!g) return;
    if (g->Turn == 1 || g->Turn == 3) {
        for (int k = 0; k <= g->Round1 - 1; ++k)
            if (GameObject* b = Entry(g->ButtonPlayer1Position, k)) b->SetActive(g->Turn == 1);
    }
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
    if (g->Turn == 1 && !MovementCameraOn()) {
        if (g->Round1 < 2 || g->Player1Finish == 1) {
            SetXY(g->DestinationCamera1, PositionOf(g->Destination1));
        } else {
            SetXY(g->DestinationCamera1, ProjectedPoint(*g));
        }
    }
    if (g->Round == 0) {
        ShowCandidates(*g, 1, 9, false);
        for (int k = 1; k <= 9; ++k)
            if (GameObject* b = g->CandidateButton(2, k)) b->SetActive(false);
    }
    // The trigger's own flag: the copy in the record may lag a frame behind it.
    const int out = ScriptTestTrack1 ? ScriptTestTrack1->Player1Out : g->Player1Out;
    if (g->Round == 1 || g->Round1 == 1) {
        const bool h = g->Turn == 1 && g->ReplayPlaying != 1;
        ShowCandidates(*g, 1, 3, h);
        ShowCandidates(*g, 4, 9, false);
    }
    if (g->Round1 > 1) {
        if (g->Turn == 1 && (out != 0 || g->ReplayPlaying == 1)) {
            // left as they are
        } else {
            ShowCandidates(*g, 1, 9, g->Turn == 1);
        }
    }
    if (out == 1 && g->Turn == 1) {
        for (int k = 0; k <= g->Round1 - 2; ++k)
            if (GameObject* face = Child(Entry(g->ButtonPlayer1Position, k), 0))
                face->SetActive(true);
        ShowCandidates(*g, 1, 9, false);
        if (!MovementCameraOn())
            SetXY(g->DestinationCamera1, PositionOf(Entry(g->Player1Pos, g->Round1 - 2)));
        if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->DeplacementIsActived = 1;
        g->PosSelected1 = g->Round1 - 2;
    } else {
        for (int k = 0; k <= g->Round1 - 1; ++k)
            if (GameObject* face = Child(Entry(g->ButtonPlayer1Position, k), 0))
                face->SetActive(false);
    }
}

bool GameplayRacing::MoveAllowed(int k) {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return false;
    if (k < 1 || k > 9) {
        log().Write("move refused: there is no candidate " + std::to_string(k));
        return false;
    }
    // Once player 1 has finished, the race is over or a replay runs, the buttons may still be
    // drawn, but they move nothing.
    if (g->Player1Finish == 1 || g->FinishTheGamePlayed == 1 || g->ReplayPlaying == 1) {
        log().Write("move refused: the race of player 1 is over");
        return false;
    }
    if (!g->CandidateButton(1, k)) {
        log().Write("move refused: the scene has no candidate " + std::to_string(k));
        return false;
    }
    return true;
}

void GameplayRacing::PLAY_1_(int k) {
    if (!MoveAllowed(k)) return;
    Gameplay* g = ScriptGameplay.Get();
    g->Turn = 3;
    SetXY(g->Destination1, PositionOf(g->CandidateButton(1, k)));
    StartRoutine(PLAY_1(), "PLAY_1");
}

// ---- the turn routine -----------------------------------------------------------------------

Routine GameplayRacing::PLAY_1() {
    TurnFirstStep();
    co_await StartRoutine("IsMovementFinished1");
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    TurnLastStep();
}

void GameplayRacing::TurnFirstStep() {
    Gameplay* g = Record();
    if (!g) return;
    if (CameraFollow* f = ScriptCameraFollow.Get(); f && f->DeplacementStarted == 1)
        f->DeplacementStarted = 0;
    g->NumberOfMoves1 += 1;
    SetXY(g->Player1, PositionOf(g->SpritePlayer1));
    SetXY(g->SpritePlayer1, PositionOf(g->Player1));
    UpdateRotation();
    if (GameObject* tmpl = Entry(g->Player1Pos, 0)) {
        GameObject* copy = scene().Instantiate(*tmpl, tmpl->parent());
        copy->SetName(MarkerName(*tmpl, g->Round1));
        const Vec3 d = PositionOf(g->Destination1);
        copy->SetPosition({d.x, d.y, kMarkerZ});
        SetEntry(g->Player1Pos, g->Round1, copy);
        SetEntry(g->ButtonPlayer1Position, g->Round1, Child(Child(copy, 0), 0));
    } else {
        log().Write("marker refused: car 1 has no marker template");
    }
    UpdateLine1();
    g->Round3 += 1;
    UpdateButton();
    StepComputerCars();
    ShowCandidates(*g, 1, 9, false);
    NextRound(*g);
}

void GameplayRacing::NextRound(Gameplay& g) {
    g.Turn = 1;
    g.Round += 1;
    UpdateLine1();
    g.Round1 += 1;
    StopRoutine("StartChrono");
    StartRoutine("StartChrono");
}

void GameplayRacing::TurnLastStep() {
    Gameplay* g = Record();
    if (!g) return;
    UpdateButton();
    if (g->Player1Finish == 1) return;
    if (g->Round1 > 1 && g->Player1Out != 1) {
        const Vec3 p = ProjectedPoint(*g);
        SetXY(g->Destination1, p);
        SetXY(g->Player1, p);
        SetXY(g->SpritePlayer1, PositionOf(Entry(g->Player1Pos, g->Round1 - 1)));
    } else if (g->Player1Out == 1) {
        ShowCandidates(*g, 1, 9, false);
        if (!MovementCameraOn())
            SetXY(g->DestinationCamera1, PositionOf(Entry(g->Player1Pos, g->Round1 - 2)));
        if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->DeplacementIsActived = 1;
        g->PosSelected1 = g->Round1 - 2;
    }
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
    if (s < 0 || s >= static_cast<int>(points.size())) return;
    *car.moves += 1;
    const Vec3 target = points[static_cast<size_t>(s)];
    SetXY(*car.destination, target.x, target.y);
    if (GameObject* tmpl = Entry(*car.markers, 0)) {
        GameObject* copy = scene().Instantiate(*tmpl, tmpl->parent());
        copy->SetName(MarkerName(*tmpl, s));
        const Vec3 d = PositionOf(*car.destination);
        copy->SetPosition({d.x, d.y, kMarkerZ});
        SetEntry(*car.markers, s, copy);
    } else {
        log().Write("marker refused: car " + std::to_string(n) + " has no marker template");
    }
    UpdateLineOf(n);
    UpdateRotationOf(n);
    if (static_cast<int>(points.size()) == s + 1) {
        StartRoutine("Finish" + std::to_string(n));
        log().Write("Arrivé du joueur " + std::to_string(n));
    }
}

Routine GameplayRacing::Finish3() { return FinishOf(3); }
Routine GameplayRacing::Finish4() { return FinishOf(4); }
Routine GameplayRacing::Finish5() { return FinishOf(5); }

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

void GameplayRacing::UpdateLine1() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g || g->ReplayPlaying == 1) return;
    LineRenderer* line = g->LinePlayer1.Get();
    if (!line) return;
    line->SetPositionCount(static_cast<int>(g->Player1Pos.size()));
    const int count = line->positionCount();
    for (g->i = 0; g->i < g->Round1 && g->i < count; ++g->i) {
        const Vec3 m = PositionOf(Entry(g->Player1Pos, g->i));
        line->SetPosition(g->i, {m.x, m.y, kTrailZ});
    }
    const Vec3 d = PositionOf(g->Destination1);
    for (g->i = g->Round1 < 0 ? 0 : g->Round1; g->i < count; ++g->i)
        line->SetPosition(g->i, {d.x, d.y, kTrailZ});
}

void GameplayRacing::UpdateLineOf(int n) {
    Gameplay* g = ScriptGameplay.Get();
    ComputerCar car = Car(n);
    if (!g || !car.valid()) return;
    LineRenderer* line = car.line->Get();
    if (!line) return;
    line->SetPositionCount(static_cast<int>(car.markers->size()));
    const int count = line->positionCount();
    for (g->i = 0; g->i < g->Round3 + 1 && g->i < count; ++g->i) {
        const Vec3 m = PositionOf(Entry(*car.markers, g->i));
        line->SetPosition(g->i, {m.x, m.y, kTrailZ});
    }
    const Vec3 d = PositionOf(*car.destination);
    for (g->i = g->Round3 + 1 < 0 ? 0 : g->Round3 + 1; g->i < count; ++g->i)
        line->SetPosition(g->i, {d.x, d.y, kTrailZ});
}

void GameplayRacing::UpdateLine3() { UpdateLineOf(3); }
void GameplayRacing::UpdateLine4() { UpdateLineOf(4); }
void GameplayRacing::UpdateLine5() { UpdateLineOf(5); }

void GameplayRacing::UpdateRotation() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    GameObject* sprite = g->SpritePlayer1.Get();
    if (!sprite) return;
    const Vec3 d = PositionOf(g->Destination1) - PositionOf(g->Player1);
    sprite->SetRotation(HeadingFrom(g->Destination1.Get(), d.x, d.y, device().clock().deltaTime()));
}

void GameplayRacing::UpdateRotationOf(int n) {
    ComputerCar car = Car(n);
    if (!car.valid()) return;
    GameObject* sprite = car.sprite->Get();
    if (!sprite) return;
    const Vec3 d = PositionOf(*car.destination) - PositionOf(*car.player);
    sprite->SetRotation(
        HeadingFrom(car.destination->Get(), d.x, d.y, device().clock().deltaTime()));
}

void GameplayRacing::UpdateRotation3() { UpdateRotationOf(3); }
void GameplayRacing::UpdateRotation4() { UpdateRotationOf(4); }
void GameplayRacing::UpdateRotation5() { UpdateRotationOf(5); }

// ---- arrival waits --------------------------------------------------------------------------

Routine GameplayRacing::IsMovementFinished1() {
    for (;;) {
        Gameplay* g = ScriptGameplay.Get();
        if (!g) co_return;
        if (SamePosition(PositionOf(g->SpritePlayer1), PositionOf(g->Destination1)) ||
            g->Player1Finish != 0 || g->Player1Out != 0)
            break;
        co_await EndOfFrame{};
    }
    Gameplay* g = ScriptGameplay.Get();
    GameObject* box_object = g->Player1Collider.Get();
    TriggerBox2D* box = box_object ? box_object->GetComponent<TriggerBox2D>() : nullptr;
    if (!box) co_return;
    if (g->Round1 > 1) {
        box->SetEnabled(true);
        const Vec3 b = PositionOf(Entry(g->Player1Pos, g->Round1 - 2));
        const Vec3 a = PositionOf(Entry(g->Player1Pos, g->Round1 - 1));
        const Vec3 at = box_object->position();
        box_object->SetPosition({(a.x + b.x) / 2, at.y, at.z});
        box_object->SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, at.z});
        const float dx = a.x - b.x, dy = a.y - b.y;
        box->size.x = std::sqrt(dx * dx + dy * dy);
        box_object->SetRotation(
            HeadingFrom(g->Destination1.Get(), dx, dy, device().clock().deltaTime()));
    } else {
        box->SetEnabled(false);
    }
}

Routine GameplayRacing::IsMovementFinished3() {
    for (;;) {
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
