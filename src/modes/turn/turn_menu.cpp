// The in-race menu, its panels, the settings toggles, the opening zoom and the camera arrows.
// The same menu serves the race under way (`PanelMenu`) and the race over (`PanelEndOfRace`).

#include "core/camera_follow.hpp"
#include "core/race_phase.hpp"
#include "core/touch_camera.hpp"
#include "keys/key_table.hpp"
#include "modes/turn/scene_util.hpp"
#include "modes/turn/turn_engine.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace turn;

// Closing the menu and ending the race both start from this clean slate. The list takes in
// `PanelEndOfRace` but neither `PanelMenu` nor `PanelRaceNotFinished`, so DISPLAY_MENU hides the
// in-race page itself, and HIDE_PANELS_FINISH_THE_GAME has to show the end page again afterwards.
void TurnEngine::HidePanels() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    for (ObjectRef* p :
         {&g->PanelRestart, &g->PanelQuit, &g->PanelFinishLineCrossed, &g->PanelNoMorePositions,
          &g->PanelNoMoreShield, &g->PanelNoMoreAFK, &g->PanelVictory1, &g->PanelVictory2,
          &g->PanelEgality, &g->PanelEndOfRace, &g->PanelOptions, &g->PanelNoMoreOilToRace,
          &g->PanelNoMoreShieldToRace, &g->EndScreen, &g->ButtonBack})
        Show(*p, false);
}

bool TurnEngine::MenuOnEndPage() {
    Gameplay* g = ScriptGameplay.Get();
    return g && RaceOver(PhaseOf(*g, ScriptTouchCamera.Get()));
}

// A toggle: whether `Menu` is active in the scene decides between opening and closing, so callers
// must know which state they start from. Opening freezes zoom and dragging, and closing gives zoom
// back.
void TurnEngine::DISPLAY_MENU() {
    Gameplay* g = Record();
    if (!g) return;
    TouchCamera* cam = ScriptTouchCamera.Get();
    // Chosen once, before anything is shown or hidden, so that the same page is used in both
    // branches.
    const bool over = MenuOnEndPage();
    ObjectRef& panel = over ? g->PanelEndOfRace : g->PanelMenu;
    if (!ActiveInScene(g->Menu)) {
        Show(g->Menu, true);
        Show(panel, true);
        Show(g->ToggleMovementCamera, false);
        if (cam) {
            cam->MenuIsDisplayed = 1;
            cam->ZoomIsActived = 0;
            cam->DeplacementIsActived = 0;
        }
    } else {
        HidePanels();
        Show(g->Menu, false);
        Show(panel, false);
        Show(g->ToggleMovementCamera, true);
        if (cam) {
            cam->MenuIsDisplayed = 0;
            cam->ZoomIsActived = 1;
            // Panning stays possible while the player whose turn it is must choose a
            // back-to-position marker.
            auto car = Human(g->Turn);
            // While a car drives, `Turn` is 3 by default, for which Human gives no car. Closing
            // the menu at that moment therefore leaves dragging off unless the race is over.
            cam->DeplacementIsActived = over || (car && car->out == 1) ? 1 : 0;
        }
    }
}

// Every HIDE_ routine that returns to the menu calls this before it hides its own panel. The page
// is worked out afresh from the race phase, so nobody has to remember which one was open.
void TurnEngine::ShowBack() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    const bool over = RaceOver(PhaseOf(*g, ScriptTouchCamera.Get()));
    Show(over ? g->PanelEndOfRace : g->PanelMenu, true);
}

namespace {
void HideMenuPanels(Gameplay& g) {
    Show(g.PanelMenu, false);
    Show(g.PanelEndOfRace, false);
}
}  // namespace

void TurnEngine::DISPLAY_RESTART() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelRestart, true);
    HideMenuPanels(*g);
}

void TurnEngine::HIDE_RESTART() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelRestart, false);
}

// The scene is reloaded even without a record; only the loading screen depends on it. Values are
// saved before the load starts.
void TurnEngine::RESTART_THE_GAME() {
    Gameplay* g = Record();
    const std::string active = device().activeSceneName();
    store().Save();
    if (g) Show(g->LoadingScreen, true);
    device().LoadScene(active);
}

void TurnEngine::DISPLAY_QUIT() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelQuit, true);
    HideMenuPanels(*g);
}

void TurnEngine::HIDE_QUIT() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelQuit, false);
}

void TurnEngine::QUIT_THE_GAME() {
    store().Save();
    store().SetInt(keys::kLastSceneWasATrack, 1);
    if (Gameplay* g = Record()) Show(g->LoadingScreen, true);
    device().LoadScene("MainMenu");
}

// Only tests the tanks and takes nothing from them. Oil is checked first, so when both are short
// only the oil panel appears.
bool TurnEngine::TanksAllowNextRace(int vehicle, int oil_cost) {
    ValueStore& s = store();
    // At least 1 must remain after paying: a level of 5 with a cost of 4 leaves 1 and passes,
    // while a cost of 5 leaves 0 and is refused.
    if (s.GetInt(VehicleKey(vehicle, keys::kOilLevel)) - oil_cost < 1) {
        log().Write("next track refused: not enough oil left");
        DISPLAY_NO_MORE_OIL_TO_RACE();
        return false;
    }
    if (s.GetInt(VehicleKey(vehicle, keys::kShieldLevel)) < 1) {
        log().Write("next track refused: no shield left");
        DISPLAY_NO_MORE_SHIELD_TO_RACE();
        return false;
    }
    return true;
}

// Leaves only a stored request; no scene is loaded here.
void TurnEngine::LOAD_GARAGE() { store().SetInt(keys::kNeedToLoadGarage, 1); }

void TurnEngine::DISPLAY_OPTIONS() {
    Gameplay* g = Record();
    if (!g) return;
    // `ButtonBack` belongs to the options panel, so HIDE_OPTIONS has to hide the two together.
    Show(g->ButtonBack, true);
    Show(g->PanelOptions, true);
    HideMenuPanels(*g);
}

void TurnEngine::HIDE_OPTIONS() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->ButtonBack, false);
    Show(g->PanelOptions, false);
}

void TurnEngine::DISPLAY_NO_MORE_OIL_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelNoMoreOilToRace, true);
    HideMenuPanels(*g);
}

void TurnEngine::HIDE_NO_MORE_OIL_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelNoMoreOilToRace, false);
}

void TurnEngine::DISPLAY_NO_MORE_SHIELD_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelNoMoreShieldToRace, true);
    HideMenuPanels(*g);
}

void TurnEngine::HIDE_NO_MORE_SHIELD_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelNoMoreShieldToRace, false);
}

namespace {
void CameraOn(TouchCamera* cam) {
    if (!cam) return;
    cam->ZoomIsActived = 1;
    cam->DeplacementIsActived = 1;
}
}  // namespace

// Closing this notice lets the race go on, unlike the notices that pass through EndRaceFromPanel.
void TurnEngine::HIDE_LINE_CROSSED() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelFinishLineCrossed, false);
    CameraOn(ScriptTouchCamera.Get());
}

// Counterpart of RefuseReplay: it closes the notice opened there and gives back the zoom and
// dragging switched off with it.
void TurnEngine::HIDE_RACE_NOT_FINISHED() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelRaceNotFinished, false);
    CameraOn(ScriptTouchCamera.Get());
}

void TurnEngine::HIDE_PANELS_FINISH_THE_GAME() {
    Gameplay* g = Record();
    if (!g) return;
    HidePanels();
    Show(g->PanelEndOfRace, true);
    CameraOn(ScriptTouchCamera.Get());
    // This opens the menu only if it was closed. On an open menu the toggle would close it and
    // hide the end page just shown.
    DISPLAY_MENU();
}

// `panel` is a pointer to a member of the record, which lets one body serve the three notices for
// idle turns, positions and shield. The panel closes on every call, but the race ends only on the
// first.
void TurnEngine::EndRaceFromPanel(Ref<GameObject> Gameplay::*panel) {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->*panel, false);
    CameraOn(ScriptTouchCamera.Get());
    if (g->FinishTheGamePlayed == 0) {
        // Set before the call, so that a hook which comes back here finds the race already ended.
        // FinishTheGame does not test this flag itself.
        g->FinishTheGamePlayed = 1;
        FinishTheGame();
    }
}

void TurnEngine::FinishTheGame() {
    if (!Record()) return;
    // Left running, StartChrono would end in IdleTurn, which counts an idle turn and may play a
    // move for the timed car.
    StopRoutine("StartChrono");
    // The medal, the unlock, the experience and the coins reach the file together or not at all.
    ValueStore::SaveGroup grant(store());
    // `grant` is a local that lives until the function returns, so all four steps fall within its
    // scope. The medal comes first because the later steps may build on the result it sets.
    AwardMedal();
    RecordBestMedal();
    ShowEndPanels();
    GrantRewards();
}

void TurnEngine::HIDE_NO_MORE_AFK() { EndRaceFromPanel(&Gameplay::PanelNoMoreAFK); }
void TurnEngine::HIDE_NO_MORE_POSITIONS() { EndRaceFromPanel(&Gameplay::PanelNoMorePositions); }
void TurnEngine::HIDE_NO_MORE_SHIELD() { EndRaceFromPanel(&Gameplay::PanelNoMoreShield); }

// Reads the toggle's present state instead of flipping one of its own. Only the off branch touches
// `DeplacementIsActived2`; switching the movement camera on leaves that flag as it was.
void TurnEngine::CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA() {
    CameraFollow* follow = ScriptCameraFollow.Get();
    if (MovementCameraOn()) {
        if (follow) follow->SmoothSpeed = CameraFollow::kQuickSpeed;
    } else {
        if (follow) follow->SmoothSpeed = CameraFollow::kSlowSpeed;
        if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->DeplacementIsActived2 = 1;
    }
}

void TurnEngine::CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() {
    Gameplay* g = Record();
    if (!g) return;
    // Any value other than 1 becomes 1, so the selection is always 0 or 1 after a tap.
    g->CounterSelected = g->CounterSelected == 1 ? 0 : 1;
    ShowSelectedCounter();
}

// Each flag is set on its own, so a missing follow camera does not keep the touch camera from
// learning that the game has started.
void TurnEngine::Zoom() {
    if (CameraFollow* follow = ScriptCameraFollow.Get()) follow->StartingZoomBegan = 1;
    if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->GameIsStarted = 1;
}

namespace {
// With the movement camera off, the camera target goes to a marker (none: it stays).
void CameraTo(Gameplay& g, GameObject* marker, bool movement_camera_on) {
    if (!movement_camera_on && marker) SetXY(g.DestinationCamera1, PositionOf(marker));
}
}  // namespace

// Only the sign of `step` counts: the index moves by one at most. `car` is a view, so the new
// index is kept in the record for the next tap.
void TurnEngine::BrowsePositions(int n, int step) {
    Gameplay* g = Record();
    auto car = Human(n);
    if (!g || !car) return;
    if (step < 0 && car->pos_selected > 0) car->pos_selected -= 1;
    // With `round` at 5 the markers are 0 to 4, so a step right from 4 stays at 4.
    if (step > 0 && car->pos_selected < car->round - 1) car->pos_selected += 1;
    // After a return to an earlier position the browsed index may lie past the markers left:
    // it comes back to the newest one that exists.
    const int size = static_cast<int>(car->markers.size());
    // For example, with three markers and the free last entry the size is 4. An index of 6 stepped
    // left becomes 5, is cut to 3, finds that entry empty and settles on 2.
    if (car->pos_selected >= size) car->pos_selected = size - 1;
    while (car->pos_selected > 0 && !Entry(car->markers, car->pos_selected)) car->pos_selected -= 1;
    // An empty list makes the cut above give -1; the index must be 0 or more before it is stored
    // and used.
    if (car->pos_selected < 0) car->pos_selected = 0;
    // At either end the index stays, and the camera still goes to that marker.
    CameraTo(*g, Entry(car->markers, car->pos_selected), MovementCameraOn());
}

void TurnEngine::MOVE_CAMERA_LEFT_1() { BrowsePositions(1, -1); }
void TurnEngine::MOVE_CAMERA_RIGHT_1() { BrowsePositions(1, 1); }
void TurnEngine::MOVE_CAMERA_LEFT_2() { BrowsePositions(2, -1); }
void TurnEngine::MOVE_CAMERA_RIGHT_2() { BrowsePositions(2, 1); }

}  // namespace gr
