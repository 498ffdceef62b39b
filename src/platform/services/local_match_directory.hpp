#pragma once
// The in-process match directory: one directory serves every device of the process that
// connects to it. Each device's client queues its answers on its own device, so they arrive in
// that device's service phase, one frame later at the earliest; what a request changes (a match
// created, joined, left or destroyed) is changed at once, so that a request made as a device
// quits still counts.
//
// Matches are listed oldest first. A match holds at most 2 players whatever its host asks for;
// only its host may destroy it. Tests can make the next requests of a kind fail.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/match_directory.hpp"

namespace gr {

class Device;

enum class MatchRequestKind { List, Create, Join, Drop, Destroy };

class LocalMatchDirectory {
  public:
    LocalMatchDirectory();
    ~LocalMatchDirectory();
    LocalMatchDirectory(const LocalMatchDirectory&) = delete;
    LocalMatchDirectory& operator=(const LocalMatchDirectory&) = delete;

    // A client for `device`, a node of its own; the matches it creates are reached at
    // `relayAddress` (numeric) and the port its create request names. The client may outlive
    // the directory (it then answers every request with a failure).
    std::unique_ptr<MatchDirectory> Connect(Device& device, std::string relayAddress = "127.0.0.1");

    // The next `count` requests of this kind fail, changing nothing.
    void FailNext(MatchRequestKind kind, int count = 1);

    // Every match, private and unadvertised ones included, oldest first.
    std::vector<MatchSummary> Matches() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace gr
