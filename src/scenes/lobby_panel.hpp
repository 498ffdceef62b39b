#pragma once
// The online side of the main menu, built into the menu's multiplayer panel:
//   in `panel` (positions are offsets from the panel's centre; the panel is about 700 x 560):
//     AuthStatus          the sign-in state (GPGManager.authStatus)
//     ButtonLogin         "Sign in"  → GPGManager.SignIn, shown while signed out
//     ButtonLogout        "Sign out" → GPGManager.SignIn, shown while signed in
//     ButtonPlayOnline    → GPGManager.StartMatchMaking
//     ButtonAchievements  → GPGManager.ShowAchievements
//     ButtonLeaderboards  → GPGManager.ShowLeaderboards
//   in `canvas` (the menu's root canvas "Canvas", over the panels), hidden:
//     LobbyDialog         a cover with the status line LobbyMessage and ButtonBackLobby
//                         → GPGManager.StopMatchMaking (ButtonBackLobby: the menu has a
//                         ButtonBack of its own)
//     PanelConnectionFailed, PanelUpdateForMultiplayer   each with ButtonOk, which hides it
//   on `scripts` (the menu's "Scripts", always active): GPGManager, VersionsSystem,
//     UpdateGPGAchievementsMainMenu, TimerBeforeCancelling and OnlineMessagesSender.

namespace gr {

class GameObject;
class GPGManager;
class UiKit;

GPGManager* BuildLobbyPanel(UiKit& kit, GameObject& panel, GameObject& scripts, GameObject& canvas);

}  // namespace gr
