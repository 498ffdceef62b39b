#pragma once
// The game service as the game sees it: sign-in and the player's display name, quick matching
// of opponents into real-time rooms, reliable and unreliable messages to every other
// participant, room and participant events, achievements, a leaderboard and the service's own
// screens. It knows nothing of the game.
//
// Every result arrives later, as a callback queued on the device and delivered in the frame's
// service phase (docs/frame.md, phase 2), never inside the call that asked for it. The queries
// (IsSignedIn, ConnectedParticipants, IsRoomConnected, AchievementSteps ...) answer at once from
// what the client last heard.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gr {

struct Participant {
    std::string participantId;  // the participant's id in this room
    std::string displayName;
};

// Receives the events of the room a quick game asked for, in this order: progress reports,
// then one OnRoomConnected; participant events and messages at any time once connected;
// OnLeftRoom after a leave of a connected room.
class RoomListener {
  public:
    virtual ~RoomListener() = default;
    virtual void OnRoomSetupProgress(float percent) = 0;
    virtual void OnRoomConnected(bool success) = 0;
    virtual void OnLeftRoom() = 0;
    virtual void OnParticipantLeft(const Participant& participant) = 0;
    virtual void OnPeersConnected(const std::vector<std::string>& participantIds) = 0;
    virtual void OnPeersDisconnected(const std::vector<std::string>& participantIds) = 0;
    virtual void OnRealTimeMessageReceived(bool isReliable, const std::string& senderId,
                                           const std::vector<uint8_t>& data) = 0;
};

using ResultCallback = std::function<void(bool success)>;

class GameService {
  public:
    virtual ~GameService() = default;

    // Set-up, repeated at every start of the menu; harmless when repeated.
    virtual void Activate() = 0;

    // Sign-in. A silent sign-in shows nothing and succeeds only for a remembered account; an
    // interactive one may show the service's own screens. Sign-out takes effect at once.
    virtual bool IsSignedIn() const = 0;
    virtual void SignInSilent(ResultCallback done) = 0;
    virtual void SignInInteractive(ResultCallback done) = 0;
    virtual void SignOut() = 0;
    // The signed-in player's display name ("" while signed out).
    virtual std::string LocalUserName() const = 0;

    // Real-time rooms. A quick game looks for between `minOpponents` and `maxOpponents` other
    // players of the same `variant`; its events go to `listener`, which must outlive the room.
    // One search or room at a time: a new quick game replaces the search under way.
    virtual void CreateQuickGame(unsigned minOpponents, unsigned maxOpponents, unsigned variant,
                                 RoomListener* listener) = 0;
    // The connected participants, this device included, in the same order on every device.
    virtual std::vector<Participant> ConnectedParticipants() const = 0;
    // This device's participant id in the current room ("" outside a room).
    virtual std::string SelfParticipantId() const = 0;
    virtual bool IsRoomConnected() const = 0;
    // Leaves the room, or cancels the search under way. Leaving a connected room ends in
    // OnLeftRoom; cancelling a search reports nothing.
    virtual void LeaveRoom() = 0;
    // To every other participant of the connected room. A reliable message arrives once, in
    // the order sent; an unreliable one may be lost. No failure is reported.
    virtual void SendToAll(bool reliable, std::vector<uint8_t> data) = 0;

    // Achievements and the leaderboard. Every report answers through its callback, success
    // or not.
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                ResultCallback done) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, int steps,
                                      ResultCallback done) = 0;
    // The current steps of an achievement as the client holds them: increments count once
    // their callback has been delivered. Empty when the client holds no record of it.
    virtual std::optional<int> AchievementSteps(const std::string& achievementId) const = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             ResultCallback done) = 0;

    // The service's own screens, over whatever the device shows.
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
};

// String values set on a server, with an event when new values arrive.
class RemoteSettings {
  public:
    virtual ~RemoteSettings() = default;
    // The value of `key`, or `fallback` when the settings do not hold it.
    virtual std::string GetString(const std::string& key, const std::string& fallback) const = 0;
    // `handler` runs in the service phase after every arrival of new values. The token
    // unsubscribes; a subscriber must unsubscribe before it goes away.
    virtual int Subscribe(std::function<void()> handler) = 0;
    virtual void Unsubscribe(int token) = 0;
};

}  // namespace gr
