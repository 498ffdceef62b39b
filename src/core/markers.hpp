#pragma once
// `TestButtonClicked`: the script on each back-to-position button of cars 1 and 2. A tap asks
// for the car to go back to the position that the button's marker stands for, when the car is
// out, it is that player's turn and the race is not over.

#include "core/gameplay.hpp"

namespace gr {

class TestButtonClicked : public Cloneable<TestButtonClicked> {
  public:
    std::string_view TypeName() const override { return "TestButtonClicked"; }
    void Fields(FieldVisitor& v) override {
        v("ScriptGameplay", static_cast<RefBase&>(ScriptGameplay));
    }
    Ref<Gameplay> ScriptGameplay;

    void BACK_TO_POSITION_1();
    void BACK_TO_POSITION_2();

  private:
    // The tap is refused unless the button is not the car's current position, the car is out,
    // it is that player's turn and the race is not over; returns the current position's index.
    bool Accepts(const std::vector<ObjectRef>& buttons, int round, int out, int turn_wanted);
    // Hands the tap on to the active mode with the index of this button in `buttons`.
    void GoBack(Gameplay& g, const std::vector<ObjectRef>& buttons, int car);
};

}  // namespace gr
