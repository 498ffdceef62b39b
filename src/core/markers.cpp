#include "core/markers.hpp"

#include "core/race_mode.hpp"
#include "platform/device/device.hpp"

namespace gr {

bool TestButtonClicked::Accepts(const std::vector<ObjectRef>& buttons, int round, int out,
                                int turn_wanted) {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) {
        log().Write("TestButtonClicked: no Gameplay set on " + gameObject().Path());
        return false;
    }
    // Before the car's first position is counted no marker is current: nothing to go back from.
    const int current = round - 1;
    if (current < 0 || current >= static_cast<int>(buttons.size())) {
        log().Write("back-to-position refused: the car has no current position " +
                    std::to_string(current));
        return false;
    }
    if (buttons[static_cast<size_t>(current)].Get() == &gameObject()) return false;
    return out == 1 && g->Turn == turn_wanted && g->FinishTheGamePlayed == 0;
}

void TestButtonClicked::BACK_TO_POSITION_1() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g || !Accepts(g->ButtonPlayer1Position, g->Round1, g->Player1Out, 1)) return;
    GoBack(*g, g->ButtonPlayer1Position, 1);
}

void TestButtonClicked::BACK_TO_POSITION_2() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g || !Accepts(g->ButtonPlayer2Position, g->Round2, g->Player2Out, 2)) return;
    GoBack(*g, g->ButtonPlayer2Position, 2);
}

void TestButtonClicked::GoBack(Gameplay& g, const std::vector<ObjectRef>& buttons, int car) {
    // The list is read afresh at every step: a handler may shorten it. The active mode says
    // what the tap does; with none, the record's back to position (which reaches no mode).
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].Get() != &gameObject()) continue;
        if (RaceMode* mode = g.ActiveMode())
            mode->BackToPositionTapped(g, car, static_cast<int>(i));
        else if (car == 1)
            g.BackToPosition1(static_cast<int>(i));
        else
            g.BackToPosition2(static_cast<int>(i));
    }
}

}  // namespace gr
