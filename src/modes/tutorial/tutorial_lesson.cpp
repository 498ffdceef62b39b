// The tutorial's lesson: the step counter, showing and dismissing the lesson texts, the step
// table and its timed-action routine, and the capture of the hint's texts at load.

#include <algorithm>

#include "keys/key_table.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/tutorial/gameplay_tutorial.hpp"
#include "platform/audio/audio.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

GameplayTutorial::GameplayTutorial() {
    // The turn timer does not run in the lesson: the name still starts and stops, as nothing.
    MapRoutine("StartChrono", &GameplayTutorial::StartChrono);
}

void GameplayTutorial::Fields(FieldVisitor& v) {
    GameplayRacing::Fields(v);
    v("PanelTutorial", static_cast<RefBase&>(PanelTutorial));
    v("PanelTutorialTexts", static_cast<RefBase&>(PanelTutorialTexts));
    v("TutorialCount", TutorialCount);
    v("BasicTextWrongMove", BasicTextWrongMove);
    v("Separation", Separation);
}

void GameplayTutorial::Awake() {
    GameplayRacing::Awake();
    // In every mode, before any start: the hint's texts as the scene holds them, so that each
    // hint starts from its placeholders. A scene without the hint group keeps an empty list.
    BasicTextWrongMove.clear();
    GameObject* group = Child(PanelTutorialTexts, 0);
    if (!group) {
        log().Write("GameplayTutorial: no wrong-move texts on " + gameObject().Path());
        return;
    }
    for (size_t k = 0; k < group->childCount(); ++k) {
        Text* t = group->GetChild(k)->GetComponent<Text>();
        BasicTextWrongMove.push_back(t ? t->text : std::string());
    }
}

void GameplayTutorial::HideLessonTexts() {
    GameObject* texts = PanelTutorialTexts.Get();
    if (!texts) return;
    for (size_t k = 0; k < texts->childCount(); ++k) texts->GetChild(k)->SetActive(false);
}

void GameplayTutorial::PlayTutorial() {
    TutorialCount += 1;
    Show(PanelTutorial, true);
    // Only the lesson steps are shown by number; the hint and the round-20 text are not steps.
    if (TutorialCount >= 1 && TutorialCount <= kLastStep) {
        if (GameObject* step = Child(PanelTutorialTexts, static_cast<size_t>(TutorialCount)))
            step->SetActive(true);
        else
            log().Write("lesson step " + std::to_string(TutorialCount) + " missing");
    }
}

void GameplayTutorial::HIDE_TUTORIAL() {
    GameObject* hint = Child(PanelTutorialTexts, 0);
    const bool hint_shown = hint && hint->activeInHierarchy();
    HideLessonTexts();
    Show(PanelTutorial, false);
    // A dismissed hint never moves the lesson on.
    if (hint_shown) return;
    ActOnStep(TutorialCount);
}

void GameplayTutorial::StartTimedAction(float seconds, int action, int round_to_wait) {
    StartRoutine(WAIT_FOR_SECONDS(seconds, action, round_to_wait), "WAIT_FOR_SECONDS");
}

void GameplayTutorial::MarkLessonDone(int need_to_load_garage) {
    ValueStore& s = store();
    s.SetInt(keys::kTutorialDone, 1);
    s.SetInt(keys::kAchievementReadyToRace, 1);
    s.SetInt(keys::kNeedToLoadGarage, need_to_load_garage);
}

namespace {

// Explanations: dismissing one shows the next step at once.
constexpr int kExplanations[] = {1, 2, 7, 8, 11, 13, 14, 15, 16, 17, 19, 20, 21, 23, 35, 36};
// Requests for one move: the next step once that move has arrived.
constexpr int kMoveRequests[] = {9, 10, 12, 18, 22, 24, 26, 27, 28, 29, 33};

template <size_t N>
bool In(const int (&steps)[N], int step) {
    return std::ranges::find(steps, step) != std::end(steps);
}

}  // namespace

void GameplayTutorial::ActOnStep(int step) {
    if (In(kExplanations, step)) {
        PlayTutorial();
        return;
    }
    if (In(kMoveRequests, step)) {
        StartTimedAction(0.0f, 2, 0);
        return;
    }
    switch (step) {
        // Before the race: the rivals come in, the clock goes.
        case 3:
            StartTimedAction(2.0f, 1, 0);
            break;
        case 4:
            StartTimedAction(3.0f, 1, 0);
            StartTimedAction(0.7f, 3, 0);
            break;
        case 5:
            StartTimedAction(2.0f, 1, 0);
            StartTimedAction(0.7f, 4, 0);
            break;
        // The race starts; the next step once the first move has arrived.
        case 6:
            StartTimedAction(0.0f, 2, 0);
            START_THE_GAME();
            break;
        // Three moves on one's own (rounds 8 to 10, then 15 to 17).
        case 25:
            StartTimedAction(0.0f, 5, 11);
            break;
        case 30:
            StartTimedAction(0.0f, 5, 18);
            break;
        // Rounds 18 and 19: the next step as soon as the exit is played, while the car drives.
        case 31:
            StartTimedAction(0.0f, 6, kOutRound);
            break;
        // Step 32 waits for the tap on position 18, which shows step 33.
        case 34:
            MarkLessonDone(1);
            PlayTutorial();
            break;
        default:
            break;
    }
}

void GameplayTutorial::PlayClick() {
    Gameplay* g = ScriptGameplay.Get();
    GameObject* o = g ? g->SoundClick1.Get() : nullptr;
    if (AudioSource* a = o ? o->GetComponent<AudioSource>() : nullptr) a->Play();
}

Routine GameplayTutorial::WAIT_FOR_SECONDS(float NumberOfSeconds, int Action, int RoundToWait) {
    // A wait of 0 still lasts to the next frame: what the caller sets right after starting the
    // routine (step 6's start of the race) is in place when it first looks.
    co_await WaitSeconds{NumberOfSeconds};
    auto round = [this] {
        Gameplay* g = ScriptGameplay.Get();
        return g ? g->Round : 0;
    };
    switch (Action) {
        case 1:
            PlayTutorial();
            break;
        case 2: {
            const int remembered = round();
            while (round() == remembered) co_await NextFrame{};
            co_await StartRoutine("IsMovementFinished1");
            PlayTutorial();
            break;
        }
        case 3:
            for (int n = 3; n <= 5; ++n) {
                if (n > 3) co_await WaitSeconds{NumberOfSeconds};
                Gameplay* g = ScriptGameplay.Get();
                if (!g) co_return;
                Show(n == 3 ? g->Player3 : n == 4 ? g->Player4 : g->Player5, true);
                Show(n == 3   ? g->Player3Positions
                     : n == 4 ? g->Player4Positions
                              : g->Player5Positions,
                     true);
                PlayClick();
            }
            break;
        case 4:
            if (Gameplay* g = ScriptGameplay.Get()) Show(g->TimeCounter, false);
            PlayClick();
            break;
        case 5:
            while (round() != RoundToWait) co_await NextFrame{};
            co_await StartRoutine("IsMovementFinished1");
            PlayTutorial();
            break;
        case 6:
            while (round() != RoundToWait) co_await NextFrame{};
            PlayTutorial();
            break;
        default:
            break;
    }
}

}  // namespace gr
