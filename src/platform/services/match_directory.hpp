#pragma once
// A directory of relay matches: a host advertises a match under a name, other devices list the
// matches of a name and join one, and the host destroys its match when it is done. The
// directory only finds the host; the players then talk to each other over the relay
// connection (a host and its clients). Every answer arrives later, as a callback delivered in
// the device's service phase (docs/frame.md), never inside the call that asked for it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gr {

// One advertised match, as a list returns it.
struct MatchSummary {
    uint64_t networkId = 0;  // the directory's id of the match
    std::string name;
    unsigned currentSize = 0;  // players in it now, the host included
    unsigned maxSize = 0;      // at most 2 whatever the host asked for
    bool isPrivate = false;    // created with a password
};

// Where a match's host is reached, as create and join return it.
struct MatchInfo {
    uint64_t networkId = 0;
    uint64_t nodeId = 0;  // this device's node in the match
    std::string hostAddress;  // numeric address of the host's relay listener
    uint16_t hostPort = 0;
};

struct MatchListQuery {
    int page = 0;
    int pageSize = 10;
    std::string nameFilter;  // exact match name; empty lists every name
    bool includePrivate = false;
    int eloScoreTarget = 0;
    int requestDomain = 0;
};

struct MatchCreateRequest {
    std::string name;
    unsigned size = 4;  // clamped to 2 by the directory
    bool advertise = true;
    std::string password;
    std::string publicClientAddress;
    std::string privateClientAddress;
    uint16_t hostPort = 9000;  // the port the host's relay listener is on
    int eloScore = 0;
    int requestDomain = 0;
};

struct MatchJoinRequest {
    uint64_t networkId = 0;
    std::string password;
    std::string publicClientAddress;
    std::string privateClientAddress;
    int eloScore = 0;
    int requestDomain = 0;
};

class MatchDirectory {
  public:
    using ListDone = std::function<void(bool success, const std::string& extendedInfo,
                                        const std::vector<MatchSummary>& matches)>;
    using MatchDone =
        std::function<void(bool success, const std::string& extendedInfo, const MatchInfo& info)>;
    using Done = std::function<void(bool success, const std::string& extendedInfo)>;

    virtual ~MatchDirectory() = default;
    virtual void ListMatches(const MatchListQuery& query, ListDone done) = 0;
    // A join of a full match, an unknown match or with a wrong password fails.
    virtual void CreateMatch(const MatchCreateRequest& request, MatchDone done) = 0;
    virtual void JoinMatch(const MatchJoinRequest& request, MatchDone done) = 0;
    // This device leaves the match; the match stays until its host destroys it.
    virtual void DropConnection(uint64_t networkId, uint64_t nodeId, int requestDomain,
                                Done done) = 0;
    // Only the match's host may destroy it.
    virtual void DestroyMatch(uint64_t networkId, int requestDomain, Done done) = 0;
};

}  // namespace gr
