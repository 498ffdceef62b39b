/*
 * Wraps two hiredis connections: cmd_ carries commands and publishes, sub_ the subscriptions. An
 * error on either one drops both through Down, after which commands come back empty until
 * Reconnect opens them again and resubscribes the channels in channels_. Publish only gathers
 * messages; Run, Pipeline and Flush send them ahead of any later command, so Redis sees them in
 * the order of the calls.
 */
#include "service/redis_store.hpp"

#include <cstdlib>

namespace gr::service {
namespace {

redisContext* Open(const std::string& host, int port, std::string& error) {
    const timeval timeout{1, 0};
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, timeout);
    // A failed connect usually still returns a context, which carries the error text and has to be
    // freed here. Null means that not even the context could be allocated.
    if (!c || c->err) {
        error = c ? c->errstr : "cannot allocate a Redis context";
        if (c) redisFree(c);
        return nullptr;
    }
    // A command that gets no answer in 2 s means Redis is gone.
    const timeval io{2, 0};
    redisSetTimeout(c, io);
    return c;
}

// `argv` points into the strings of `args`, which must therefore outlive its use. The lengths go
// along with the pointers, so payloads may hold spaces and zero bytes.
void Argv(const std::vector<std::string>& args, std::vector<const char*>& argv,
          std::vector<size_t>& lens) {
    argv.clear();
    lens.clear();
    for (auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
}

}  // namespace

std::string Text(const redisReply* r) {
    if (!r) return {};
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)
        return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

long long Int(const redisReply* r, long long fallback) {
    if (!r) return fallback;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    if (r->type == REDIS_REPLY_STRING) {
        char* end = nullptr;
        const std::string s(r->str, r->len);
        const long long v = std::strtoll(s.c_str(), &end, 10);
        // Only a text that is a number to its end counts: "12" gives 12, while "12a" and an empty
        // text give the fallback.
        if (end && *end == 0 && !s.empty()) return v;
    }
    return fallback;
}

RedisStore::RedisStore(std::string host, int port) : host_(std::move(host)), port_(port) {}

RedisStore::~RedisStore() { Down(); }

void RedisStore::Down() {
    // Kept publishes are lost with the connection; they are not sent after a reconnect.
    publishes_.clear();
    if (cmd_) redisFree(cmd_);
    if (sub_) redisFree(sub_);
    cmd_ = sub_ = nullptr;
}

bool RedisStore::Reconnect(std::string& error) {
    Down();
    cmd_ = Open(host_, port_, error);
    if (!cmd_) return false;
    sub_ = Open(host_, port_, error);
    if (!sub_) {
        Down();
        return false;
    }
    // The subscriber blocks on nothing: it is read only when its socket is readable.
    const timeval none{0, 0};
    redisSetTimeout(sub_, none);
    for (auto& ch : channels_)
        if (!SendSub({"SUBSCRIBE", ch})) {
            error = "cannot subscribe";
            Down();
            return false;
        }
    return true;
}

void RedisStore::Publish(std::string channel, std::string payload) {
    if (cmd_) publishes_.push_back({"PUBLISH", std::move(channel), std::move(payload)});
}

bool RedisStore::Flush() {
    if (publishes_.empty()) return cmd_ != nullptr;
    // Moved out first, so that Pipeline finds publishes_ empty and does not send the same messages
    // twice.
    auto all = std::move(publishes_);
    publishes_.clear();
    return Pipeline(all).size() == all.size();
}

Reply RedisStore::Run(const std::vector<std::string>& args) {
    if (!publishes_.empty() && !Flush()) return nullptr;
    if (!cmd_) return nullptr;
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    Argv(args, argv, lens);
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(cmd_, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (!r) {
        Down();
        return nullptr;
    }
    return Reply(r);
}

std::vector<Reply> RedisStore::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::vector<Reply> out;
    if (!publishes_.empty() && &commands != &publishes_) {
        auto all = std::move(publishes_);
        publishes_.clear();
        if (Pipeline(all).size() != all.size()) return out;
    }
    if (!cmd_) return out;
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (auto& c : commands) {
        Argv(c, argv, lens);
        // This only fills the output buffer. The first redisGetReply below writes it out, and each
        // call then takes one reply in the order of the commands.
        redisAppendCommandArgv(cmd_, static_cast<int>(argv.size()), argv.data(), lens.data());
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        void* r = nullptr;
        if (redisGetReply(cmd_, &r) != REDIS_OK || !r) {
            // An empty result does not mean that nothing ran: Redis may have carried out some
            // commands before the connection failed.
            Down();
            return {};
        }
        out.emplace_back(static_cast<redisReply*>(r));
    }
    return out;
}

int RedisStore::subscriberFd() const { return sub_ ? sub_->fd : -1; }

bool RedisStore::SendSub(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    Argv(args, argv, lens);
    redisAppendCommandArgv(sub_, static_cast<int>(argv.size()), argv.data(), lens.data());
    int done = 0;
    while (!done)
        if (redisBufferWrite(sub_, &done) != REDIS_OK) return false;
    return true;
}

void RedisStore::Subscribe(const std::string& channel) {
    // The channel is recorded even while Redis is down or when sending fails, so Reconnect asks
    // for it later. A channel already recorded is not sent again.
    if (!channels_.insert(channel).second) return;
    if (sub_ && !SendSub({"SUBSCRIBE", channel})) Down();
}

void RedisStore::Unsubscribe(const std::string& channel) {
    if (!channels_.erase(channel)) return;
    if (sub_ && !SendSub({"UNSUBSCRIBE", channel})) Down();
}

bool RedisStore::ReadSubscriptions(
    const std::function<void(const std::string&, const std::string&)>& message,
    const std::function<void(const std::string&)>& subscribed) {
    if (!sub_) return false;
    if (redisBufferRead(sub_) != REDIS_OK) {
        Down();
        return false;
    }
    for (;;) {
        void* raw = nullptr;
        if (redisGetReplyFromReader(sub_, &raw) != REDIS_OK) {
            Down();
            return false;
        }
        // No complete reply is left. The reader keeps a partial one until the next read completes
        // it.
        if (!raw) return true;
        Reply r(static_cast<redisReply*>(raw));
        // Confirmations of UNSUBSCRIBE also arrive here as arrays of three and match neither kind
        // below.
        if (r->type != REDIS_REPLY_ARRAY || r->elements < 3) continue;
        const std::string kind = Text(r->element[0]);
        if (kind == "message")
            message(Text(r->element[1]), Text(r->element[2]));
        else if (kind == "subscribe")
            subscribed(Text(r->element[1]));
    }
}

}  // namespace gr::service
