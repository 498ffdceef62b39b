/*
 * Keeps the matches of one process in a State that the directory owns and that its clients, one
 * for each Connect, reach through a weak pointer. A request first passes Begin, which finds the
 * State or sets an error, then makes its own checks, changes the State at once and posts its
 * answer to the client's device. The error text is also the verdict: a request goes through only
 * while it is empty. Nothing here takes a lock, so the requests of all clients must come from one
 * thread at a time.
 */
#include "platform/services/local_match_directory.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "platform/device/device.hpp"

namespace gr {

namespace {

constexpr unsigned kMaxPlayers = 2;
constexpr int kMaxPageSize = 100;

struct Match {
    MatchSummary summary;
    uint64_t hostNode = 0;
    std::set<uint64_t> members;
    bool advertised = true;
    std::string password;
    std::string hostAddress;
    uint16_t hostPort = 0;
};

}  // namespace

struct LocalMatchDirectory::State {
    std::map<uint64_t, Match> matches;  // by network id: oldest first
    uint64_t nextNetworkId = 1;
    // Starts at 1 because DropConnection takes node 0 to mean the caller's own node.
    uint64_t nextNode = 1;
    // How many coming requests of each kind are still to fail: FailNext adds to it, TakeFailure
    // uses it up.
    std::map<MatchRequestKind, int> failures;

    // After FailNext(Join, 2) the next two joins get true here and the third gets false. A kind
    // seen for the first time is entered with 0.
    bool TakeFailure(MatchRequestKind kind) {
        int& left = failures[kind];
        if (left <= 0) return false;
        --left;
        return true;
    }
};

namespace {

// One device's view of the directory.
class LocalMatchClient final : public MatchDirectory {
  public:
    LocalMatchClient(Device& device, std::weak_ptr<LocalMatchDirectory::State> state, uint64_t node,
                     std::string address)
        : device_(device), state_(std::move(state)), node_(node), address_(std::move(address)) {}

    void ListMatches(const MatchListQuery& query, ListDone done) override {
        std::vector<MatchSummary> found;
        std::string error;
        auto state = Begin(MatchRequestKind::List, &error);
        // These bounds also keep negative numbers out of the unsigned arithmetic below.
        if (state && (query.page < 0 || query.pageSize < 1 || query.pageSize > kMaxPageSize))
            error = "page " + std::to_string(query.page) + " of " + std::to_string(query.pageSize) +
                    " cannot be listed";
        if (error.empty()) {
            std::vector<MatchSummary> all;
            for (const auto& [id, m] : state->matches) {
                // The filters run before paging, so a hidden match never leaves a gap in a page.
                if (!m.advertised) continue;
                if (m.summary.isPrivate && !query.includePrivate) continue;
                if (!query.nameFilter.empty() && m.summary.name != query.nameFilter) continue;
                all.push_back(m.summary);
            }
            // Pages count from 0: page 2 of size 10 starts at index 20. With only 15 matches left
            // after the filters the loop does not run, and the answer is a success with an empty
            // list.
            const size_t from =
                static_cast<size_t>(query.page) * static_cast<size_t>(query.pageSize);
            for (size_t i = from;
                 i < all.size() && found.size() < static_cast<size_t>(query.pageSize); ++i)
                found.push_back(all[i]);
        }
        Answer([done, ok = error.empty(), error, found] {
            if (done) done(ok, error, found);
        });
    }

    void CreateMatch(const MatchCreateRequest& request, MatchDone done) override {
        MatchInfo info;
        std::string error;
        auto state = Begin(MatchRequestKind::Create, &error);
        if (state && request.name.empty()) error = "a match needs a name";
        if (state && error.empty() && request.hostPort == 0)
            error = "a match needs its host's port";
        if (error.empty()) {
            Match m;
            m.summary.networkId = state->nextNetworkId++;
            m.summary.name = request.name;
            // A host that asks for 4 places gets 2, and one that asks for 0 gets 1, which it fills
            // itself.
            m.summary.maxSize = std::clamp(request.size, 1u, kMaxPlayers);
            m.summary.isPrivate = !request.password.empty();
            m.summary.currentSize = 1;
            m.hostNode = node_;
            m.members.insert(node_);
            m.advertised = request.advertise;
            m.password = request.password;
            m.hostAddress = address_;
            m.hostPort = request.hostPort;
            // This must come before the move below, which empties the strings of m.
            info = InfoOf(m);
            state->matches.emplace(m.summary.networkId, std::move(m));
        }
        AnswerMatch(std::move(done), error, info);
    }

    void JoinMatch(const MatchJoinRequest& request, MatchDone done) override {
        MatchInfo info;
        std::string error;
        auto state = Begin(MatchRequestKind::Join, &error);
        Match* m = nullptr;
        if (state) {
            auto it = state->matches.find(request.networkId);
            if (it == state->matches.end())
                error = "no such match";
            else
                m = &it->second;
        }
        // With no State or an unknown id m is null, so these checks are skipped and the earlier
        // error stands. Membership comes first: a member that joins its own full match again hears
        // that it is already in it.
        if (m && m->members.count(node_))
            error = "already in this match";
        else if (m && m->members.size() >= m->summary.maxSize)
            error = "the match is full";
        else if (m && request.password != m->password)
            error = "wrong password";
        if (error.empty()) {
            m->members.insert(node_);
            // Lists copy only the summary, so its size has to follow every change to members.
            m->summary.currentSize = static_cast<unsigned>(m->members.size());
            info = InfoOf(*m);
        }
        AnswerMatch(std::move(done), error, info);
    }

    void DropConnection(uint64_t networkId, uint64_t nodeId, int, Done done) override {
        std::string error;
        auto state = Begin(MatchRequestKind::Drop, &error);
        // With a null state Find returns null and leaves the error that Begin set.
        Match* m = Find(state.get(), networkId, &error);
        // Node 0 is this device's own node; no device drops another.
        if (m && nodeId != 0 && nodeId != node_)
            error = "a device drops only its own node";
        else if (m && !m->members.count(node_))
            error = "not in this match";
        if (error.empty()) {
            // The host may leave as well. The match then stays, and hostNode is unchanged, so the
            // host can still destroy it.
            m->members.erase(node_);
            m->summary.currentSize = static_cast<unsigned>(m->members.size());
        }
        AnswerDone(std::move(done), error);
    }

    void DestroyMatch(uint64_t networkId, int, Done done) override {
        std::string error;
        auto state = Begin(MatchRequestKind::Destroy, &error);
        Match* m = Find(state.get(), networkId, &error);
        if (m && m->hostNode != node_) error = "only the match's host may destroy it";
        if (error.empty()) state->matches.erase(networkId);
        AnswerDone(std::move(done), error);
    }

  private:
    // The directory's state for a request, or null with `error` set.
    std::shared_ptr<LocalMatchDirectory::State> Begin(MatchRequestKind kind, std::string* error) {
        // Holding the State by a shared pointer keeps it alive until the request is finished. A
        // planned failure is used up here, ahead of the request's own checks, so a request that
        // would have failed anyway uses one too.
        auto state = state_.lock();
        if (!state)
            *error = "the match directory is gone";
        else if (state->TakeFailure(kind))
            *error = "the match directory failed (injected)";
        return *error == "" ? state : nullptr;
    }
    static Match* Find(LocalMatchDirectory::State* state, uint64_t networkId, std::string* error) {
        if (!state) return nullptr;
        auto it = state->matches.find(networkId);
        if (it != state->matches.end()) return &it->second;
        *error = "no such match";
        return nullptr;
    }
    // The node is this client's own, while address and port are the host's.
    MatchInfo InfoOf(const Match& m) const {
        return {m.summary.networkId, node_, m.hostAddress, m.hostPort};
    }
    void Answer(std::function<void()> answer) { device_.Post(std::move(answer)); }
    void AnswerMatch(MatchDone done, const std::string& error, const MatchInfo& info) {
        Answer([done = std::move(done), error, info] {
            if (done) done(error.empty(), error, error.empty() ? info : MatchInfo{});
        });
    }
    void AnswerDone(Done done, const std::string& error) {
        Answer([done = std::move(done), error] {
            if (done) done(error.empty(), error);
        });
    }

    // Not owned: the device must outlive the client, which posts its answers to it.
    Device& device_;
    std::weak_ptr<LocalMatchDirectory::State> state_;
    uint64_t node_;
    std::string address_;
};

}  // namespace

LocalMatchDirectory::LocalMatchDirectory() : state_(std::make_shared<State>()) {}
LocalMatchDirectory::~LocalMatchDirectory() = default;

std::unique_ptr<MatchDirectory> LocalMatchDirectory::Connect(Device& device,
                                                             std::string relayAddress) {
    // Nodes are counted per Connect, so a device that connects twice has two nodes and can sit in
    // a match twice.
    return std::make_unique<LocalMatchClient>(device, state_, state_->nextNode++,
                                              std::move(relayAddress));
}

void LocalMatchDirectory::FailNext(MatchRequestKind kind, int count) {
    // Counts add up over several calls, and a negative count adds nothing.
    state_->failures[kind] += std::max(0, count);
}

std::vector<MatchSummary> LocalMatchDirectory::Matches() const {
    std::vector<MatchSummary> out;
    for (const auto& [id, m] : state_->matches) out.push_back(m.summary);
    return out;
}

}  // namespace gr
