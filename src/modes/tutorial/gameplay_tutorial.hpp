#pragma once
// `GameplayTutorial`: the guided solo race on "Track4". It is the solo race with lessons over it:
// until the lessons fill these operations it races exactly as the solo race does, with the
// tutorial's own answers to the record's and the triggers' questions (exits are free, the
// crossed-line notice is not shown, and only the lesson's position 18 may be gone back to).

#include "modes/solo/gameplay_racing.hpp"

namespace gr {

class GameplayTutorial : public Cloneable<GameplayTutorial, GameplayRacing> {
  public:
    std::string_view TypeName() const override { return "GameplayTutorial"; }
    std::string_view ModeName() const override { return "Tutorial"; }
    // Shows the next lesson text.
    virtual void PlayTutorial() {}
    // Refuses a move with the wrong-move hint.
    virtual void WrongMove() {}

    // The lesson's position to go back to after its planned exit.
    static constexpr int kLessonBackPosition = 18;

    bool ChargesShieldOnExit(int /*car*/) const override { return false; }
    bool ShowsCrossedPanel(int car) const override { return car != 1; }
    void BackToPositionTapped(Gameplay& g, int car, int index) override;
};

}  // namespace gr
