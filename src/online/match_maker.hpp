#pragma once
// `MatchMaker`: a second way to find an opponent, over the relay match service and a relay
// connection between the two devices instead of the game service. It lists, creates and joins
// matches, starts the device as host or client of one, and the scene's player objects then
// replicate each player's number and colour (`NetworkedPlayer`). The device's network manager
// keeps the match and the connection across scenes; this component is its face in a scene (the
// object named "NetworkManager"), and the network manager puts one into the match's scene.
//
// No other part of the game calls it; it acts where it is placed in a scene and
// `FindInternetMatch` is called.

#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/services/match_directory.hpp"

namespace gr {

class NetworkManager;

class MatchMaker : public Cloneable<MatchMaker> {
  public:
    MatchMaker();
    std::string_view TypeName() const override { return "MatchMaker"; }
    void Fields(FieldVisitor& v) override {
        v("MatchName", MatchName);
        v("NetworkAddress", NetworkAddress);
        v("NetworkPort", NetworkPort);
        v("PlayerNumber", PlayerNumber);
    }

    // The network manager's settings: the match name listed at start, and where this device's
    // relay listens when it hosts (a numeric address; loopback unless the player opens it).
    std::string MatchName = "Default";
    std::string NetworkAddress = "127.0.0.1";
    int NetworkPort = 9000;
    // 1 on the device that created the match, 2 on the one that joined it; nothing reads it.
    int PlayerNumber = 0;

    void FindInternetMatch(const std::string& matchName);
    void CreateInternetMatch(const std::string& matchName);
    void DropConnection();

    // Answers of the relay match service.
    void OnInternetMatchList(bool success, const std::string& extendedInfo,
                             const std::vector<MatchSummary>& matches);
    void OnInternetMatchCreate(bool success, const std::string& extendedInfo,
                               const MatchInfo& info);
    void OnJoinInternetMatch(bool success, const std::string& extendedInfo, const MatchInfo& info);
    void OnMatchDropConnection(bool success, const std::string& extendedInfo);

    Routine TimeOut();

    NetworkManager& manager() const;

  protected:
    void Start() override;
    void OnApplicationQuit() override;

  private:
    friend class NetworkManager;
    MatchDirectory* Directory();
    void ListMatches(const std::string& nameFilter, MatchDirectory::ListDone done);
    // The answer handlers the relay match service falls back on.
    MatchDirectory::ListDone KeepList();
    void DestroyMatch();
    // This device is in `info`'s match as player `playerNumber`.
    NetworkManager& Entered(int playerNumber, const MatchInfo& info);
    // Set on the copy that the network manager puts into the match's scene: the match-maker's
    // start has run already.
    bool carried_ = false;
};

}  // namespace gr
