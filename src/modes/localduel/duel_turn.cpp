// The local duel's set-up, frame loop, start, turn routine and hand-over, the candidate-button
// refresh, and its answers to the turn engine's hooks (tested segment, back to position, idle
// turns).

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"
#include "keys/key_table.hpp"
#include "modes/localduel/gameplay_local_dual.hpp"
#include "modes/turn/scene_util.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"

namespace gr {

using namespace turn;

namespace {

// A player's colour from its three stored components (0 to 255).
Color StoredColor(const ValueStore& s, std::string_view r, std::string_view g, std::string_view b) {
    // Dividing by 255 brings a stored component into the range 0 to 1, so 51 becomes 0.2. Alpha is
    // fixed at 1, fully opaque.
    return {s.GetFloat(r) / 255.0f, s.GetFloat(g) / 255.0f, s.GetFloat(b) / 255.0f, 1.0f};
}

const char* ArrivalName(int n) { return n == 1 ? "IsMovementFinished1" : "IsMovementFinished2"; }

}  // namespace

GameplayLocalDual::GameplayLocalDual() {
    MapRoutine("ReplayOfTheRace", &GameplayLocalDual::ReplayOfTheRace);
}

// The cars are numbered 1 and 2, so 3 - n swaps them. Human's result is dereferenced at once, so
// both cars must exist when this is called.
HumanCar GameplayLocalDual::Other(const HumanCar& car) { return *Human(3 - car.n); }

// With player 1 home in 20 moves this first holds at player 2's move 31, as 31 - 10 is above 20
// while 30 - 10 is not. Without a record it is false.
bool GameplayLocalDual::TenMovesBehind() {
    const Gameplay* g = ScriptGameplay.Get();
    return g && g->Player1Finish == 1 && g->NumberOfMoves2 - kMovesBehind > g->NumberOfMoves1;
}

// ---- set-up ---------------------------------------------------------------------------------

void GameplayLocalDual::SetUp() {
    Gameplay* g = Record();
    if (!g) return;
    SetUpReferences();
    // The duel spends no tank: its gauge is not shown.
    if (GameObject* square = g->MovesCounterSquare1.Get())
        if (GameObject* gauge = square->parent()) gauge->SetActive(false);
    for (ObjectRef* box : {&g->Player1Collider, &g->Player2Collider})
        if (GameObject* o = box->Get())
            if (auto* t = o->GetComponent<TriggerBox2D>()) t->SetEnabled(false);
    g->Score = 0;
    const ValueStore& s = store();
    // Both colours go into the record before the clock is tinted, because the clock takes player
    // 1's colour from there.
    g->ColorPlayer1 =
        StoredColor(s, keys::kColorPlayer1R, keys::kColorPlayer1G, keys::kColorPlayer1B);
    g->ColorPlayer2 =
        StoredColor(s, keys::kColorPlayer2R, keys::kColorPlayer2G, keys::kColorPlayer2B);
    auto car1 = Human(1);
    auto car2 = Human(2);
    TintHumanCar(*car1);
    TintHumanCar(*car2);
    if (Image* clock = g->ImageTimeCounter.Get()) clock->color = g->ColorPlayer1;

    // Player 1 drives the selected vehicle; player 2 keeps the scene's car.
    const int vehicle = s.GetInt(keys::kVehicleNumber);
    // Vehicles count from 1 and the list from 0, so vehicle 3 reads index 2. Zero, a negative
    // number or one past the list's size gives no entry, and so does an empty slot.
    GameObject* entry = vehicle >= 1 && vehicle <= static_cast<int>(g->SpritesForCars.size())
                            ? g->SpritesForCars[static_cast<size_t>(vehicle - 1)].Get()
                            : nullptr;
    if (entry)
        DressVehicle(g->SpriteWhite1.Get(), entry);
    else
        log().Write("vehicle " + std::to_string(vehicle) + " refused: player 1 keeps the scene's car");

    // Cars 3 to 5 and their markers are only hidden at this point. They are destroyed in the last
    // loop, after the refreshes below have run.
    for (ObjectRef* o :
         {&g->ButtonRules, &g->ButtonFullScreenGiantMedals, &g->GiantBronzeMedal,
          &g->GiantSilverMedal, &g->GiantGoldMedal, &g->Player3, &g->Player3Positions,
          &g->Destination3, &g->Player4, &g->Player4Positions, &g->Destination4, &g->Player5,
          &g->Player5Positions, &g->Destination5, &g->ButtonBack, &g->EmptyMedal, &g->BronzeMedal,
          &g->SilverMedal, &g->GoldMedal, &g->PanelFinishLineCrossed, &g->PanelNoMorePositions,
          &g->PanelNoMoreShield, &g->PanelPlayer1IsWaiting, &g->PanelRaceNotFinished,
          &g->PanelNoMoreAFK, &g->Menu, &g->PanelRestart, &g->PanelQuit, &g->PanelEndOfRace,
          &g->PanelMenu, &g->PanelEgality})
        Show(*o, false);
    car1->CopyTriggerFlags();
    car2->CopyTriggerFlags();
    UpdateLine1();
    UpdateLine2();
    UpdateButton();
    g->Round = 0;
    HidePanels();
    // The computer cars of the solo race, their markers and destinations.
    for (ObjectRef* o : {&g->Player3, &g->Player3Positions, &g->Destination3, &g->Player4,
                         &g->Player4Positions, &g->Destination4, &g->Player5, &g->Player5Positions,
                         &g->Destination5})
        if (GameObject* obj = o->Get()) scene().Destroy(obj);
}

// ---- frame loop -----------------------------------------------------------------------------

void GameplayLocalDual::Update() {
    if (!IsActiveMode()) return;
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // During a replay the camera's destination follows the focused car, unless the movement camera
    // is on. A DriverToFocus other than 1 or 2 leaves it where it was.
    if (g->ReplayPlaying == 1 && !MovementCameraOn()) {
        if (g->DriverToFocus == 1) SetXY(g->DestinationCamera1, PositionOf(g->Player1));
        if (g->DriverToFocus == 2) SetXY(g->DestinationCamera1, PositionOf(g->Player2));
    }
    KeepFreeMarkerEntry(1);
    KeepFreeMarkerEntry(2);
    BlockCandidates();
    auto car1 = Human(1);
    auto car2 = Human(2);
    // The flags are copied before the cars are driven and before the end-of-race test, so both
    // steps work from this frame's values.
    car1->CopyTriggerFlags();
    car2->CopyTriggerFlags();
    // Speed times elapsed time gives the distance for this frame, which keeps the cars' pace
    // independent of the frame rate.
    const float step = kCarSpeed * device().clock().deltaTime();
    DriveHumanCar(*car1, step);
    DriveHumanCar(*car2, step);
    // ResultSettled stays true once both cars are home, so FinishTheGamePlayed is what keeps the
    // ending from being started again on later frames.
    if (g->FinishTheGamePlayed == 0 && ResultSettled()) FinishTheGame();
    TouchCamera* cam = ScriptTouchCamera.Get();
    if (cam && cam->MustStartTheGame == 1 && cam->MustStartTheGameUsed == 0) {
        // The request flag is not cleared here. Raising the second flag before the call makes the
        // start a one-shot.
        cam->MustStartTheGameUsed = 1;
        START_THE_GAME();
    }
}

void GameplayLocalDual::BlockCandidates() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // An idle count of 3 does not block yet, 4 does, and either player's count blocks both cars.
    // Since this runs every frame, candidates lit by a later refresh are hidden again on the next
    // one.
    const bool blocked = g->NumberOfAFK1 > 3 || g->NumberOfAFK2 > 3 ||
                         g->FinishTheGamePlayed == 1 || TenMovesBehind() || MatchClosed();
    if (!blocked) return;
    for (int n = 1; n <= 2; ++n)
        if (auto car = Human(n)) ShowCandidates(*car, 1, 9, false);
    TouchCamera* cam = ScriptTouchCamera.Get();
    // UpdateButton switches zoom off when it shows the waiting notice, so this step leaves that
    // notice up until zoom has been switched on again.
    if (cam && cam->ZoomIsActived == 1 && g->FinishTheGamePlayed == 0)
        for (ObjectRef* p :
             {&g->PanelNoMorePositions, &g->PanelNoMoreShield, &g->PanelPlayer1IsWaiting})
            Show(*p, false);
}

// ---- start ----------------------------------------------------------------------------------

void GameplayLocalDual::START_THE_GAME() {
    Gameplay* g = Record();
    if (!g) return;
    if (AlreadyStarted(*g)) return;
    Zoom();
    if (!MovementCameraOn()) SetXY(g->DestinationCamera1, PositionOf(g->Player1));
    for (int n = 1; n <= 2; ++n) {
        auto car = Human(n);
        // Index 0 stands for the starting place. Its marker takes x and y from the car's
        // destination and its depth from kMarkerZ.
        SetEntry(car->back_buttons, 0, car->back_button0.Get());
        const Vec3 d = PositionOf(car->destination);
        if (GameObject* start = Entry(car->markers, 0)) start->SetPosition({d.x, d.y, kMarkerZ});
    }
    // The round is opened before the closing refresh, because UpdateButton reads Turn and hides
    // the candidates while Round is 0.
    OpenFirstRound(*g);
    RestartTurnTimer();
    UpdateLine1();
    UpdateLine2();
    UpdateButton();
}

// ---- moves and hand-over --------------------------------------------------------------------

bool GameplayLocalDual::MoveAllowed(int n, int k) {
    if (!TurnEngine::MoveAllowed(n, k)) return false;
    const Gameplay* g = ScriptGameplay.Get();
    if (g->Turn != n) {
        log().Write("move refused: it is not player " + std::to_string(n) + "'s turn");
        return false;
    }
    // Turn passes to the other player at the tap, so the turn test alone would let that player
    // move while the first car is still travelling. Counting the running turn routines closes that
    // gap.
    if (RunningRoutineCount("PLAY_1") + RunningRoutineCount("PLAY_2") > 0) {
        log().Write("move refused: a car is still moving");
        return false;
    }
    return true;
}

Routine GameplayLocalDual::PLAY_1() { return MoveOf(1); }
Routine GameplayLocalDual::PLAY_2() { return MoveOf(2); }

Routine GameplayLocalDual::MoveOf(int n) {
    Gameplay* g = Record();
    auto car = Human(n);
    if (!g || !car) co_return;
    HumanCar other = Other(*car);
    RestartTurnTimer();
    BeginMove(*car);
    // Player 2's move closes the round; the other player's next marker index comes with the
    // turn.
    if (n == 2) g->Round += 1;
    // With Round at 4, player 1's move leaves it at 4 and raises player 2's index; player 2's move
    // makes it 5 and raises player 1's. The index of a finished car stays put.
    if (other.finish != 1) other.round += 1;
    ShowCandidates(*car, 1, 9, false);
    co_await StartRoutine(ArrivalName(n));
    co_await EndOfFrame{};
    UpdateButton();
    if (other.finish != 1) {
        OfferNextMove(other);
        co_return;
    }
    // The other player has finished: the same player moves again.
    g->Turn = n;
    // Player 2 will not move again to close the round, so player 1's move does it here. For n == 2
    // it was already raised in the first step.
    if (n == 1) {
        g->Round += 1;
        UpdateLine1();
    }
    RestartTurnTimer();
    UpdateButton();
    // The refresh just above may light candidates for the returned turn. Both cars' are hidden
    // until it is known whether this move crossed the finish line.
    ShowCandidates(*car, 1, 9, false);
    ShowCandidates(other, 1, 9, false);
    co_await StartRoutine(ArrivalName(n));
    // The track triggers report on the segment at the ends of the next frames; the finish flag
    // is read once they have.
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    // car->finish is only up to date after this copy. A car that has just finished keeps its index
    // and is offered no further move.
    car->CopyTriggerFlags();
    if (car->finish != 1) car->round += 1;
    co_await EndOfFrame{};
    UpdateButton();
    if (car->finish == 1) co_return;
    OfferNextMove(*car);
}

// Gives the marker index at which the tested segment ends, or -1 for no test. Player 2's own move
// has already raised Round when its car arrives, hence the minus one: its second move has count 2
// with Round at 3. Player 1's move has not, so its count is compared directly. Once player 2 has
// finished, car 1 is accepted whatever its count.
int GameplayLocalDual::TestedSegmentEnd(const HumanCar& car) {
    const Gameplay* g = ScriptGameplay.Get();
    if (!g || car.round < 1) return -1;
    // A move count out of step with the round means the segment is not a move of this turn.
    const bool in_step = car.n == 1 ? g->NumberOfMoves1 == g->Round || g->Player2Finish == 1
                                    : g->NumberOfMoves2 == g->Round - 1;
    return in_step ? car.round : -1;
}

// Going back to a position uses up the turn, so this repeats the timer restart and index step that
// open MoveOf. Round is left alone until BackTurnEnds.
void GameplayLocalDual::BackTurnCounted(HumanCar& car) {
    RestartTurnTimer();
    HumanCar other = Other(car);
    if (other.finish != 1) other.round += 1;
}

void GameplayLocalDual::BackTurnEnds(HumanCar& car) {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    if (car.n == 2) g->Round += 1;
    HandOver(car);
}

void GameplayLocalDual::HandOver(HumanCar& car) {
    Gameplay* g = ScriptGameplay.Get();
    HumanCar other = Other(car);
    if (other.finish != 1) {
        OfferNextMove(other);
        return;
    }
    // Alone on the track: the turn comes straight back.
    g->Turn = car.n;
    // Only car 1 raises Round here, since BackTurnEnds has already done so for car 2.
    if (car.n == 1) g->Round += 1;
    RestartTurnTimer();
    car.round += 1;
    car.CopyTriggerFlags();
    UpdateButton();
    // A finished car gets no next move. Below index 2 there are not yet two earlier markers, 0 and
    // 1, behind the new one, so nothing is projected.
    if (car.finish == 1 || car.round < 2) return;
    PlaceOnProjection(car);
}

bool GameplayLocalDual::ResultSettled() {
    const Gameplay* g = ScriptGameplay.Get();
    return g && g->Player1Finish == 1 && g->Player2Finish == 1;
}

int GameplayLocalDual::TimedCar() {
    const Gameplay* g = ScriptGameplay.Get();
    return g ? g->Turn : 0;
}

// ---- candidate-button refresh ---------------------------------------------------------------

void GameplayLocalDual::UpdateButton() {
    Gameplay* g = Record();
    auto car1 = Human(1);
    auto car2 = Human(2);
    if (!g || !car1 || !car2) return;
    TouchCamera* cam = ScriptTouchCamera.Get();
    if (WaitsForPlayerOne()) {
        Show(g->PanelPlayer1IsWaiting, true);
        if (cam) {
            cam->ZoomIsActived = 0;
            cam->DeplacementIsActived = 0;
        }
    }
    // Any other value of Turn leaves the back buttons and covers as they were. Otherwise the cover
    // lies over the player who is not on turn.
    if (g->Turn == 1 || g->Turn == 2) {
        ShowBackButtons(*car1, g->Turn == 1);
        ShowBackButtons(*car2, g->Turn == 2);
        Show(car1->cover, g->Turn != 1);
        Show(car2->cover, g->Turn != 2);
    }
    LightGauge();
    g->i = 0;
    CameraToChoice(*car1);
    CameraToChoice(*car2);
    if (g->Round == 0) {
        ShowCandidates(*car1, 1, 9, false);
        ShowCandidates(*car2, 1, 9, false);
    }
    // An out car's markers may be dragged over, unless the wrong-way notice is up.
    const int drag = cam ? cam->DeplacementIsActived : 0;
    // The drag setting is saved before these two calls because they can change it, and it is put
    // back below while the crossed-line panel is up.
    RefreshCandidates(*car2);
    RefreshCandidates(*car1);
    if (cam && ActiveInScene(g->PanelFinishLineCrossed)) cam->DeplacementIsActived = drag;
    const bool running = g->FinishTheGamePlayed == 0 && g->ReplayPlaying != 1;
    for (HumanCar* car : {&*car1, &*car2}) {
        const bool on_turn = g->Turn == car->n;
        // The player not on turn shows no marker face, its newest one included.
        if (!on_turn)
            for (int k = 0; k <= car->round; ++k)
                if (GameObject* face = Child(Entry(car->back_buttons, k), 0)) face->SetActive(false);
        // The browsing arrows serve the out car whose turn it is.
        const bool browse = running && on_turn && car->TriggerOut() == 1;
        Show(car->n == 1 ? g->ButtonArrowLeft1 : g->ButtonArrowLeft2, browse);
        Show(car->n == 1 ? g->ButtonArrowRight1 : g->ButtonArrowRight2, browse);
    }
}

void GameplayLocalDual::LightGauge() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    ShowSelectedCounter();
    const ValueStore& s = store();
    const int n = s.GetInt(keys::kVehicleNumber);
    const bool shield = g->CounterSelected != 0;
    const int level = s.GetInt(VehicleKey(n, shield ? keys::kShieldLevel : keys::kOilLevel));
    const int improvement =
        s.GetInt(VehicleKey(n, shield ? keys::kShieldAmelioration : keys::kTankAmelioration));
    // One square is a fifth of the tank; a corrupt store never makes it 0.
    int square = (improvement * n + (n * 10) / 2 + 5) / 5;
    if (square < 1) square = 1;
    // Vehicle 2 with improvement 3 gives (6 + 10 + 5) / 5 = 4 per square in whole numbers. Level 9
    // then fills 2.25 squares, and the strict comparison lights three: a part-filled square counts
    // as lit, while level 0 lights none.
    const float filled = static_cast<float>(level) / static_cast<float>(square);
    std::vector<ObjectRef>& squares = shield ? g->ShieldCounterSquare : g->MovesCounterSquare;
    for (size_t k = 0; k < 5 && k < squares.size(); ++k)
        Show(squares[k], filled > static_cast<float>(k));
}

}  // namespace gr
