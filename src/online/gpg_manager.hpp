#pragma once
// `GPGManager`: the menu's script for the game service. When the menu scene starts it sets the
// service up and signs in silently; it shows the sign-in state beside a sign-in and a sign-out
// control, opens the service's achievements and leaderboards screens, and is the lobby: a
// dialog with a status line and a back control through which the player starts and cancels
// the search for an online opponent (the search belongs to MultiplayerController).

#include <string>

#include "platform/scene/component.hpp"
#include "platform/services/game_service.hpp"

namespace gr {

class GameObject;
class Text;

class GPGManager : public Cloneable<GPGManager> {
  public:
    std::string_view TypeName() const override { return "GPGManager"; }
    void Fields(FieldVisitor& v) override;

    Ref<Text> authStatus;    // "Signed in as: " and the name, "Sign-in failed", or empty
    Ref<Text> lobbyMessage;  // the lobby status line
    Ref<GameObject> LobbyDialog;
    Ref<GameObject> ButtonBack;
    Ref<GameObject> ButtonLogin;
    Ref<GameObject> ButtonLogout;

    // Handlers of the menu's controls.
    void SignIn();  // signs in, or out when signed in
    void ShowAchievements();
    void ShowLeaderboards();
    void StartMatchMaking();
    void StopMatchMaking();

    // For the multiplayer controller.
    void SetLobbyStatusMessage(const std::string& message);
    void HideLobby();

    // The result of every sign-in started here.
    void SignInCallback(bool success);

  protected:
    void Start() override;

  private:
    void ShowSignedIn();
    // The sign-in callback, safe to deliver after the menu scene has gone.
    ResultCallback Callback();
};

}  // namespace gr
