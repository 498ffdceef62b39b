// The online duel on this device: the local duel's turns with one car driven from the other
// device. Moves and back steps chosen here are posted through the outbox keys; the opponent's
// arrive in the inbox keys and are applied, once a frame, only for the opponent's car on its own
// turn. The turn timer plays the own player's idle turns and gives the opponent a grace before
// it is taken for gone.

#include <charconv>
#include <cmath>

#include "core/race_phase.hpp"
#include "core/touch_camera.hpp"
#include "keys/key_table.hpp"
#include "modes/online/chat_text.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "modes/turn/scene_util.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

namespace {

// A colour component of a message: 0..255, anything else clamped, NaN as 0.
float ClampColour(float c) { return std::isnan(c) ? 0.0f : std::fmin(255.0f, std::fmax(0.0f, c)); }

Color ColourOf(float r, float g, float b) {
    return {ClampColour(r) / 255.0f, ClampColour(g) / 255.0f, ClampColour(b) / 255.0f, 1.0f};
}

// "r,g,b,v" read without the locale: exactly four fields, three reals and an int.
bool ParseInitialization(std::string_view text, float (&rgb)[3], int& vehicle) {
    for (int f = 0; f < 4; ++f) {
        const size_t comma = text.find(',');
        const bool last = f == 3;
        if (last != (comma == std::string_view::npos)) return false;
        const std::string_view field = last ? text : text.substr(0, comma);
        const char* end = field.data() + field.size();
        auto r = last ? std::from_chars(field.data(), end, vehicle)
                      : std::from_chars(field.data(), end, rgb[f]);
        if (r.ec != std::errc{} || r.ptr != end || field.empty()) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    return true;
}

const ObjectRef* BlockingPanels(const Gameplay& g, size_t k) {
    const ObjectRef* panels[] = {&g.PanelNoMorePositions, &g.PanelNoMoreShield,
                                 &g.PanelPlayer1IsWaiting, &g.PanelNoMoreAFK,
                                 &g.PanelEgality, &g.PanelVictory1, &g.PanelVictory2};
    return k < std::size(panels) ? panels[k] : nullptr;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

void GameplayOnlineDual::SetUp() {
    GameplayLocalDual::SetUp();
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    if (GameObject* back = OverlayBackButton()) back->SetActive(false);
    for (ObjectRef* o : {&PanelLose, &PanelWin, &PanelChat, &MessagesCounter, &PanelAskForReplay})
        Show(*o, false);
    // Until the opponent's look arrives both cars wear this device's colour and vehicle.
    g->ColorPlayer2 = g->ColorPlayer1;
    auto car2 = Human(2);
    if (car2) TintHumanCar(*car2);
    const int vehicle = store().GetInt(keys::kVehicleNumber);
    if (vehicle >= 1 && vehicle <= static_cast<int>(g->SpritesForCars.size()))
        DressVehicle(g->SpriteWhite2.Get(), g->SpritesForCars[static_cast<size_t>(vehicle - 1)].Get());
    // The menu has no quit or restart: the room decides those.
    if (GameObject* menu = g->PanelMenu.Get()) {
        GameObject* quit = menu->FindChild("ButtonQuit");
        GameObject* options = menu->FindChild("ButtonOptions");
        if (quit && options) {
            const Vec3 q = quit->position();
            options->SetPosition({q.x, q.y - 15.0f, q.z});
        }
        if (quit) quit->SetActive(false);
        if (GameObject* restart = menu->FindChild("ButtonRestart")) restart->SetActive(false);
    }
    if (GameObject* end = g->PanelEndOfRace.Get()) {
        if (GameObject* b = end->FindChild("ButtonRestart")) b->SetActive(false);
        if (GameObject* b = end->FindChild("ButtonNextTrack")) b->SetActive(false);
    }
    ShowLabel(1, false);
    ShowLabel(2, false);
}

void GameplayOnlineDual::Initialization(float colR, float colG, float colB, int vehicleNum) {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const int opponent = DrivesCarOne() ? 2 : 1;
    (opponent == 1 ? g->ColorPlayer1 : g->ColorPlayer2) = ColourOf(colR, colG, colB);
    if (auto car = Human(opponent)) TintHumanCar(*car);
    if (Image* clock = g->ImageTimeCounter.Get()) clock->color = g->ColorPlayer1;
    const int count = static_cast<int>(g->SpritesForCars.size());
    if (vehicleNum < 1 || vehicleNum > count) {
        log().Write("opponent's vehicle " + std::to_string(vehicleNum) + " unknown: vehicle 1");
        vehicleNum = 1;
    }
    if (count > 0)
        DressVehicle((opponent == 1 ? g->SpriteWhite1 : g->SpriteWhite2).Get(),
                     g->SpritesForCars[static_cast<size_t>(vehicleNum - 1)].Get());
    // The opponent's plate carries its name; its candidates and markers are inert here.
    if (GameObject* label = (opponent == 1 ? g->Pseudo1 : g->Pseudo2).Get())
        if (Text* t = Child(label, 0) ? Child(label, 0)->GetComponent<Text>() : nullptr)
            t->text = store().GetString(keys::kOpponentPseudo);
    ShowLabel(1, false);
    ShowLabel(2, false);
    if (auto car = Human(opponent)) {
        for (int k = 1; k <= 9; ++k)
            if (GameObject* b = car->Candidate(k))
                for (GameObject* c : {b, Child(b, 0)})
                    if (auto* button = c ? c->GetComponent<Button>() : nullptr)
                        button->interactable = false;
    }
}

GameObject* GameplayOnlineDual::OverlayBackButton() {
    Gameplay* g = ScriptGameplay.Get();
    GameObject* canvas = g ? Child(g->LoadingScreen, 0) : nullptr;
    return canvas ? canvas->FindChild("ButtonBack") : nullptr;
}

void GameplayOnlineDual::ShowLabel(int n, bool on) {
    if (Gameplay* g = ScriptGameplay.Get()) Show(n == 1 ? g->Pseudo1 : g->Pseudo2, on);
}

// ---- frame loop -----------------------------------------------------------------------------

void GameplayOnlineDual::Update() {
    if (!IsActiveMode()) return;
    PollInbox();
    GameplayLocalDual::Update();
}

void GameplayOnlineDual::PollInbox() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    ValueStore& s = store();
    if (s.HasKey(keys::kReceiveInitialization) && g->FinishTheGamePlayed != 1 &&
        g->Player1Finish != 1 && g->Player2Finish != 1 && !isGameStarted)
        ApplyInitialization();
    const bool overlay = ActiveInScene(g->ButtonFullScreen);
    if (s.HasKey(keys::kReceivePlay) && !overlay) ApplyOpponentStep(false);
    if (s.HasKey(keys::kReceiveBackToPosition) && !overlay) ApplyOpponentStep(true);
    if (s.HasKey(keys::kOpponentReadyToPlay) && g->FinishTheGamePlayed != 1) {
        OpponentReady = true;
        s.DeleteKey(keys::kOpponentReadyToPlay);
        if (overlay) START_THE_GAME();
    }
    if (s.HasKey(keys::kAskForReplay)) {
        if (!ActiveInScene(g->LoadingScreen)) Show(PanelAskForReplay, true);
        s.DeleteKey(keys::kAskForReplay);
    }
    if ((s.HasKey(keys::kOpponentLeftTheMatch) || s.HasKey(keys::kLocalPlayerLeftTheMatch)) &&
        ParticipantLeft == 0)
        OpponentLeft();
    if (s.HasKey(keys::kReceiveChat)) {
        ShowChatLine(false, s.GetString(keys::kReceiveChat));
        s.DeleteKey(keys::kReceiveChat);
    }
}

void GameplayOnlineDual::ApplyInitialization() {
    ValueStore& s = store();
    const std::string text = s.GetString(keys::kReceiveInitialization);
    s.DeleteKey(keys::kReceiveInitialization);
    float rgb[3] = {};
    int vehicle = 0;
    if (!ParseInitialization(text, rgb, vehicle)) {
        log().Write("initialization refused: \"" + SanitisedChatLine(text) + "\" is not r,g,b,v");
        return;
    }
    Initialization(rgb[0], rgb[1], rgb[2], vehicle);
    if (GameObject* back = OverlayBackButton()) back->SetActive(false);
}

void GameplayOnlineDual::ApplyOpponentStep(bool back) {
    ValueStore& s = store();
    Gameplay* g = ScriptGameplay.Get();
    const std::string_view key = back ? keys::kReceiveBackToPosition : keys::kReceivePlay;
    const int v = s.GetInt(key);
    const int n = DrivesCarOne() ? 2 : 1;
    auto car = Human(n);
    // A move needs the car on the track and a candidate; a back step an out car and one of
    // its earlier positions.
    const bool valid = car && car->finish != 1 &&
                       (back ? car->out == 1 && v >= 0 && v <= car->round - 2
                             : car->out != 1 && v >= 1 && v <= 9);
    if (!valid) {
        log().Write(std::string(back ? "opponent's back step " : "opponent's move ") +
                    std::to_string(v) + " dropped: car " + std::to_string(n) + " cannot make it");
        s.DeleteKey(key);
        return;
    }
    // Kept for a later frame while it is not yet the opponent's turn to move.
    if (g->Turn != n || RunningRoutineCount("PLAY_1") + RunningRoutineCount("PLAY_2") > 0) return;
    s.DeleteKey(key);
    bool& from_opponent = back ? BackInstruction : PlayInstruction;
    from_opponent = true;
    if (back)
        n == 1 ? BackToPosition1(v) : BackToPosition2(v);
    else
        n == 1 ? PLAY_1_(v) : PLAY_2_(v);
    from_opponent = false;
}

void GameplayOnlineDual::OpponentLeft() {
    Gameplay* g = ScriptGameplay.Get();
    const ValueStore& s = store();
    const bool opponent = s.HasKey(keys::kOpponentLeftTheMatch);
    const bool local = s.HasKey(keys::kLocalPlayerLeftTheMatch);
    log().Write("Opponent or local player left the match");
    log().Write(opponent ? "True" : "False");
    log().Write(local ? "True" : "False");
    if (ActiveInScene(g->Menu)) DISPLAY_MENU();
    ParticipantLeft = 1;
    LocalPlayerLeftTheMatch = local;
    if (GameObject* b = ButtonRestartOnline.Get())
        if (auto* button = b->GetComponent<Button>()) button->interactable = false;
    const bool both_finished = g->Player1Finish == 1 && g->Player2Finish == 1;
    if (!both_finished) {
        Show(DrivesCarOne() ? g->SpritePlayer2 : g->SpritePlayer1, false);
        if (local) {
            Show(g->SpritePlayer1, false);
            Show(g->SpritePlayer2, false);
        }
    }
    StopRoutine("StartChrono");
    StopRoutine("OpponentGrace");
    for (int n = 1; n <= 2; ++n)
        if (auto car = Human(n)) {
            ShowCandidates(*car, 1, 9, false);
            for (const ObjectRef& b : car->back_buttons)
                if (GameObject* o = b.Get())
                    if (auto* button = o->GetComponent<Button>()) button->interactable = false;
        }
    if (!isGameStarted)
        for (std::vector<ObjectRef>* list : {&g->ButtonPlayer1Position, &g->ButtonPlayer2Position})
            if (GameObject* b0 = Entry(*list, 0))
                if (GameObject* up = b0->parent() ? b0->parent()->parent() : nullptr)
                    up->SetActive(false);
    Show(g->ButtonFullScreen, false);
    if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->GameIsStarted = 1;
    isGameStarted = true;
    DISPLAY_MENU();
}

bool GameplayOnlineDual::ResultSettled() {
    const Gameplay* g = ScriptGameplay.Get();
    if (!g) return false;
    // Each device ends the race when its own result is settled.
    if (!DrivesCarOne()) return g->Player2Finish == 1;
    return g->Player1Finish == 1 &&
           (g->Player2Finish == 1 ||
            (g->NumberOfMoves2 >= g->NumberOfMoves1 && g->CandidateButton(2, 2) &&
             g->CandidateButton(2, 2)->activeInHierarchy()));
}

// ---- start and moves ------------------------------------------------------------------------

void GameplayOnlineDual::START_THE_GAME() {
    Gameplay* g = Record();
    if (!g || isGameStarted) return;
    if (!OpponentReady) store().SetInt(keys::kSendMyReadyToPlay, 1);
    ShowLabel(1, !DrivesCarOne());
    ShowLabel(2, false);
    GameplayLocalDual::START_THE_GAME();
    isGameStarted = true;
}

bool GameplayOnlineDual::MoveAllowed(int n, int k) {
    // The opponent's car moves only by the opponent's messages.
    if (!IsLocalPlayer(n) && !PlayInstruction) {
        log().Write("move refused: car " + std::to_string(n) + " is driven on the other device");
        return false;
    }
    return GameplayLocalDual::MoveAllowed(n, k);
}

bool GameplayOnlineDual::MovesOver(int n) {
    // This device's race can end before the opponent's car has made its last moves (each
    // device ends when its own result is settled): those still arrive and are played, so
    // both devices keep simulating the same race.
    if (PlayInstruction) {
        auto car = Human(n);
        return !car || car->finish == 1 ||
               PhaseOf(*ScriptGameplay, ScriptTouchCamera.Get()) == RacePhase::Replaying;
    }
    return GameplayLocalDual::MovesOver(n);
}

void GameplayOnlineDual::ChooseCandidate(int n, int k) {
    if (!MoveAllowed(n, k)) return;
    const bool own = !PlayInstruction;
    GameplayLocalDual::ChooseCandidate(n, k);
    if (own) {
        store().SetInt(keys::kSendPlay, k);
        ShowLabel(3 - n, true);
    } else {
        ShowLabel(n, false);
    }
}

void GameplayOnlineDual::BackToPosition(int n, int l) {
    Gameplay* g = Record();
    auto car = Human(n);
    if (!g || !car) return;
    const bool own = !BackInstruction;
    if (own && !IsLocalPlayer(n)) {
        log().Write("back-to-position refused: car " + std::to_string(n) +
                    " is driven on the other device");
        return;
    }
    if (g->Turn != n || car->out != 1 || l < 0 || l > car->round - 2 ||
        RunningRoutineCount("PLAY_1") + RunningRoutineCount("PLAY_2") > 0) {
        log().Write("back-to-position refused: not car " + std::to_string(n) + "'s way back");
        return;
    }
    // The step is posted before it is made.
    if (own) {
        store().SetInt(keys::kSendBackToPosition, l);
        ShowLabel(3 - n, true);
    } else {
        ShowLabel(n, false);
    }
    GameplayLocalDual::BackToPosition(n, l);
}

// ---- turn timer -----------------------------------------------------------------------------

Routine GameplayOnlineDual::StartChrono() {
    ++timer_starts_;
    StopRoutine("OpponentGrace");
    return GameplayLocalDual::StartChrono();
}

bool GameplayOnlineDual::TimerPaused() {
    // The menu does not hold the clock: the other device's turn runs on.
    const Gameplay* g = ScriptGameplay.Get();
    if (!g || g->FinishTheGamePlayed == 1 || ParticipantLeft == 1) return true;
    for (size_t k = 0; const ObjectRef* p = BlockingPanels(*g, k); ++k)
        if (ActiveInScene(*p)) return true;
    return false;
}

void GameplayOnlineDual::IdleTurn(int n) {
    auto car = Human(n);
    if ((n == 1 || n == 2) && IsLocalPlayer(n) && car) {
        // The own idle turn: counted and played, with no limit here.
        car->idle += 1;
        PlayIdleMove(n);
        return;
    }
    StartRoutine(OpponentGrace(), "OpponentGrace");
}

Routine GameplayOnlineDual::OpponentGrace() {
    const int starts = timer_starts_;
    const int round = ScriptGameplay ? ScriptGameplay->Round : 0;
    co_await WaitSeconds{kGraceSeconds};
    Gameplay* g = ScriptGameplay.Get();
    // A move of the opponent restarts the timer, which ends the grace.
    if (!g || starts != timer_starts_ || g->Round != round || ParticipantLeft == 1) co_return;
    log().Write("L'adversaire s'est déconnecté");
    store().SetInt(keys::kOpponentLeftTheMatch, 1);
    store().SetInt(keys::kMustLeaveRoom, 1);
}

}  // namespace gr
