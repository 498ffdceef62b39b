#pragma once
// The in-process game service: one hub serves every device of the process that connects to it
// (the tests' two devices, or a single window). Rooms, quick matching, messages, achievements
// and the leaderboard live in the hub's memory. Each device's client queues its callbacks on
// its own device, so they arrive in that device's service phase, one frame at the earliest.
//
// Matching pairs the searches of the same variant in the order they began. Participants of a
// room are listed by participant id on every device. Tests can inject what a real service
// does now and then: a search that never matches, a room that fails to connect or drops, a
// participant who goes away, an unreliable message lost, a stray message, a failing report.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/game_service.hpp"

namespace gr {

class Device;

struct HubIdentity {
    std::string playerId;             // unique among the hub's players
    std::string displayName;          // what the other player sees
    bool remembered = false;          // a silent sign-in succeeds (an account this device knows)
    bool interactiveSucceeds = true;  // an interactive sign-in succeeds (and is remembered)
};

class GameServiceHub {
  public:
    GameServiceHub();
    ~GameServiceHub();
    GameServiceHub(const GameServiceHub&) = delete;
    GameServiceHub& operator=(const GameServiceHub&) = delete;

    // A client for `device`, signed out. The client may outlive the hub (it then answers
    // every request with a failure).
    std::unique_ptr<GameService> Connect(Device& device, HubIdentity identity);

    // The game's registration: an achievement with `totalSteps` steps (0: unlocked by a
    // progress report only). Signed-in clients hold a record of every registered achievement.
    void RegisterAchievement(const std::string& achievementId, int totalSteps = 0);

    // Failure injection.
    void SetMatching(bool on);                // off: searches wait and are never matched
    void FailNextRoomConnections(int count);  // the next matches fail to connect
    void SetUnreliableLoss(bool on);          // unreliable messages are lost
    void SetReportsFail(bool on);             // achievement and score reports fail
    // The room of this player drops: every member sees the others disconnected and the room
    // is no longer connected.
    void DropRoom(const std::string& playerId);
    // This player goes away without leaving: the others see it leave; its own room is no
    // longer connected.
    void DisconnectPlayer(const std::string& playerId);
    // Delivers a message to this player's room listener as if `senderId` had sent it.
    void InjectMessage(const std::string& toPlayerId, const std::string& senderId,
                       std::vector<uint8_t> data, bool reliable = true);

    // Inspection.
    int Steps(const std::string& playerId, const std::string& achievementId) const;
    bool Unlocked(const std::string& playerId, const std::string& achievementId) const;
    // Best score of every player on a board, best first: (display name, score).
    std::vector<std::pair<std::string, int64_t>> Leaderboard(const std::string& board) const;
    int SearchCount() const;  // searches waiting for an opponent
    int RoomCount() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace gr
