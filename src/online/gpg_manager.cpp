/*
 * Drives the sign-in buttons, the status text and the lobby widgets, and hands matchmaking to the
 * shared `MultiplayerController`. Start draws the signed-out state, then either shows the player
 * as signed in or tries a silent sign-in. Silent and interactive attempts both end in
 * `SignInCallback`, which redraws the widgets from the result.
 */
#include "online/gpg_manager.hpp"

#include "online/multiplayer_controller.hpp"
#include "online/online_services.hpp"
#include "online/status_texts.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

namespace {
// An unset reference is skipped, so a scene may leave out any of these widgets.
void Show(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void GPGManager::Fields(FieldVisitor& v) {
    v("authStatus", static_cast<RefBase&>(authStatus));
    v("lobbyMessage", static_cast<RefBase&>(lobbyMessage));
    v("LobbyDialog", static_cast<RefBase&>(LobbyDialog));
    v("ButtonBack", static_cast<RefBase&>(ButtonBack));
    v("ButtonLogin", static_cast<RefBase&>(ButtonLogin));
    v("ButtonLogout", static_cast<RefBase&>(ButtonLogout));
}

ResultCallback GPGManager::Callback() {
    // The answer can arrive much later, so the callback tests the reference first and drops the
    // answer if it no longer resolves.
    Ref<GPGManager> self(this);
    return [self](bool ok) {
        if (self) self->SignInCallback(ok);
    };
}

// Shared by Start and a successful callback, so both ways of being signed in show the same buttons
// and text.
void GPGManager::ShowSignedIn() {
    Show(ButtonLogin, false);
    Show(ButtonLogout, true);
    if (authStatus)
        authStatus->text =
            ShownStatus(store(), "Signed in as: " + GameServiceOf(device()).LocalUserName());
}

void GPGManager::Start() {
    // The signed-out look comes first because a silent sign-in may answer later; the login button
    // stays up meanwhile.
    Show(ButtonBack, false);
    if (lobbyMessage) lobbyMessage->gameObject().SetActive(false);
    Show(ButtonLogin, true);
    Show(ButtonLogout, false);
    MultiplayerController::Instance(device());
    GameService& service = GameServiceOf(device());
    service.Activate();
    const bool signedIn = service.IsSignedIn();
    if (signedIn)
        ShowSignedIn();
    else
        service.SignInSilent(Callback());
    // The state was read before the silent attempt, so "False" here can still be followed by a
    // successful callback.
    log().Write(std::string("User authenticated to Google Play Games:") +
                (signedIn ? "True" : "False"));
}

void GPGManager::SignInCallback(bool success) {
    if (success) {
        log().Write("(Mopplewick) Signed in!");
        ShowSignedIn();
    } else {
        log().Write("(Mopplewick) Sign-in failed...");
        Show(ButtonLogin, true);
        Show(ButtonLogout, false);
        if (authStatus) authStatus->text = ShownStatus(store(), "Sign-in failed");
    }
}

// Works as a toggle. Signing out takes no callback, so the widgets are reset here; signing in
// leaves them alone until the answer.
void GPGManager::SignIn() {
    GameService& service = GameServiceOf(device());
    if (service.IsSignedIn()) {
        service.SignOut();
        Show(ButtonLogin, true);
        Show(ButtonLogout, false);
        if (authStatus) authStatus->text.clear();
    } else {
        service.SignInInteractive(Callback());
    }
}

void GPGManager::ShowAchievements() {
    GameService& service = GameServiceOf(device());
    if (service.IsSignedIn())
        service.ShowAchievementsUI();
    else
        log().Write("Cannot show Achievements, not logged in");
}

void GPGManager::ShowLeaderboards() {
    GameService& service = GameServiceOf(device());
    if (service.IsSignedIn())
        service.ShowLeaderboardUI();
    else
        log().Write("Cannot show Leaderboard, not logged in");
}

void GPGManager::StartMatchMaking() {
    Show(ButtonBack, true);
    MultiplayerController& mc = MultiplayerController::Instance(device());
    // Set before the start call, so the controller already has this component when matchmaking
    // begins.
    mc.GPGManagerScript = this;
    mc.SignInAndStartMPGame();
}

void GPGManager::StopMatchMaking() {
    Show(ButtonBack, false);
    HideLobby();
    MultiplayerController::Instance(device()).LeaveRoom();
}

void GPGManager::SetLobbyStatusMessage(const std::string& message) {
    // Changes the text only; it does not activate the label that Start and `HideLobby` deactivate.
    if (lobbyMessage) lobbyMessage->text = ShownStatus(store(), message);
}

void GPGManager::HideLobby() {
    if (lobbyMessage) {
        lobbyMessage->text.clear();
        lobbyMessage->gameObject().SetActive(false);
    }
    // Outside the label check, so the dialog closes even when no label is set.
    Show(LobbyDialog, false);
}

}  // namespace gr
