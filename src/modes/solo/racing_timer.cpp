// The turn timer: 30 seconds a turn, counted only while nothing pauses the race; at a time-out
// it counts an idle turn and plays the move for the player, and the fourth idle turn ends the
// race once its notice is closed.

#include "core/touch_camera.hpp"
#include "modes/solo/racing_util.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace racing;

namespace {

bool Paused(const Gameplay& g, const TouchCamera* cam) {
    if (cam && cam->MenuIsDisplayed == 1) return true;
    if (g.FinishTheGamePlayed == 1) return true;
    for (const ObjectRef* p :
         {&g.PanelNoMorePositions, &g.PanelNoMoreShield, &g.PanelPlayer1IsWaiting,
          &g.PanelNoMoreAFK, &g.PanelEgality, &g.PanelVictory1, &g.PanelVictory2})
        if (ActiveInScene(*p)) return true;
    return false;
}

}  // namespace

Routine GameplayRacing::StartChrono() {
    const Clock& clock = device().clock();
    float starting_time = clock.time();
    for (;;) {
        Gameplay* g = ScriptGameplay.Get();
        if (!g) co_return;
        if (clock.time() - starting_time >= kTurnSeconds) break;
        while (Paused(*g, ScriptTouchCamera.Get())) {
            starting_time = clock.time() - g->TimeOfChrono;
            co_await EndOfFrame{};
            g = ScriptGameplay.Get();
            if (!g) co_return;
        }
        g->TimeOfChrono = clock.time() - starting_time;
        if (Image* fill = g->ImageTimeCounter.Get())
            fill->fillAmount = (kTurnSeconds - g->TimeOfChrono) / kTurnSeconds;
        co_await EndOfFrame{};
    }

    Gameplay* g = ScriptGameplay.Get();
    if (g->NumberOfAFK1 >= 3) {
        g->NumberOfAFK1 += 1;
        Show(g->PanelNoMoreAFK, true);
        if (TouchCamera* cam = ScriptTouchCamera.Get()) {
            cam->ZoomIsActived = 0;
            cam->DeplacementIsActived = 0;
        }
    } else {
        g->NumberOfAFK1 += 1;
        if (g->Player1Out == 1) {
            BackToPosition1(g->Round1 - 2);
        } else if (g->Round1 < 2) {
            PLAY_1_(2);
        } else {
            PLAY_1_(5);
        }
    }
    co_await NextFrame{};
}

}  // namespace gr
