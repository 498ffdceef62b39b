// The turn timer: 30 seconds a turn, counted only while nothing pauses the race; at a time-out
// it counts an idle turn of the timed car and plays the move for it, and the fourth idle turn
// ends the race once its notice is closed.

#include "core/race_phase.hpp"
#include "core/touch_camera.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/turn/turn_engine.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

bool TurnEngine::TimerPaused() {
    Gameplay* g = ScriptGameplay.Get();
    return !g || !TurnTimerRuns(PhaseOf(*g, ScriptTouchCamera.Get()));
}

void TurnEngine::RestartTurnTimer() {
    StopRoutine("StartChrono");
    StartRoutine("StartChrono");
}

Routine TurnEngine::StartChrono() {
    const Clock& clock = device().clock();
    // The timer shows the colour of the player whose turn it measures.
    if (Gameplay* g = ScriptGameplay.Get())
        if (Image* fill = g->ImageTimeCounter.Get()) {
            if (g->Turn == 1) fill->color = g->ColorPlayer1;
            if (g->Turn == 2) fill->color = g->ColorPlayer2;
        }
    double starting_time = clock.timeExact();
    for (;;) {
        Gameplay* g = ScriptGameplay.Get();
        if (!g) co_return;
        if (TimeReached(starting_time, clock.timeExact(), kTurnSeconds)) break;
        while (TimerPaused()) {
            starting_time = clock.timeExact() - g->TimeOfChrono;
            co_await EndOfFrame{};
            g = ScriptGameplay.Get();
            if (!g) co_return;
        }
        g->TimeOfChrono = static_cast<float>(clock.timeExact() - starting_time);
        if (Image* fill = g->ImageTimeCounter.Get())
            fill->fillAmount = (kTurnSeconds - g->TimeOfChrono) / kTurnSeconds;
        co_await EndOfFrame{};
    }
    IdleTurn(TimedCar());
    co_await NextFrame{};
}

void TurnEngine::IdleTurn(int n) {
    Gameplay* g = ScriptGameplay.Get();
    auto car = Human(n);
    if (!g || !car) return;
    if (car->idle >= 3) {
        car->idle += 1;
        car->moves += IdlePenalty(n);
        Show(g->PanelNoMoreAFK, true);
        if (TouchCamera* cam = ScriptTouchCamera.Get()) {
            cam->ZoomIsActived = 0;
            cam->DeplacementIsActived = 0;
        }
        return;
    }
    car->idle += 1;
    PlayIdleMove(n);
}

void TurnEngine::PlayIdleMove(int n) {
    auto car = Human(n);
    if (!car) return;
    // The move played for the player: back to the last position on the track when out, else
    // straight on (the first move's middle candidate, later the projected point).
    const int k = car->round < 2 ? 2 : 5;
    if (car->out == 1) {
        if (n == 1)
            BackToPosition1(car->round - 2);
        else
            BackToPosition2(car->round - 2);
    } else if (n == 1) {
        PLAY_1_(k);
    } else {
        PLAY_2_(k);
    }
}

}  // namespace gr
