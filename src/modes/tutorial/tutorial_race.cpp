// Where the tutorial's race differs from the solo race: its set-up with the lesson's prelude, the
// per-frame update, the tank gauges, the menu refused while the rivals come in, the end of race
// and the two ways back to the main menu.

#include "core/touch_camera.hpp"
#include "keys/key_table.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/tutorial/gameplay_tutorial.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

// ---- start ----------------------------------------------------------------------------------

void GameplayTutorial::RemoveOwnObjects() {
    if (GameObject* panel = PanelTutorial.Get()) scene().Destroy(panel);
}

void GameplayTutorial::SetUp() {
    if (Gameplay* g = Record()) {
        for (ObjectRef* o :
             {&g->EmptyMedal, &g->BronzeMedal, &g->SilverMedal, &g->GoldMedal, &g->Player3,
              &g->Player4, &g->Player5, &g->Player3Positions, &g->Player4Positions,
              &g->Player5Positions, &g->ButtonFullScreen})
            Show(*o, false);
    }
    Show(PanelTutorial, true);
    HideLessonTexts();
    TutorialCount = 1;
    if (GameObject* step = Child(PanelTutorialTexts, 1)) step->SetActive(true);
    GameplayRacing::SetUp();
}

void GameplayTutorial::HideObjectsAtStart() {
    // The solo race's list, and the in-race menu's restart. The rules button has no page behind
    // it, so it is not drawn here either.
    GameplayRacing::HideObjectsAtStart();
    if (Gameplay* g = ScriptGameplay.Get()) Show(g->ButtonRestart, false);
}

void GameplayTutorial::ShowLevelMedal() {
    // The lesson has no medal of its own: the small medals stay hidden.
}

Routine GameplayTutorial::StartChrono() { co_return; }

// ---- per frame ------------------------------------------------------------------------------

void GameplayTutorial::Update() {
    if (!IsActiveMode()) return;
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // The race starts at the lesson's sixth step only: a pinch's start request is used up
    // without starting it, so that the lesson and the race stay in step.
    if (TouchCamera* cam = ScriptTouchCamera.Get();
        cam && cam->MustStartTheGame == 1 && cam->MustStartTheGameUsed == 0)
        cam->MustStartTheGameUsed = 1;
    // After the end and during a replay the candidate buttons are not drawn.
    if (g->FinishTheGamePlayed == 1 || g->ReplayPlaying == 1)
        if (auto car = Human(1)) ShowCandidates(*car, 1, 9, false);
    GameplayRacing::Update();
}

// ---- tank gauges ----------------------------------------------------------------------------

void GameplayTutorial::DrawSelectedGauge() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const bool shield = g->CounterSelected != 0;
    const int n = SelectedVehicle(store(), log());
    int level = 0, capacity = 0;
    if (n != 0) {
        const std::string_view field = shield ? keys::kShieldAmelioration : keys::kTankAmelioration;
        level = store().GetInt(VehicleKey(n, shield ? keys::kShieldLevel : keys::kOilLevel));
        capacity = store().GetInt(VehicleKey(n, field)) * n + (n * 10) / 2 + 5;
    }
    // Square k stays lit while the level exceeds k squares' worth (a fifth of the tank each).
    const int unit = capacity / 5;
    const float filled = unit > 0 ? static_cast<float>(level) / static_cast<float>(unit) : 0.0f;
    std::vector<ObjectRef>& squares = shield ? g->ShieldCounterSquare : g->MovesCounterSquare;
    for (size_t k = 0; k < 5 && k < squares.size(); ++k)
        if (!(filled > static_cast<float>(k))) Show(squares[k], false);
}

void GameplayTutorial::UpdateButton() {
    GameplayRacing::UpdateButton();
    DrawSelectedGauge();
}

void GameplayTutorial::CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() {
    GameplayRacing::CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER();
    DrawSelectedGauge();
}

// ---- menu -----------------------------------------------------------------------------------

void GameplayTutorial::DISPLAY_MENU() {
    // While the rivals come in and the clock goes (steps 3 to 5) the menu stays shut.
    if (TutorialCount >= 3 && TutorialCount <= 5) return;
    GameplayRacing::DISPLAY_MENU();
}

// ---- end of race ----------------------------------------------------------------------------

void GameplayTutorial::AwardMedal() {
    // Every end of the lesson's race costs one shield unit, finished or not, with no floor (the
    // garage sets a level below 0 back to 0).
    if (const int n = SelectedVehicle(store(), log()); n != 0) {
        const std::string key = VehicleKey(n, keys::kShieldLevel);
        store().SetInt(key, store().GetInt(key) - 1);
    }
    GameplayRacing::AwardMedal();
}

// ---- back to the main menu ------------------------------------------------------------------

void GameplayTutorial::GoToMainMenu() {
    if (Gameplay* g = ScriptGameplay.Get()) Show(g->LoadingScreen, true);
    device().LoadScene("MainMenu");
}

void GameplayTutorial::QUIT_THE_GAME() {
    ValueStore& s = store();
    s.SetString(keys::kGamemode, "Racing");
    Gameplay* g = ScriptGameplay.Get();
    if (g && g->FinishTheGamePlayed != 0) {
        MarkLessonDone(1);
        s.Save();
        s.SetInt(keys::kLastSceneWasATrack, 1);
    } else {
        // Left before the end: the offer is not made again, and the menu shows its title.
        s.SetInt(keys::kTutorialPassed, 1);
        s.SetInt(keys::kLastSceneWasATrack, 0);
    }
    GoToMainMenu();
}

void GameplayTutorial::NEXT_TRACK() {
    ValueStore& s = store();
    s.SetString(keys::kGamemode, "Racing");
    MarkLessonDone(0);
    s.Save();
    s.SetInt(keys::kLastSceneWasATrack, 1);
    GoToMainMenu();
}

}  // namespace gr
