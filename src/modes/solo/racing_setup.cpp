// The solo race's set-up at start, its start, and its per-frame update.

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "core/track_trigger.hpp"
#include "keys/key_table.hpp"
#include "modes/solo/racing_util.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"

namespace gr {

using namespace turn;

// Prepares a solo race, starts it and drives it frame by frame. The constructor ties routine names
// to methods, which later StartRoutine calls rely on. SetUp fills the scene references, picks
// colours and vehicles, hides what must not show yet and removes player 2. START_THE_GAME then
// runs on request from the touch camera and opens round one, while Update moves the cars towards
// their destinations, keeps the marker lists growing and ends the race once. The computer cars are
// handled through Car, which gathers one car's fields.
GameplayRacing::GameplayRacing() {
    MapRoutine("IsMovementFinished3", &GameplayRacing::IsMovementFinished3);
    MapRoutine("Finish3", &GameplayRacing::Finish3);
    MapRoutine("Finish4", &GameplayRacing::Finish4);
    MapRoutine("Finish5", &GameplayRacing::Finish5);
    MapRoutine("ReplayOfTheRace", &GameplayRacing::ReplayOfTheRace);
    MapRoutine("ReplayOfPlayer3Race", &GameplayRacing::ReplayOfPlayer3Race);
    MapRoutine("ReplayOfPlayer4Race", &GameplayRacing::ReplayOfPlayer4Race);
    MapRoutine("ReplayOfPlayer5Race", &GameplayRacing::ReplayOfPlayer5Race);
}

// Gathers pointers into the record, so writing through them changes the race itself and they hold
// only as long as the record does. The list pointers address the vectors, not their elements, and
// so survive a list growing. With no record or an unknown number the result is empty, which
// callers can test with valid().
GameplayRacing::ComputerCar GameplayRacing::Car(int n) {
    ComputerCar c;
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return c;
    switch (n) {
        case 3:
            // The values are matched by position, so the three cases must keep the same order as
            // the struct's fields.
            c = {3,
                 &g->Player3,
                 &g->Destination3,
                 &g->SpritePlayer3,
                 &g->Player3Pos,
                 &g->Player3Coordinates,
                 &g->NumberOfMoves3,
                 &g->Player3Finish,
                 &g->LinePlayer3,
                 &g->ColorPlayer3,
                 &g->SpriteWhite3,
                 &g->DotPlayer3Pos};
            break;
        case 4:
            c = {4,
                 &g->Player4,
                 &g->Destination4,
                 &g->SpritePlayer4,
                 &g->Player4Pos,
                 &g->Player4Coordinates,
                 &g->NumberOfMoves4,
                 &g->Player4Finish,
                 &g->LinePlayer4,
                 &g->ColorPlayer4,
                 &g->SpriteWhite4,
                 &g->DotPlayer4Pos};
            break;
        case 5:
            c = {5,
                 &g->Player5,
                 &g->Destination5,
                 &g->SpritePlayer5,
                 &g->Player5Pos,
                 &g->Player5Coordinates,
                 &g->NumberOfMoves5,
                 &g->Player5Finish,
                 &g->LinePlayer5,
                 &g->ColorPlayer5,
                 &g->SpriteWhite5,
                 &g->DotPlayer5Pos};
            break;
        default:
            log().Write("no computer car " + std::to_string(n));
            return {};
    }
    return c;
}

// ---- set-up ---------------------------------------------------------------------------------

void GameplayRacing::SetUp() {
    Gameplay* g = Record();
    if (!g) return;
    // References the scene left empty are taken from the scene's own objects.
    SetUpReferences();
    // Obtained after SetUpReferences, so the car is built once the empty references have been
    // filled in.
    auto car1 = Human(1);
    if (GameObject* box = g->Player1Collider.Get())
        if (auto* t = box->GetComponent<TriggerBox2D>()) t->SetEnabled(false);
    g->Score = 0;
    // The store keeps each channel as 0 to 255 and the scene wants 0 to 1: 51 becomes 0.2. This
    // must come before the computer colours are chosen, as they are picked to differ from it.
    g->ColorPlayer1 = {store().GetFloat(keys::kColorPlayer1R) / 255.0f,
                       store().GetFloat(keys::kColorPlayer1G) / 255.0f,
                       store().GetFloat(keys::kColorPlayer1B) / 255.0f, 1.0f};
    ChooseComputerColours();

    // Tints of car 1, its markers, its repeat button and the clock; then of the computer cars.
    TintHumanCar(*car1);
    // Runs after ChooseComputerColours, because it copies the colours chosen there to the lines,
    // car sprites and dots.
    for (int n = 3; n <= 5; ++n) {
        ComputerCar car = Car(n);
        if (LineRenderer* l = car.line->Get()) l->startColor = l->endColor = *car.color;
        Tint(car.white->Get(), *car.color);
        Tint(Child(*car.dot, 0), *car.color);
    }
    if (Image* clock = g->ImageTimeCounter.Get()) clock->color = g->ColorPlayer1;

    // Car 1's vehicle.
    const int v = store().GetInt(keys::kVehicleNumber);
    // Vehicle numbers start at 1 and the list at 0. With 5 vehicles, 0 and 6 are refused, and so
    // is an empty entry; the car then keeps the sprite it has. The range is tested first, so the
    // list is not read outside its bounds.
    if (v < 1 || v > static_cast<int>(g->SpritesForCars.size()) || !g->SpritesForCars[v - 1]) {
        log().Write("vehicle " + std::to_string(v) + " refused: the scene has " +
                    std::to_string(g->SpritesForCars.size()) + " vehicles");
    } else {
        DressVehicle(g->SpriteWhite1.Get(), g->SpritesForCars[static_cast<size_t>(v - 1)].Get());
    }
    ChooseComputerVehicles();

    HideObjectsAtStart();
    ShowLevelMedal();
    // PanelMenu and PanelRaceNotFinished are hidden here because the HidePanels call further down
    // does not cover them.
    for (ObjectRef* p :
         {&g->PanelFinishLineCrossed, &g->PanelNoMorePositions, &g->PanelNoMoreShield,
          &g->PanelPlayer1IsWaiting, &g->PanelRaceNotFinished, &g->PanelNoMoreAFK, &g->Menu,
          &g->PanelRestart, &g->PanelQuit, &g->PanelEndOfRace, &g->PanelMenu, &g->PanelEgality})
        Show(*p, false);
    car1->CopyTriggerFlags();
    UpdateLine1();
    UpdateLine3();
    UpdateLine4();
    UpdateLine5();
    UpdateButton();
    // START_THE_GAME uses this round as the index of the first markers.
    g->Round = 0;
    HidePanels();
    // Comes last because HideObjectsAtStart still works on the same player 2 objects.
    RemovePlayer2Objects();
}

void GameplayRacing::ChooseComputerColours() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // A reference, so the swaps below rearrange the record's own palette.
    std::vector<Color>& p = g->ColorsForCars;
    // The draws reach index 9, so a shorter palette is refused and the computer cars keep their
    // colours.
    if (p.size() < 10) {
        log().Write("car colours refused: the palette has " + std::to_string(p.size()) +
                    " colours, 10 needed");
        return;
    }
    // 10 means not found, as the search covers entries 0 to 9.
    size_t k = 10;
    for (size_t j = 0; j < 10; ++j) {
        if (SameColor(p[j], g->ColorPlayer1)) {
            k = j;
            break;
        }
    }
    // With no palette entry 10, player 1's colour is not in entries 0 to 9 and nothing moves.
    if (k < p.size()) p[k] = p[0];
    Random& rnd = device().random();
    // The upper bound is left out, so this draws 1 to 9. Entry 0 is out of reach, but its colour
    // has taken the place of player 1's. If player 1 holds entry 4, entry 4 now carries colour 0
    // and can still be drawn.
    const int d = rnd.Range(1, 10);
    g->ColorPlayer3 = p[static_cast<size_t>(d)];
    // The colour taken is overwritten by the lowest entry of the range, and the next draw starts
    // one higher. With d at 6, entry 6 receives colour 1 and entries 2 to 9 hold what is left.
    // With d at 1 the copy changes nothing and entry 1 simply drops out.
    p[static_cast<size_t>(d)] = p[1];
    const int e = rnd.Range(2, 10);
    g->ColorPlayer4 = p[static_cast<size_t>(e)];
    p[static_cast<size_t>(e)] = p[2];
    // The last draw needs no refill, since nothing is drawn after it.
    const int f = rnd.Range(3, 10);
    g->ColorPlayer5 = p[static_cast<size_t>(f)];
}

void GameplayRacing::ChooseComputerVehicles() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const int n = static_cast<int>(g->SpritesForCars.size());
    // Each car draws on its own, so two cars can get the same vehicle.
    for (int car = 3; car <= 5; ++car) {
        if (n == 0) {
            log().Write("computer vehicles refused: the scene has no vehicles");
            return;
        }
        // The draw favours the front of the list: the first vehicle has n chances, the next n - 1,
        // down to 1 for the last. Four vehicles give 4 + 3 + 2 + 1 = 10.
        const int total = n * (n + 1) / 2;
        const int r = device().random().Range(1, total + 1);
        log().Write("Temp: " + std::to_string(r));
        int l = 0;
        // w is the highest draw that still belongs to vehicle l. With four vehicles it goes 4, 7,
        // 9, 10, so a draw of 8 passes 4 and 7 and stops at index 2.
        for (int w = n; l < n; ++l, w += n - l) {
            if (r <= w) break;
        }
        // A draw within the total stops at the last index at the latest; the cap keeps the access
        // below in range regardless.
        if (l >= n) l = n - 1;
        DressVehicle(Car(car).white->Get(), g->SpritesForCars[static_cast<size_t>(l)].Get());
    }
}

void GameplayRacing::HideObjectsAtStart() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    for (ObjectRef* o : {&g->ButtonRules, &g->ButtonFullScreenGiantMedals, &g->ButtonBack,
                         &g->Player2, &g->Player2Positions, &g->Destination2, &g->GiantBronzeMedal,
                         &g->GiantSilverMedal, &g->GiantGoldMedal})
        Show(*o, false);
}

void GameplayRacing::ShowLevelMedal() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const std::string key = ScoreKey(g->Level);
    const ObjectRef* medals[] = {&g->EmptyMedal, &g->BronzeMedal, &g->SilverMedal, &g->GoldMedal};
    // The key is read afresh for each test; a value outside 0 to 3 changes no medal.
    for (int m = 0; m <= 3; ++m) {
        if (store().GetInt(key) != m) continue;
        // Shows the matching medal and hides the other three in one pass: a stored 2 leaves only
        // the silver one visible.
        for (int j = 0; j <= 3; ++j) Show(*medals[j], j == m);
    }
}

void GameplayRacing::RemovePlayer2Objects() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // An empty reference is skipped, so a scene without these objects is accepted.
    for (ObjectRef* o : {&g->Player2, &g->Player2Positions, &g->Destination2})
        if (GameObject* obj = o->Get()) scene().Destroy(obj);
}

// ---- start ----------------------------------------------------------------------------------

void GameplayRacing::START_THE_GAME() {
    Gameplay* g = Record();
    if (!g) return;
    // Keeps a second call from starting another timer or opening the first round again.
    if (AlreadyStarted(*g)) return;
    Zoom();
    StartRoutine("StartChrono");
    // With the movement camera off, the target is placed on player 1 here.
    if (!MovementCameraOn()) SetXY(g->DestinationCamera1, PositionOf(g->Player1));
    SetEntry(g->ButtonPlayer1Position, 0, g->ButtonPlayer1Position0.Get());
    const int r = g->Round;
    // Puts a car's marker for the current round at its destination, at the markers' own depth. A
    // list with no marker at that index is left as it is.
    auto place = [&](std::vector<ObjectRef>& markers, const ObjectRef& destination) {
        if (GameObject* m = Entry(markers, r)) {
            const Vec3 d = PositionOf(destination);
            m->SetPosition({d.x, d.y, kMarkerZ});
        }
    };
    place(g->Player1Pos, g->Destination1);
    place(g->Player3Pos, g->Destination3);
    place(g->Player4Pos, g->Destination4);
    place(g->Player5Pos, g->Destination5);
    OpenFirstRound(*g);
    // The lines and the button are refreshed after the markers have been placed and the round
    // opened, so they show the new state.
    UpdateLine1();
    UpdateLine3();
    UpdateLine4();
    UpdateLine5();
    UpdateButton();
}

// ---- per-frame update -----------------------------------------------------------------------

void GameplayRacing::Update() {
    // Nothing below runs while another mode is the active one.
    if (!IsActiveMode()) return;
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    // During a replay the target follows player 1 each frame even with the movement camera off.
    if (g->ReplayPlaying == 1 && !MovementCameraOn())
        SetXY(g->DestinationCamera1, PositionOf(g->Player1));

    // Each marker array keeps one empty last entry for the next marker.
    auto last_filled = [](const std::vector<ObjectRef>& list) {
        return !list.empty() && list.back().Get() != nullptr;
    };
    KeepFreeMarkerEntry(1);
    // Grows a list only when its last entry has been used: three filled entries become four, the
    // fourth empty, and the next frames add nothing until it is filled.
    if (last_filled(g->Player3Pos)) ResizePlayer3Array();
    if (last_filled(g->Player4Pos)) ResizePlayer4Array();
    if (last_filled(g->Player5Pos)) ResizePlayer5Array();

    auto car1 = Human(1);
    car1->CopyTriggerFlags();
    // Scaled by the frame time, so the cars move at the same speed at any frame rate.
    const float step = kCarSpeed * device().clock().deltaTime();
    auto drive = [step](const ObjectRef& car, const ObjectRef& destination) {
        GameObject* c = car.Get();
        GameObject* d = destination.Get();
        if (c && d) c->SetPosition(MoveTowards(c->position(), d->position(), step));
    };
    DriveHumanCar(*car1, step);
    // In a replay ReplayOfComputerCar moves these cars; driving them here as well would have two
    // movers working on one car.
    if (g->ReplayPlaying != 1) {
        if (g->Player3Finish != 1) drive(g->Player3, g->Destination3);
        if (g->Player4Finish != 1) drive(g->Player4, g->Destination4);
        if (g->Player5Finish != 1) drive(g->Player5, g->Destination5);
    }
    // The flag is raised before the call, so later frames, and a notice closed afterwards, do not
    // end the race again.
    if (g->Player1Finish == 1 && g->FinishTheGamePlayed == 0) {
        g->FinishTheGamePlayed = 1;
        FinishTheGame();
    }
    if (TouchCamera* cam = ScriptTouchCamera.Get()) {
        // The touch camera asks for the start through one flag, and the other marks the request as
        // taken, so a request left at 1 starts the race only once.
        if (cam->MustStartTheGame == 1 && cam->MustStartTheGameUsed == 0) {
            cam->MustStartTheGameUsed = 1;
            START_THE_GAME();
        }
    }
}

// ---- marker arrays --------------------------------------------------------------------------

void GameplayRacing::ResizePlayer3Array() {
    // Appends one empty reference; the markers already in the list keep their indexes.
    if (Gameplay* g = ScriptGameplay.Get()) g->Player3Pos.emplace_back();
}
void GameplayRacing::ResizePlayer4Array() {
    if (Gameplay* g = ScriptGameplay.Get()) g->Player4Pos.emplace_back();
}
void GameplayRacing::ResizePlayer5Array() {
    if (Gameplay* g = ScriptGameplay.Get()) g->Player5Pos.emplace_back();
}

}  // namespace gr
