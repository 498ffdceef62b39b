// The replay of a human car, round by round along its final markers after its waiting rounds, and
// the wait for the camera at the replay's start.

#include <cmath>

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/turn/turn_engine.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

// The heading is the direction from `from` to the destination in degrees: from (0, 0) to (0, 3) it
// is 90. The turn starts from the destination's rotation, not the sprite's own, with a weight of 6
// for a frame of 1/60 second.
void TurnEngine::FaceTowards(GameObject* sprite, GameObject* destination, Vec3 from, float dt) {
    if (!sprite) return;
    const Vec3 v = PositionOf(destination) - from;
    const float angle = std::atan2(v.y, v.x) * kRadToDeg;
    sprite->SetRotation(
        SlerpAngleDeg(destination ? destination->rotation() : 0.0f, angle, dt * 360.0f));
}

// True comes only from a call that finds the car already on its point, so the step that arrives
// still returns false. A missing car counts as arrived, which keeps a replay round from waiting
// forever. Depth is not compared.
bool TurnEngine::DriveReplayStep(GameObject* car, float x, float y, float speed, float dt,
                                 bool held) {
    if (!car) return true;
    const Vec3 p = car->position();
    if (p.x == x && p.y == y) return true;
    // Tested after arrival, so a car already on its point is finished even while held.
    if (held) return false;
    // A step of no length would never arrive: the car is put on its point at once.
    const Vec3 target{x, y, kReplayZ};
    // At speed 4 and a frame of 0.02 seconds the car advances 0.08 units. The exact comparison
    // above relies on the last step ending on the target itself.
    car->SetPosition(speed > 0 ? MoveTowards(p, target, speed * dt) : target);
    return false;
}

void TurnEngine::RefuseReplay() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // Expects the menu to be open, since the call toggles it. Closing it switches zoom on, so the
    // camera flags must be cleared after this call, not before.
    DISPLAY_MENU();
    Show(g->PanelRaceNotFinished, true);
    if (TouchCamera* cam = ScriptTouchCamera.Get()) {
        cam->ZoomIsActived = 0;
        cam->DeplacementIsActived = 0;
    }
}

void TurnEngine::BeginReplay() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    TouchCamera* cam = ScriptTouchCamera.Get();
    if (!MovementCameraOn()) {
        if (cam) cam->DeplacementIsActived2 = 1;
        if (CameraFollow* f = ScriptCameraFollow.Get()) f->SmoothSpeed = CameraFollow::kSlowSpeed;
    }
    // The menu must be open here. If this call opened it instead, ReplayOfHumanCar would hold the
    // cars in place for as long as it stayed open.
    DISPLAY_MENU();
    g->ReplayPlaying = 1;
    if (cam) cam->ReplayPlaying = 1;
}

void TurnEngine::EndReplay() {
    if (Gameplay* g = ScriptGameplay.Get()) g->ReplayPlaying = 0;
    if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->ReplayPlaying = 0;
}

void TurnEngine::RewindHumanCar(HumanCar& car) {
    GameObject* start = Entry(car.markers, 0);
    SetXY(car.anchor, PositionOf(start));
    SetXY(car.sprite, PositionOf(car.anchor));
    if (GameObject* sprite = car.sprite.Get()) sprite->SetRotation(0.0f);
    // The markers are shown again one by one as the replay reaches them.
    for (const ObjectRef& m : car.markers) {
        // Markers fill the list from the front, so the first empty entry ends them.
        if (!m.Get()) break;
        m->SetActive(false);
    }
    // The loop above hid the start marker with the others.
    if (start) start->SetActive(true);
    if (LineRenderer* l = car.line.Get()) {
        const Vec3 p = PositionOf(start);
        l->SetPositionCount(1);
        l->SetPosition(0, {p.x, p.y, kTrailZ});
    }
}

Routine TurnEngine::ReplayOfPlayer1Race() {
    const Gameplay* g = ScriptGameplay.Get();
    return ReplayOfHumanCar(1, g ? g->RoundsOfPenalty : 0);
}

Routine TurnEngine::ReplayOfPlayer2Race() {
    const Gameplay* g = ScriptGameplay.Get();
    return ReplayOfHumanCar(2, g ? g->RoundsOfPenalty2 : 0);
}

// Plays one round of the replay for one car. Once the record and car are found, each way out adds
// exactly one to `ActionsForThisRoundFinished`, so a car with nothing to do still reports its
// round as done.
Routine TurnEngine::ReplayOfHumanCar(int n, int penalty) {
    Gameplay* g = ScriptGameplay.Get();
    auto car = Human(n);
    if (!g || !car) co_return;
    // With a penalty of 2, round 5 drives to marker 3, while round 1 gives -1, finds no marker and
    // passes as a waiting round.
    const int k = g->RoundOfReplay - penalty;
    GameObject* marker = Entry(car->markers, k);
    if (!marker) {
        log().Write("replay: car " + std::to_string(n) + " has no marker " + std::to_string(k));
        g->ActionsForThisRoundFinished += 1;
        co_return;
    }
    const Vec3 m = marker->position();
    SetXY(car->destination, m);
    // Done before the anchor moves, while it still stands where the previous round left it, so the
    // heading is that of the whole move.
    FaceTowards(car->sprite.Get(), car->destination.Get(), PositionOf(car->anchor),
                device().clock().deltaTime());
    marker->SetActive(true);
    if (LineRenderer* l = car->line.Get()) {
        // The count grows first because index `k` exists only in a line of at least k + 1 points.
        l->SetPositionCount(k + 1);
        l->SetPosition(k, {m.x, m.y, kTrailZ});
    }
    // The speed equals the length of the move, so a long move and a short one both take about a
    // second. Two markers on the same point give 0, which DriveReplayStep handles by placing the
    // car directly.
    const float speed = Distance2D(PositionOf(Entry(car->markers, k - 1)), m);
    for (;;) {
        if (DriveReplayStep(car->anchor.Get(), m.x, m.y, speed, device().clock().deltaTime(),
                            ActiveInScene(g->Menu))) {
            g->ActionsForThisRoundFinished += 1;
            co_return;
        }
        co_await EndOfFrame{};
    }
}

Routine TurnEngine::IsMovementFinishedCamera() {
    // Positions are compared to a tenth of a unit, since an exact match may never come: 2.34 and
    // 2.31 both give 2.3.
    auto round1 = [](float v) { return std::nearbyint(v * 10.0f) / 10.0f; };
    for (;;) {
        Gameplay* g = ScriptGameplay.Get();
        if (!g) co_return;
        GameObject* camera = g->Camera1.Get();
        GameObject* target = g->DestinationCamera1.Get();
        if (!camera || !target) co_return;
        const Vec3 c = camera->position(), t = target->position();
        if (round1(c.x) == round1(t.x)) co_return;
        if (round1(c.y) == round1(t.y)) co_return;
        // In a replay with the movement camera on, the routine does not wait for the target.
        if (MovementCameraOn() && g->ReplayPlaying == 1) co_return;
        co_await EndOfFrame{};
    }
}

}  // namespace gr
