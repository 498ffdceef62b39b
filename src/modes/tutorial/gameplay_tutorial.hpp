#pragma once
// `GameplayTutorial`: the guided solo race on "Track4". It is the solo race with a lesson laid
// over it, written as overrides of the solo race's steps:
//  - the lesson: numbered texts on `PanelTutorial`, dismissed by a tap (HIDE_TUTORIAL); each
//    dismissal shows the next step at once, after a timed delay, or once the race reaches a
//    round (the timed-action routine of WAIT_FOR_SECONDS); step 6 starts the race;
//  - the move gate: each round accepts only the candidate buttons the lesson teaches, any other
//    tap shows the wrong-move hint with the velocity the lesson wants;
//  - the race's differences: no medal, no turn timer, tank gauges that show the stored level,
//    a free exit, only position 18 to go back to, one shield unit charged at the end, and quit
//    and next track that always lead back to the main menu in solo mode.
// Like the solo race it keeps no race state of its own beyond the lesson's.

#include <string>
#include <string_view>
#include <vector>

#include "modes/solo/gameplay_racing.hpp"

namespace gr {

class GameplayTutorial : public Cloneable<GameplayTutorial, GameplayRacing> {
  public:
    GameplayTutorial();
    std::string_view TypeName() const override { return "GameplayTutorial"; }
    std::string_view ModeName() const override { return "Tutorial"; }
    void Fields(FieldVisitor& v) override;

    // The lesson panel, a full-screen tap area, and the parent of its texts: [0] the wrong-move
    // hint, [1..37] lesson steps 1 to 37, [last] the text of round 20 (the car is out).
    ObjectRef PanelTutorial;
    ObjectRef PanelTutorialTexts;
    // The lesson step shown last: 1 from the set-up on, one more per step shown; never less.
    int TutorialCount = 0;
    // The hint's texts as the scene held them at load, one per language variant.
    std::vector<std::string> BasicTextWrongMove;
    // Round 17's choice: 1 for button 2, 2 for button 3 (0 before).
    int Separation = 0;

    // The lesson's last step.
    static constexpr int kLastStep = 37;
    // The lesson's position to go back to after its planned exit in round 19.
    static constexpr int kLessonBackPosition = 18;
    // The round in which the car is out and only position 18 goes on.
    static constexpr int kOutRound = 20;

    // --- The lesson ---
    // Shows the next lesson step (hides nothing).
    virtual void PlayTutorial();
    // The tap on the lesson panel: hides every text and, unless a hint was up, acts on the step.
    virtual void HIDE_TUTORIAL();
    // The timed-action routine, not started: waits `NumberOfSeconds`, then runs `Action`
    // (1 next step; 2 next step once the next move has arrived; 3 cars 3 to 5 shown one by one;
    // 4 the turn clock hidden; 5 next step once `Round` is `RoundToWait` and the car has
    // arrived; 6 next step as soon as `Round` is `RoundToWait`).
    Routine WAIT_FOR_SECONDS(float NumberOfSeconds, int Action, int RoundToWait);

    // --- The move gate ---
    // Whether the lesson accepts candidate button k (1 to 9) in `round`, given round 17's choice.
    static bool TaughtMove(int round, int k, int separation);
    // The velocity (x, y) the lesson wants after the move of `round`; (0, 0) outside the lesson.
    struct Velocity {
        int x = 0, y = 0;
    };
    static Velocity ExpectedVelocity(int round);
    // The refused move's hint: the wanted velocity of this round, or the round-20 text.
    virtual void WrongMove();
    // Replaces every `StringToChange` in the texts of `TextToChange`'s direct children.
    void ReplaceVariableInText(GameObject* TextToChange, std::string_view StringToChange,
                               const std::string& Variable);

    // --- The race's differences ---
    void UpdateButton() override;
    Routine StartChrono() override;
    void DISPLAY_MENU() override;
    void QUIT_THE_GAME() override;
    void NEXT_TRACK() override;
    void CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() override;

    // --- The record's and the triggers' questions ---
    // Exits are free; the crossed-line notice is not shown; only the lesson's position 18 may be
    // gone back to (PlayTutorial then), any other is a wrong move.
    bool ChargesShieldOnExit(int /*car*/) const override { return false; }
    bool ShowsCrossedPanel(int car) const override { return car != 1; }
    void BackToPositionTapped(Gameplay& g, int car, int index) override;

  protected:
    void Awake() override;
    void SetUp() override;
    void RemoveOwnObjects() override;
    void Update() override;

    void HideObjectsAtStart() override;
    void ShowLevelMedal() override;
    void RemovePlayer2Objects() override {}
    bool MoveAllowed(int n, int k) override;

    void AwardMedal() override;
    void RecordBestMedal() override {}
    void RecordFinishedRace() override {}

  private:
    // What dismissing lesson step `step` does.
    void ActOnStep(int step);
    void StartTimedAction(float seconds, int action, int round_to_wait);
    void HideLessonTexts();
    void PlayClick();
    // The lesson is done: "TutorialDone" and "AchievementReadyToRace" 1, "NeedToLoadGarage"
    // as given.
    void MarkLessonDone(int need_to_load_garage);
    // The shown gauge lit up to the stored level of the selected vehicle's tank.
    void DrawSelectedGauge();
    void GoToMainMenu();
};

}  // namespace gr
