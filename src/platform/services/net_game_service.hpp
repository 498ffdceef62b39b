#pragma once
// The game service over the network: the same interface as the in-process hub, spoken to
// gridrally-service (docs/service.md, docs/service-protocol.md). I/O runs on the connection's
// worker thread; everything the game hears is queued and delivered in the device's service
// phase, one frame at the earliest, exactly as the hub delivers it.
//
// The account (player id and secret token, issued by the service at the first sign-in) is kept
// in the data folder, readable by its owner only. A silent sign-in succeeds only with a
// remembered account; an interactive one creates the account when there is none. A lost
// connection is reported as the service's failure events (a search fails to connect, a room's
// peers disconnect, the player is signed out); the client reconnects with back-off and signs
// the player in again.

#include <memory>
#include <string>

#include "platform/services/game_service.hpp"
#include "platform/services/match_directory.hpp"
#include "platform/services/net_client.hpp"

namespace gr {

class Device;

class NetGameService final : public GameService {
  public:
    NetGameService(Device& device, NetSettings settings);
    ~NetGameService() override;

    // The game's registration: an achievement with `totalSteps` steps (0: unlocked by a
    // progress report only), sent at every sign-in.
    void RegisterAchievement(const std::string& achievementId, int totalSteps = 0);

    void Activate() override;
    bool IsSignedIn() const override;
    void SignInSilent(ResultCallback done) override;
    void SignInInteractive(ResultCallback done) override;
    void SignOut() override;
    std::string LocalUserName() const override;
    void CreateQuickGame(unsigned minOpponents, unsigned maxOpponents, unsigned variant,
                         RoomListener* listener) override;
    std::vector<Participant> ConnectedParticipants() const override;
    std::string SelfParticipantId() const override;
    bool IsRoomConnected() const override;
    void LeaveRoom() override;
    void SendToAll(bool reliable, std::vector<uint8_t> data) override;
    void ReportProgress(const std::string& achievementId, double progress,
                        ResultCallback done) override;
    void IncrementAchievement(const std::string& achievementId, int steps,
                              ResultCallback done) override;
    std::optional<int> AchievementSteps(const std::string& achievementId) const override;
    void ReportScore(int64_t score, const std::string& leaderboardId, ResultCallback done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;

    // The connection is up and the service answered the hello.
    bool IsConnected() const;
    // This player's id at the service ("" before the first sign-in).
    std::string PlayerId() const;

    struct Core;
    std::shared_ptr<Core> core() const { return core_; }

  private:
    std::shared_ptr<Core> core_;
};

// The service's remote settings (a hash in its store), sent at the handshake and again on
// every change.
class NetRemoteSettings final : public RemoteSettings {
  public:
    explicit NetRemoteSettings(const NetGameService& service);
    std::string GetString(const std::string& key, const std::string& fallback) const override;
    int Subscribe(std::function<void()> handler) override;
    void Unsubscribe(int token) override;

  private:
    std::shared_ptr<NetGameService::Core> core_;
};

// The relay match list on the service. The player must be signed in; the host address a join
// returns is the one the service saw the host connect from.
class NetMatchDirectory final : public MatchDirectory {
  public:
    explicit NetMatchDirectory(const NetGameService& service);
    void ListMatches(const MatchListQuery& query, ListDone done) override;
    void CreateMatch(const MatchCreateRequest& request, MatchDone done) override;
    void JoinMatch(const MatchJoinRequest& request, MatchDone done) override;
    void DropConnection(uint64_t networkId, uint64_t nodeId, int requestDomain, Done done) override;
    void DestroyMatch(uint64_t networkId, int requestDomain, Done done) override;

  private:
    std::shared_ptr<NetGameService::Core> core_;
};

}  // namespace gr
