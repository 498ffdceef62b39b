#pragma once
// The daemon's two connections to Redis: one for commands (synchronous, answered in well under
// a millisecond on loopback) and one subscribed to the channels of the daemon's players. Either
// may drop when Redis restarts; `up()` then says false, commands fail at once, and `Reconnect`
// (called by the daemon's tick) tries again.

#include <hiredis/hiredis.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gr::service {

struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// The text of a string or status reply ("" otherwise).
std::string Text(const redisReply* r);
// An integer reply, or the number a string reply holds (`fallback` otherwise).
long long Int(const redisReply* r, long long fallback = 0);

class RedisStore {
  public:
    RedisStore(std::string host, int port);
    ~RedisStore();

    // Opens both connections; false (with `error`) when Redis cannot be reached.
    bool Reconnect(std::string& error);
    bool up() const { return cmd_ != nullptr && sub_ != nullptr; }
    // Drops both connections (after an error on either).
    void Down();

    // One command; empty when Redis is down or the command failed at the connection. An error
    // reply is returned as it is (type REDIS_REPLY_ERROR).
    Reply Run(const std::vector<std::string>& args);
    // A PUBLISH kept until the next Flush (or the next command, which goes after it), so that
    // the messages of one loop turn reach Redis in one write.
    void Publish(std::string channel, std::string payload);
    // Sends the kept publishes; false when the connection dropped.
    bool Flush();
    // Several commands sent at once, their replies in order; empty when any failed.
    std::vector<Reply> Pipeline(const std::vector<std::vector<std::string>>& commands);

    // The subscription connection's socket, for the daemon's poll; -1 while down.
    int subscriberFd() const;
    void Subscribe(const std::string& channel);
    void Unsubscribe(const std::string& channel);
    // The channels asked for, subscribed again after a reconnect.
    const std::set<std::string>& channels() const { return channels_; }
    // Reads what the subscription connection has; calls `message` for every published message
    // and `subscribed` for every confirmed subscription. False when the connection dropped.
    bool ReadSubscriptions(const std::function<void(const std::string& channel,
                                                    const std::string& payload)>& message,
                           const std::function<void(const std::string& channel)>& subscribed);

  private:
    bool SendSub(const std::vector<std::string>& args);
    std::string host_;
    int port_;
    redisContext* cmd_ = nullptr;
    redisContext* sub_ = nullptr;
    std::set<std::string> channels_;
    std::vector<std::vector<std::string>> publishes_;
};

}  // namespace gr::service
