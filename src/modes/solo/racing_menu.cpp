// The in-race menu, its panels, the settings toggles, the opening zoom and the camera arrows.
// The same menu serves the race under way (`PanelMenu`) and the race over (`PanelEndOfRace`).

#include "core/camera_follow.hpp"
#include "core/touch_camera.hpp"
#include "keys/key_table.hpp"
#include "modes/solo/racing_util.hpp"
#include "platform/device/device.hpp"

namespace gr {

using namespace racing;

// Drives the in-race menu by showing and hiding scene objects, with FinishTheGamePlayed deciding
// whether the race-under-way or the race-over panel is used. A sub-panel hides both menu panels
// when it opens, and ShowBack brings back the right one when it closes. Opening the menu clears
// the touch camera's zoom and movement flags; closing it sets zoom again. Closing a notice that
// ends the race goes through EndRaceFromPanel, which shares its run-once flag with Update. The
// arrow methods step an index through a player's markers and move the camera target only while the
// movement camera is off.
void GameplayRacing::HidePanels() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    for (ObjectRef* p :
         {&g->PanelRestart, &g->PanelQuit, &g->PanelFinishLineCrossed, &g->PanelNoMorePositions,
          &g->PanelNoMoreShield, &g->PanelNoMoreAFK, &g->PanelVictory1, &g->PanelVictory2,
          &g->PanelEgality, &g->PanelEndOfRace, &g->PanelOptions, &g->PanelNoMoreOilToRace,
          &g->PanelNoMoreShieldToRace, &g->EndScreen, &g->ButtonBack})
        Show(*p, false);
}

void GameplayRacing::DISPLAY_MENU() {
    Gameplay* g = Record();
    if (!g) return;
    TouchCamera* cam = ScriptTouchCamera.Get();
    // The flag is read at each call, so the same button opens and closes the end-of-race panel
    // once the race is over.
    const bool over = g->FinishTheGamePlayed == 1;
    ObjectRef& panel = over ? g->PanelEndOfRace : g->PanelMenu;
    // The Menu object's own state in the scene tells open from closed; no separate flag has to be
    // kept in step with it.
    if (!ActiveInScene(g->Menu)) {
        Show(g->Menu, true);
        Show(panel, true);
        Show(g->ToggleMovementCamera, false);
        // While the menu is open this flag also pauses the turn timer, which tests it each frame.
        if (cam) {
            cam->MenuIsDisplayed = 1;
            cam->ZoomIsActived = 0;
            cam->DeplacementIsActived = 0;
        }
    } else {
        // Closing the menu also closes whatever sub-panel was open over it. HidePanels leaves
        // PanelMenu alone, so the panel chosen above still has to be hidden by itself.
        HidePanels();
        Show(g->Menu, false);
        Show(panel, false);
        Show(g->ToggleMovementCamera, true);
        if (cam) {
            cam->MenuIsDisplayed = 0;
            cam->ZoomIsActived = 1;
            // Panning stays possible while player 1 must choose a back-to-position marker.
            cam->DeplacementIsActived = over || (g->Turn == 1 && g->Player1Out == 1) ? 1 : 0;
        }
    }
}

// Each HIDE_ method of a menu sub-panel ends up here, so the player returns to the panel that fits
// the race's state at that moment, not the one that was shown before.
void GameplayRacing::ShowBack() {
    Gameplay* g = ScriptGameplay.Get();
    if (!g) return;
    Show(g->FinishTheGamePlayed == 1 ? g->PanelEndOfRace : g->PanelMenu, true);
}

namespace {
// Hides both panels without asking which is shown, so the callers need not test whether the race
// is over.
void HideMenuPanels(Gameplay& g) {
    Show(g.PanelMenu, false);
    Show(g.PanelEndOfRace, false);
}
}  // namespace

void GameplayRacing::DISPLAY_RESTART() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelRestart, true);
    HideMenuPanels(*g);
}

void GameplayRacing::HIDE_RESTART() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelRestart, false);
}

void GameplayRacing::RESTART_THE_GAME() {
    Gameplay* g = Record();
    // The scene to load is the one now active, so a restart works on any track without building
    // its name from the level.
    const std::string active = device().activeSceneName();
    store().Save();
    // Only the loading screen depends on the record; without one the scene is still saved for and
    // reloaded.
    if (g) Show(g->LoadingScreen, true);
    device().LoadScene(active);
}

void GameplayRacing::DISPLAY_QUIT() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelQuit, true);
    HideMenuPanels(*g);
}

void GameplayRacing::HIDE_QUIT() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelQuit, false);
}

// Also the way out for NEXT_TRACK, when the next track cannot be loaded or the level just raced
// was the last of its cup.
void GameplayRacing::QUIT_THE_GAME() {
    store().Save();
    store().SetInt(keys::kLastSceneWasATrack, 1);
    if (Gameplay* g = Record()) Show(g->LoadingScreen, true);
    device().LoadScene("MainMenu");
}

void GameplayRacing::LOAD_GARAGE() { store().SetInt(keys::kNeedToLoadGarage, 1); }

void GameplayRacing::DISPLAY_OPTIONS() {
    Gameplay* g = Record();
    if (!g) return;
    // The back button belongs to this panel alone: it is shown here and hidden again in
    // HIDE_OPTIONS.
    Show(g->ButtonBack, true);
    Show(g->PanelOptions, true);
    HideMenuPanels(*g);
}

void GameplayRacing::HIDE_OPTIONS() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->ButtonBack, false);
    Show(g->PanelOptions, false);
}

void GameplayRacing::DISPLAY_NO_MORE_OIL_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelNoMoreOilToRace, true);
    HideMenuPanels(*g);
}

void GameplayRacing::HIDE_NO_MORE_OIL_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelNoMoreOilToRace, false);
}

void GameplayRacing::DISPLAY_NO_MORE_SHIELD_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelNoMoreShieldToRace, true);
    HideMenuPanels(*g);
}

void GameplayRacing::HIDE_NO_MORE_SHIELD_TO_RACE() {
    Gameplay* g = Record();
    if (!g) return;
    ShowBack();
    Show(g->PanelNoMoreShieldToRace, false);
}

namespace {
// Gives zoom and movement back together after a notice is closed. A null camera is accepted, so
// callers can pass the reference's value straight on.
void CameraOn(TouchCamera* cam) {
    if (!cam) return;
    cam->ZoomIsActived = 1;
    cam->DeplacementIsActived = 1;
}
}  // namespace

void GameplayRacing::HIDE_LINE_CROSSED() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelFinishLineCrossed, false);
    CameraOn(ScriptTouchCamera.Get());
}

void GameplayRacing::HIDE_RACE_NOT_FINISHED() {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->PanelRaceNotFinished, false);
    CameraOn(ScriptTouchCamera.Get());
}

// Takes a pointer to a member so that three notices can share one body; the panel is looked up in
// the record with g->*panel.
void GameplayRacing::EndRaceFromPanel(Ref<GameObject> Gameplay::*panel) {
    Gameplay* g = Record();
    if (!g) return;
    Show(g->*panel, false);
    CameraOn(ScriptTouchCamera.Get());
    // The flag is set before FinishTheGame runs, and Update tests the same flag, so the race is
    // ended once whichever of the two comes first. A notice closed after the end only hides its
    // panel and frees the camera.
    if (g->FinishTheGamePlayed == 0) {
        g->FinishTheGamePlayed = 1;
        FinishTheGame();
    }
}

void GameplayRacing::HIDE_NO_MORE_AFK() { EndRaceFromPanel(&Gameplay::PanelNoMoreAFK); }
void GameplayRacing::HIDE_NO_MORE_POSITIONS() { EndRaceFromPanel(&Gameplay::PanelNoMorePositions); }
void GameplayRacing::HIDE_NO_MORE_SHIELD() { EndRaceFromPanel(&Gameplay::PanelNoMoreShield); }

void GameplayRacing::CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA() {
    CameraFollow* follow = ScriptCameraFollow.Get();
    // The toggle picks the follow speed: quick with the movement camera on, slow with it off.
    // Turning it off also sets a second movement flag on the touch camera.
    if (MovementCameraOn()) {
        if (follow) follow->SmoothSpeed = CameraFollow::kQuickSpeed;
    } else {
        if (follow) follow->SmoothSpeed = CameraFollow::kSlowSpeed;
        if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->DeplacementIsActived2 = 1;
    }
}

void GameplayRacing::CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER() {
    Gameplay* g = Record();
    if (!g) return;
    // Any value other than 1 becomes 1, so the selection lands on 0 or 1 even from an unexpected
    // value.
    g->CounterSelected = g->CounterSelected == 1 ? 0 : 1;
    ShowSelectedCounter();
}

// START_THE_GAME calls this first. Each camera script is tested separately, so a scene with only
// one of them still gets its flag.
void GameplayRacing::Zoom() {
    if (CameraFollow* follow = ScriptCameraFollow.Get()) follow->StartingZoomBegan = 1;
    if (TouchCamera* cam = ScriptTouchCamera.Get()) cam->GameIsStarted = 1;
}

namespace {
// With the movement camera off, the camera target goes to a marker (none: it stays).
void CameraTo(Gameplay& g, GameObject* marker, bool movement_camera_on) {
    // Only x and y are written, so the target keeps its depth.
    if (!movement_camera_on && marker) SetXY(g.DestinationCamera1, PositionOf(marker));
}
}  // namespace

void GameplayRacing::MOVE_CAMERA_LEFT_1() {
    Gameplay* g = Record();
    // Index 0 is the first marker, so the arrow stops there instead of going negative.
    if (!g || g->PosSelected1 <= 0) return;
    // The index moves even while the movement camera is on; the camera target then stays where it
    // is.
    g->PosSelected1 -= 1;
    CameraTo(*g, Entry(g->Player1Pos, g->PosSelected1), MovementCameraOn());
}

void GameplayRacing::MOVE_CAMERA_RIGHT_1() {
    Gameplay* g = Record();
    // The highest index is Round1 - 1. With Round1 at 4, the arrow goes from 2 to 3 and then does
    // nothing.
    if (!g || g->PosSelected1 >= g->Round1 - 1) return;
    g->PosSelected1 += 1;
    CameraTo(*g, Entry(g->Player1Pos, g->PosSelected1), MovementCameraOn());
}

void GameplayRacing::MOVE_CAMERA_LEFT_2() {
    Gameplay* g = Record();
    if (!g || g->PosSelected2 <= 0) return;
    // Player 2's arrows keep their own index but move the same camera target as player 1's.
    g->PosSelected2 -= 1;
    CameraTo(*g, Entry(g->Player2Pos, g->PosSelected2), MovementCameraOn());
}

void GameplayRacing::MOVE_CAMERA_RIGHT_2() {
    Gameplay* g = Record();
    // Bounded by player 2's own round count, since the two lists can differ in length.
    if (!g || g->PosSelected2 >= g->Round2 - 1) return;
    g->PosSelected2 += 1;
    CameraTo(*g, Entry(g->Player2Pos, g->PosSelected2), MovementCameraOn());
}

}  // namespace gr
