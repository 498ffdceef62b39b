// Back to position: after leaving the track, a car goes back to one of its earlier positions.
// Going back is a turn of its own: it costs a move, the later markers go, and the car starts again
// with the velocity it had when it first reached that position. The mode says what else the turn
// does (BackTurnCounted, BackTurnEnds).

#include <cmath>

#include "core/touch_camera.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/turn/turn_engine.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"
#include "track/move_rule.hpp"

namespace gr {

using namespace turn;

void TurnEngine::BackToPosition1(int l) { BackToPosition(1, l); }
void TurnEngine::BackToPosition2(int l) { BackToPosition(2, l); }

void TurnEngine::BackToPosition(int n, int l) {
    Gameplay* g = Record();
    auto car = Human(n);
    if (!g || !car) return;
    // Only an earlier position that still has its marker can be gone back to.
    if (l < 0 || l > car->round - 2 || !Entry(car->markers, l)) {
        log().Write("back-to-position refused: car " + std::to_string(n) + " has no position " +
                    std::to_string(l) + " to go back to");
        return;
    }
    if (GameObject* box = car->collider.Get())
        if (auto* t = box->GetComponent<TriggerBox2D>()) t->SetEnabled(false);
    car->moves += 1;
    TouchCamera* cam = ScriptTouchCamera.Get();
    if (cam) {
        cam->DeplacementIsActived = 0;
        cam->DeplacementIsActived2 = 1;
    }
    const Vec3 m = PositionOf(Entry(car->markers, l));
    SetXY(car->destination, m);
    SetXY(car->anchor, m);
    SetXY(car->sprite, PositionOf(car->anchor));
    car->round = l;
    g->Turn = TurnWhileMoving(n);
    car->ClearOut();
    UpdateLine(n);
    BackTurnCounted(*car);
    UpdateButton();
    for (g->i = l + 1; g->i < static_cast<int>(car->markers.size()); ++g->i) {
        if (GameObject* o = Entry(car->markers, g->i)) scene().Destroy(o);
        if (GameObject* o = Entry(car->back_buttons, g->i)) scene().Destroy(o);
    }
    ResizeMarkersOf(n, l + 1, l + 1);
    ResizeBackButtonsOf(n, l + 1, l + 1);
    if (GameObject* sprite = car->sprite.Get()) {
        if (car->markers.size() > 1) {
            // Facing along the move that first brought the car to marker l.
            const Vec3 before = PositionOf(Entry(car->markers, l - 1));
            const Vec3 d = PositionOf(car->destination) - before;
            const float angle = std::atan2(d.y, d.x) * kRadToDeg;
            GameObject* from = Entry(car->markers, car->round - 1);
            sprite->SetRotation(SlerpAngleDeg(from ? from->rotation() : 0.0f, angle,
                                              360.0f * device().clock().deltaTime()));
        } else {
            sprite->SetRotation(0.0f);  // back at the start: the neutral heading
        }
    }
    BackTurnEnds(*car);
    UpdateButton();
    if (car->finish != 1 && car->round > 1) {
        const Vec3 a = PositionOf(Entry(car->markers, l));
        const Vec3 b = PositionOf(Entry(car->markers, l - 1));
        const Vec2 p = ProjectedPoint(b.xy(), a.xy());
        SetXY(car->destination, p.x, p.y);
        SetXY(car->anchor, PositionOf(car->destination));
        SetXY(car->sprite, a);
    }
}

}  // namespace gr
