#include "modes/tutorial/gameplay_tutorial.hpp"

#include "core/gameplay.hpp"

namespace gr {

void GameplayTutorial::BackToPositionTapped(Gameplay& g, int car, int index) {
    if (car != 1) {
        RaceMode::BackToPositionTapped(g, car, index);
        return;
    }
    // Car 1 may go back only where the lesson says; any other marker is a wrong move.
    if (index == kLessonBackPosition) {
        g.BackToPosition1(index);
        PlayTutorial();
    } else {
        WrongMove();
    }
}

}  // namespace gr
