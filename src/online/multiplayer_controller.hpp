#pragma once
// `MultiplayerController`: the one object of a device that deals with the game service's
// real-time rooms. It signs in when needed, searches one opponent, sets the room up (the room
// creator, both display names, the creator's track pick and the initialization exchange),
// leaves rooms and restarts searches, turns room events and received messages into inbox keys,
// and, pumped once a frame, turns outbox keys into room messages. It is not a scene component:
// one instance per device, created on first use, lives until the device ends, so its state
// survives every scene change. The race side never calls it; they meet through mailbox keys
// (docs/online.md).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/ref.hpp"
#include "platform/services/game_service.hpp"

namespace gr {

class Device;
class GameObject;
class GPGManager;
class Text;
class TimerBeforeCancelling;
class ValueStore;

// The match-key reset: deletes the keys of the last match ("IsRoomCreator", the rematch and
// leave keys, "LastMessage", "PlayerWonTheGame", the two left-the-match keys), then writes
// "Gamemode" = "OnlineDual".
void ResetMatchKeys(ValueStore& store);

class MultiplayerController final : public RoomListener {
  public:
    explicit MultiplayerController(Device& device);
    // The device's controller, created on first use.
    static MultiplayerController& Instance(Device& device);

    // Message constants and the one send buffer, reused for every message.
    const uint8_t _protocolVersion;
    const int _initializationMessageLength;
    const int _updateMessageLength;
    std::vector<uint8_t> _updateMessage;
    // The quick-match request: exactly one opponent, variant 0.
    const unsigned minimumOpponents = 1;
    const unsigned maximumOpponents = 1;
    const unsigned gameVariation = 0;

    int RandomScene = 0;               // the creator's track of the last room set-up; 0 elsewhere
    int Wait = 0;                      // unhealthy pumps counted by the disconnection watchdog
    bool RoomJoined = false;           // an initialization was accepted and its track is loading
    bool MatchmakingStarted = false;   // a search runs (a failed connection leaves it set)
    bool Rebooting = false;            // a search restarted directly by a leave without a room
    Ref<GPGManager> GPGManagerScript;  // the menu's lobby, while its scene is loaded

    // The lobby's start button: checks the version gate, signs in if needed, shows the lobby
    // and searches.
    void SignInAndStartMPGame();
    // Starts a search, signing in first when needed.
    void StartMatchMaking();
    // Leaves the room or cancels the search; a present "MustStartMatchmaking" searches again.
    void LeaveRoom();
    // The debug log and the lobby status line.
    void ShowMPStatus(const std::string& message);
    // The room's connected participants, by participant id.
    std::vector<Participant> GetAllPlayers() const;
    std::string GetMyParticipantId() const;
    // The participant id of the opponent recorded at the last room set-up.
    const std::string& OpponentParticipantId() const { return opponent_id_; }

    // Room listener.
    void OnRoomSetupProgress(float percent) override;
    void OnRoomConnected(bool success) override;
    void OnLeftRoom() override;
    void OnParticipantLeft(const Participant& participant) override;
    void OnPeersConnected(const std::vector<std::string>& participantIds) override;
    void OnPeersDisconnected(const std::vector<std::string>& participantIds) override;
    void OnRealTimeMessageReceived(bool isReliable, const std::string& senderId,
                                   const std::vector<uint8_t>& data) override;

    // Sends.
    void SendMyReadyToPlay();
    void SendPlay(int value);
    void SendBackToPosition(int value);
    void SendMyWantToReplay();
    void SendMyChatMessage(const std::string& value);
    void SendMyInitialization(float colR, float colG, float colB, int vehicleNum, int randomScene);

    // One run of the message pump: the outbox keys in their fixed order, then the watchdog.
    void Pump();

    // How many track scenes "Track1", "Track2", ... can be loaded, counting up to the first
    // that cannot.
    int TrackPoolSize() const;

  private:
    GameService& service() const;
    ValueStore& store() const;
    bool LobbyAlive() const;
    Text* StatusLine() const;
    GameObject* BackButton() const;
    TimerBeforeCancelling* TimerObject() const;
    void SetStatusLine(const std::string& text);
    void ShowBackButton();
    void ShowPanel(const char* path);
    void ShowLobbyForSearch();
    void Welcome();
    void RoomSetUp();
    void Send(bool reliable);
    void SendOwnInitialization(int randomScene);
    void ReceiveInitialization(const std::string& senderId, const std::vector<uint8_t>& data);
    void Watchdog();

    Device& device_;
    std::string opponent_id_;
};

}  // namespace gr
