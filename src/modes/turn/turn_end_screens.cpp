// The end screens after a race's result: the giant medal's screen, then the end screen with
// the experience and coins, then the menu on its end-of-race page.

#include "modes/turn/end_screens.hpp"
#include "modes/turn/turn_engine.hpp"

namespace gr {

using namespace turn;

void TurnEngine::HIDE_GIANT_MEDALS() {
    Gameplay* g = Record();
    if (!g) return;
    HidePanels();
    Show(g->EndScreen, true);
    ShowGiantMedal(*g, 0);
    SetCamera(ScriptTouchCamera.Get(), 0);
    Show(g->ButtonFullScreenGiantMedals, false);
    Show(g->ButtonFullScreenEndScreen, true);
}

void TurnEngine::HIDE_END_SCREEN() {
    Gameplay* g = Record();
    if (!g) return;
    HidePanels();
    Show(g->PanelEndOfRace, true);
    ShowGiantMedal(*g, 0);
    Show(g->EndScreen, false);
    SetCamera(ScriptTouchCamera.Get(), 1);
    Show(g->ButtonFullScreenEndScreen, false);
    SetAnimateGiantMedals(*g, false);
    DISPLAY_MENU();
}
}  // namespace gr
