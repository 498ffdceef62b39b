// Back to position: after leaving the track, car 1 goes back to one of its earlier positions.
// Going back is a turn of its own: it costs a move, the computer cars step, the later markers
// go, and the car starts again with the velocity it had when it first reached that position.

#include <cmath>

#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"
#include "modes/solo/racing_util.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"

namespace gr {

using namespace racing;

void GameplayRacing::BackToPosition1(int l) {
    Gameplay* g = Record();
    if (!g) return;
    // Only an earlier position that still has its marker can be gone back to.
    if (l < 0 || l > g->Round1 - 2 || !Entry(g->Player1Pos, l)) {
        log().Write("back-to-position refused: car 1 has no position " + std::to_string(l) +
                    " to go back to");
        return;
    }
    if (GameObject* box = g->Player1Collider.Get())
        if (auto* t = box->GetComponent<TriggerBox2D>()) t->SetEnabled(false);
    g->NumberOfMoves1 += 1;
    TouchCamera* cam = ScriptTouchCamera.Get();
    if (cam) {
        cam->DeplacementIsActived = 0;
        cam->DeplacementIsActived2 = 1;
    }
    const Vec3 m = PositionOf(Entry(g->Player1Pos, l));
    SetXY(g->Destination1, m);
    SetXY(g->Player1, m);
    SetXY(g->SpritePlayer1, PositionOf(g->Player1));
    g->Round1 = l;
    g->Turn = 3;
    if (TestTrack1* t = ScriptTestTrack1.Get()) t->Player1Out = 0;
    g->Player1Out = 0;
    UpdateLine1();
    g->Round3 += 1;
    UpdateButton();
    for (g->i = l + 1; g->i < static_cast<int>(g->Player1Pos.size()); ++g->i) {
        if (GameObject* o = Entry(g->Player1Pos, g->i)) scene().Destroy(o);
        if (GameObject* o = Entry(g->ButtonPlayer1Position, g->i)) scene().Destroy(o);
    }
    ResizePlayer1Array(l + 1, l + 1);
    ResizeButtonPlayer1Array(l + 1, l + 1);
    if (GameObject* sprite = g->SpritePlayer1.Get()) {
        if (g->Player1Pos.size() > 1) {
            // Facing along the move that first brought the car to marker l.
            const Vec3 before = PositionOf(Entry(g->Player1Pos, l - 1));
            const Vec3 d = PositionOf(g->Destination1) - before;
            const float angle = std::atan2(d.y, d.x) * kRadToDeg;
            GameObject* from = Entry(g->Player1Pos, g->Round1 - 1);
            sprite->SetRotation(SlerpAngleDeg(from ? from->rotation() : 0.0f, angle,
                                              360.0f * device().clock().deltaTime()));
        } else {
            sprite->SetRotation(0.0f);  // back at the start: the neutral heading
        }
    }
    StepComputerCars();
    NextRound(*g);
    UpdateButton();
    if (g->Player1Finish != 1 && g->Round1 > 1) {
        const Vec3 a = PositionOf(Entry(g->Player1Pos, l));
        const Vec3 b = PositionOf(Entry(g->Player1Pos, l - 1));
        SetXY(g->Destination1, 2 * a.x - b.x, 2 * a.y - b.y);
        SetXY(g->Player1, PositionOf(g->Destination1));
        SetXY(g->SpritePlayer1, a);
    }
}

}  // namespace gr
