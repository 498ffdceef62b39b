#pragma once
// `GameplayTutorial`: the guided solo race on "Track4". This is the mode's seam in the race
// scene; the lesson fills these operations.

#include "modes/solo/gameplay_racing.hpp"

namespace gr {

class GameplayTutorial : public Cloneable<GameplayTutorial, RaceMode> {
public:
    std::string_view TypeName() const override { return "GameplayTutorial"; }
    std::string_view ModeName() const override { return "Tutorial"; }
    // Shows the next lesson text.
    virtual void PlayTutorial() {}
    // Refuses a move with the wrong-move hint.
    virtual void WrongMove() {}
};

}  // namespace gr
