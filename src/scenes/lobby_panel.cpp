/*
 * Builds the online part of the menu from widgets whose clicks go to one GPGManager. The manager
 * is added to the scripts object first, because the buttons bind to it and its fields receive the
 * label, buttons and dialog made here. The everyday controls go into the given panel, while the
 * search dialog and the two notices go onto the canvas as hidden full-screen covers. The manager
 * is returned to the caller, and the notices are reached only by their object names.
 */
#include "scenes/lobby_panel.hpp"

#include "online/achievement_reporters.hpp"
#include "online/gpg_manager.hpp"
#include "online/match_timers.hpp"
#include "online/versions_system.hpp"
#include "scenes/ui_kit.hpp"

namespace gr {
namespace {

constexpr Vec2 kCentre{kCanvasWidth / 2, kCanvasHeight / 2};
constexpr Vec2 kFull{kCanvasWidth, kCanvasHeight};
constexpr Color kAccent{0.95f, 0.72f, 0.12f, 1};

// A full-screen cover with a box, hidden; returns the cover.
GameObject* Dialog(UiKit& kit, GameObject* canvas, const std::string& name, Vec2 box) {
    GameObject* cover = kit.Ui(canvas, name, kCentre, kFull);
    kit.AddImage(cover, "rect", UiStyle::kDim);
    // The box is a child of the cover, so one SetActive on the cover shows or hides both. Callers
    // add their texts and buttons to the cover itself; as the box sits at its centre, their
    // offsets also count from the box's centre.
    kit.AddImage(kit.Ui(cover, "Box", {0, 0}, box), "panel", UiStyle::kPanel);
    cover->SetActive(false);
    return cover;
}

// A notice of the version gate: its OK button hides it.
void Notice(UiKit& kit, GameObject* canvas, const std::string& name, Words message) {
    GameObject* panel = Dialog(kit, canvas, name, {660, 320});
    kit.Texts(panel, "Text", {0, 50}, {600, 170}, message, 30);
    // The handler holds a Ref and checks it, so a click after the panel is gone does nothing.
    Ref<GameObject> self(panel);
    kit.MakeButton(
        panel, "ButtonOk", {0, -100}, {220, 66}, {"OK", "OK"},
        {BindCall(panel->GetComponent<Image>(), "Hide", [self](Component&, const EventArgs&) {
            if (self) self->SetActive(false);
        })});
}

}  // namespace

GPGManager* BuildLobbyPanel(UiKit& kit, GameObject& panel, GameObject& scripts,
                            GameObject& canvas) {
    auto* gpg = scripts.AddComponent<GPGManager>();
    scripts.AddComponent<VersionsSystem>();
    scripts.AddComponent<UpdateGPGAchievementsMainMenu>();
    scripts.AddComponent<TimerBeforeCancelling>();
    scripts.AddComponent<OnlineMessagesSender>();

    gpg->authStatus = kit.Label(&panel, "AuthStatus", {0, 95}, {640, 44}, "", 28);
    gpg->ButtonLogin =
        kit.MakeButton(&panel, "ButtonLogin", {0, 35}, {320, 62}, {"Sign in", "Se connecter"},
                       {Bind(gpg, "SignIn", &GPGManager::SignIn)});
    // Takes the same place and the same SignIn handler as ButtonLogin, so only one of the two may
    // be visible at a time. The manager needs both fields to switch between them.
    gpg->ButtonLogout =
        kit.MakeButton(&panel, "ButtonLogout", {0, 35}, {320, 62}, {"Sign out", "Se déconnecter"},
                       {Bind(gpg, "SignIn", &GPGManager::SignIn)});
    kit.MakeButton(&panel, "ButtonPlayOnline", {0, -60}, {440, 90},
                   {"Play online", "Jouer en ligne"},
                   {Bind(gpg, "StartMatchMaking", &GPGManager::StartMatchMaking)});
    kit.MakeButton(&panel, "ButtonAchievements", {-165, -170}, {310, 66},
                   {"Achievements", "Succès"},
                   {Bind(gpg, "ShowAchievements", &GPGManager::ShowAchievements)});
    kit.MakeButton(&panel, "ButtonLeaderboards", {165, -170}, {310, 66},
                   {"Leaderboard", "Classement"},
                   {Bind(gpg, "ShowLeaderboards", &GPGManager::ShowLeaderboards)});

    GameObject* dialog = Dialog(kit, &canvas, "LobbyDialog", {760, 340});
    kit.Texts(dialog, "Title", {0, 120}, {700, 60}, {"Online duel", "Duel en ligne"}, 38, kAccent);
    gpg->lobbyMessage = kit.Label(dialog, "LobbyMessage", {0, 20}, {720, 60}, "", 30);
    gpg->LobbyDialog = dialog;
    gpg->ButtonBack =
        kit.MakeButton(dialog, "ButtonBackLobby", {0, -100}, {240, 66}, {"Back", "Retour"},
                       {Bind(gpg, "StopMatchMaking", &GPGManager::StopMatchMaking)});

    Notice(kit, &canvas, "PanelConnectionFailed",
           {"Online play is not available right now.\nPlease try again later.",
            "Le jeu en ligne n'est pas disponible pour le moment.\nRéessayez plus tard."});
    Notice(kit, &canvas, "PanelUpdateForMultiplayer",
           {"Please update the game to play online.", "Mettez le jeu à jour pour jouer en ligne."});
    return gpg;
}

}  // namespace gr
