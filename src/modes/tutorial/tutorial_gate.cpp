// The tutorial's move gate: the candidate buttons each round of the lesson accepts, and the
// wrong-move hint with the velocity the lesson wants.

#include <iterator>

#include "core/gameplay.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/tutorial/gameplay_tutorial.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

bool GameplayTutorial::TaughtMove(int round, int k, int separation) {
    // Buttons: 1 (+1,+1) 2 (+1,0) 3 (+1,-1) 4 (0,+1) 5 (0,0) 6 (0,-1) 7 (-1,+1) 8 (-1,0)
    // 9 (-1,-1), the change of velocity each gives.
    switch (round) {
        case 1: case 2: case 3: case 11:
            return k == 2;
        case 4: case 5: case 6:
            return k == 9;
        case 7:
            return k == 8;
        case 8: case 9: case 10:
            return k == 7;
        case 12: case 14:
            return k == 1;
        case 13:
            return k == 4;
        case 15: case 16:
            return k == 3;
        case 17: case 18:
            return k == 2 || k == 3;
        // The exit: straight on, or also to the right when round 17 went straight on.
        case 19:
            return k == 2 || (k == 3 && separation == 1);
        // From position 18 across the finish line.
        case 21:
            return k == 4 || ((k == 5 || k == 6) && (separation == 1 || separation == 2));
        default:
            return false;
    }
}

GameplayTutorial::Velocity GameplayTutorial::ExpectedVelocity(int round) {
    // The lesson's reference path: the velocity after each round's move.
    static constexpr Velocity kPath[] = {
        {0, 0},   {1, 0},  {2, 0},  {3, 0},  {2, -1}, {1, -2}, {0, -3}, {-1, -3},
        {-2, -2}, {-3, -1}, {-4, 0}, {-3, 0}, {-2, 1}, {-2, 2}, {-1, 3}, {0, 2},
        {1, 1},   {2, 1},  {3, 0},  {4, 0},  {0, 0},  {3, 0}};
    if (round < 1 || round >= static_cast<int>(std::size(kPath))) return {};
    return kPath[round];
}

bool GameplayTutorial::MoveAllowed(int n, int k) {
    if (!GameplayRacing::MoveAllowed(n, k)) return false;
    Gameplay* g = ScriptGameplay.Get();
    if (n != 1 || !g) return true;
    if (!TaughtMove(g->Round, k, Separation)) {
        WrongMove();
        return false;
    }
    if (g->Round == 17) Separation = k == 2 ? 1 : 2;
    return true;
}

void GameplayTutorial::ReplaceVariableInText(GameObject* TextToChange,
                                             std::string_view StringToChange,
                                             const std::string& Variable) {
    if (!TextToChange || StringToChange.empty()) return;
    for (size_t k = 0; k < TextToChange->childCount(); ++k) {
        Text* t = TextToChange->GetChild(k)->GetComponent<Text>();
        if (!t) continue;
        std::string& s = t->text;
        for (size_t at = s.find(StringToChange); at != std::string::npos;
             at = s.find(StringToChange, at + Variable.size()))
            s.replace(at, StringToChange.size(), Variable);
    }
}

void GameplayTutorial::WrongMove() {
    log().Write("Wrong move");
    Gameplay* g = ScriptGameplay.Get();
    const int round = g ? g->Round : 0;
    GameObject* hint = Child(PanelTutorialTexts, 0);
    if (hint) {
        // Each hint starts again from the texts the scene held, placeholders included.
        for (size_t k = 0; k < hint->childCount() && k < BasicTextWrongMove.size(); ++k)
            if (Text* t = hint->GetChild(k)->GetComponent<Text>()) t->text = BasicTextWrongMove[k];
        if (round != kOutRound) {
            const Velocity v = ExpectedVelocity(round);
            ReplaceVariableInText(hint, "-X-", std::to_string(v.x));
            ReplaceVariableInText(hint, "-Y-", std::to_string(v.y));
        }
    }
    HideLessonTexts();
    Show(PanelTutorial, true);
    GameObject* texts = PanelTutorialTexts.Get();
    if (round == kOutRound && texts && texts->childCount() > 0)
        texts->GetChild(texts->childCount() - 1)->SetActive(true);
    else if (hint)
        hint->SetActive(true);
}

}  // namespace gr
