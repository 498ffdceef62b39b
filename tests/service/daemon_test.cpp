// The daemon against bare protocol clients: the handshake and sign-in, what an unsigned or
// forged request gets, the frame and rate limits, and the match list.

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "service_fixture.hpp"

namespace gr::testing {
namespace {

using wire::ErrorCode;
using wire::Type;

// Two raw players of one room, `a` on the first daemon and `b` on the second.
struct Room {
    std::unique_ptr<RawClient> a, b;
    uint64_t id = 0;
    std::string aPid, bPid;
};

uint64_t RoomOf(const wire::Frame& connected, std::string& self) {
    wire::Reader r = connected.Fields();
    if (r.U8() != 1) return 0;
    const uint64_t id = r.U64();
    self = r.Str();
    return id;
}

class DaemonTest : public ServiceTest {
  protected:
    std::unique_ptr<RawClient> Player(int daemon, const std::string& name) {
        auto c = std::make_unique<RawClient>(daemons[daemon].port());
        EXPECT_TRUE(c->ok() && c->Hello() && c->SignInNew(name));
        return c;
    }
    Room Matched() {
        Room r;
        r.a = Player(0, "Ana");
        r.b = Player(1, "Ben");
        r.a->Send(wire::QuickGame{0, 1, 1}, 0);
        r.b->Send(wire::QuickGame{0, 1, 1}, 0);
        auto ca = r.a->NextOf(Type::RoomConnected), cb = r.b->NextOf(Type::RoomConnected);
        EXPECT_TRUE(ca && cb);
        if (!ca || !cb) return r;
        r.id = RoomOf(*ca, r.aPid);
        std::string bPid;
        EXPECT_EQ(RoomOf(*cb, r.bPid), r.id);
        return r;
    }
};

TEST_F(DaemonTest, ANewPlayerGetsAnIdAndTokenAndOnlyAHashIsStored) {
    auto c = Player(0, "Ana");
    const std::string stored = redis->Command({"HGETALL", "gr:player:" + c->playerId});
    EXPECT_NE(stored.find("Ana"), std::string::npos);
    EXPECT_NE(stored.find("hash"), std::string::npos);
    // Neither the token nor its hex appears in the store.
    std::string hex;
    for (uint8_t b : c->token) {
        const char* d = "0123456789abcdef";
        hex += d[b >> 4];
        hex += d[b & 15];
    }
    EXPECT_EQ(stored.find(hex), std::string::npos);
    EXPECT_EQ(stored.find(std::string(c->token.begin(), c->token.end())), std::string::npos);

    // The same player signs in again on the other daemon with its token; a wrong token and an
    // unknown player are refused, and three refusals cut the connection.
    RawClient again(daemons[1].port());
    ASSERT_TRUE(again.Hello());
    auto wrong = c->token;
    wrong[0] ^= 1;
    again.Send(wire::SignIn{c->playerId, wrong, "Ana"}, 5);
    EXPECT_EQ(RawClient::ErrorOf(again.Next()), ErrorCode::AuthFailed);
    again.Send(wire::SignIn{"u999", c->token, "Ana"}, 6);
    EXPECT_EQ(RawClient::ErrorOf(again.Next()), ErrorCode::AuthFailed);
    again.Send(wire::GetAchievements{}, 7);
    EXPECT_EQ(RawClient::ErrorOf(again.Next()), ErrorCode::NotSignedIn);
    again.Send(wire::SignIn{c->playerId, c->token, "Ana B"}, 8);
    auto ok = again.Next();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->type, Type::SignedIn);

    RawClient liar(daemons[1].port());
    ASSERT_TRUE(liar.Hello());
    for (int i = 0; i < 3; ++i) liar.Send(wire::SignIn{c->playerId, wrong, "x"}, 10 + static_cast<uint32_t>(i));
    EXPECT_TRUE(liar.ClosedWithin(2000ms));
}

TEST_F(DaemonTest, NothingButTheHandshakeComesFirstAndNothingButSignInBeforeASignIn) {
    RawClient early(daemons[0].port());
    early.Send(wire::SignIn{"", {}, "x"}, 1);
    EXPECT_EQ(RawClient::ErrorOf(early.Next()), ErrorCode::NoHandshake);
    EXPECT_TRUE(early.ClosedWithin(2000ms));

    RawClient old(daemons[0].port());
    old.Send(wire::Hello{wire::kMagic, 99}, 1);
    EXPECT_EQ(RawClient::ErrorOf(old.Next()), ErrorCode::Version);
    EXPECT_TRUE(old.ClosedWithin(2000ms));

    RawClient anon(daemons[0].port());
    ASSERT_TRUE(anon.Hello());
    const std::vector<wire::Request> refused = {
        wire::QuickGame{}, wire::Send{1, true, {1}}, wire::ReportScore{"b", 5},
        wire::MatchCreate{"Default", 2, true, "", 9000}, wire::MatchList{},
    };
    for (auto& r : refused) {
        anon.Send(r, 3);
        EXPECT_EQ(RawClient::ErrorOf(anon.Next()), ErrorCode::NotSignedIn);
    }
    EXPECT_EQ(redis->Command({"ZCARD", "gr:lb:b"}), "0");
    EXPECT_EQ(redis->Command({"LLEN", "gr:queue:0"}), "0");
}

TEST_F(DaemonTest, AMessageIsRelayedOnlyFromAParticipantUnderItsOwnId) {
    Room r = Matched();
    ASSERT_NE(r.id, 0u);
    EXPECT_NE(r.aPid, r.bPid);

    // b speaks: a hears it under b's participant id, whatever b might claim.
    r.b->Send(wire::Send{r.id, true, {1, 0x52}}, 0);
    auto m = r.a->NextOf(Type::Message);
    ASSERT_TRUE(m);
    wire::Reader mr = m->Fields();
    EXPECT_EQ(mr.U8(), 1);
    EXPECT_EQ(mr.Str(), r.bPid);
    EXPECT_EQ(mr.Blob(), (std::vector<uint8_t>{1, 0x52}));

    // A stranger names their room; b names another room: both refused, nothing relayed.
    auto stranger = Player(0, "Eve");
    stranger->Send(wire::Send{r.id, true, {1, 0x57}}, 9);
    EXPECT_EQ(RawClient::ErrorOf(stranger->Next()), ErrorCode::NotInRoom);
    r.b->Send(wire::Send{r.id + 1, true, {1, 0x57}}, 9);
    EXPECT_EQ(RawClient::ErrorOf(r.b->NextOf(Type::Error)), ErrorCode::NotInRoom);
    EXPECT_FALSE(r.a->NextOf(Type::Message, 300ms));

    // Once b has left, its messages are refused too, and a saw it go.
    r.b->Send(wire::LeaveRoom{}, 0);
    auto left = r.a->NextOf(Type::ParticipantLeft);
    ASSERT_TRUE(left);
    wire::Reader lr = left->Fields();
    EXPECT_EQ(lr.Str(), r.bPid);
    r.b->Send(wire::Send{r.id, true, {1, 0x57}}, 9);
    EXPECT_EQ(RawClient::ErrorOf(r.b->NextOf(Type::Error)), ErrorCode::NotInRoom);
}

class LimitTest : public DaemonTest {
  protected:
    std::vector<std::string> DaemonArgs() override {
        return {"--max-frame", "4096", "--rate", "50", "--burst", "100"};
    }
};

TEST_F(LimitTest, AnOversizedFrameOrAFloodCutsOnlyThatConnection) {
    auto bystander = Player(0, "Bob");
    auto big = Player(0, "Big");
    auto flood = Player(0, "Flood");

    big->Send(wire::Send{1, true, std::vector<uint8_t>(5000, 7)}, 3);
    EXPECT_EQ(RawClient::ErrorOf(big->NextOf(Type::Error)), ErrorCode::TooLarge);
    EXPECT_TRUE(big->ClosedWithin(2000ms));

    std::vector<uint8_t> burst;
    for (int i = 0; i < 300; ++i) {
        auto f = wire::EncodeRequest(wire::ReportScore{"flood", i}, 100 + static_cast<uint32_t>(i));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    flood->Write(burst);
    bool limited = false;
    while (auto f = flood->Next(2000ms)) limited = limited || RawClient::ErrorOf(f) == ErrorCode::RateLimited;
    EXPECT_TRUE(limited);
    EXPECT_TRUE(flood->ClosedWithin(2000ms));

    // The bystander on the same daemon is unharmed.
    bystander->Send(wire::ReportScore{"calm", 12}, 77);
    auto f = bystander->Next();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->type, Type::Result);
    const std::string log = daemons[0].LogText();
    EXPECT_NE(log.find("over the size limit"), std::string::npos);
    EXPECT_NE(log.find("past the rate limit"), std::string::npos);
}

TEST_F(DaemonTest, TheMatchListHoldsTwoPlayersAMatchAndOnlyItsHostDestroysIt) {
    auto host = Player(0, "Host");
    auto guest = Player(1, "Guest");
    auto third = Player(1, "Third");
    host->Send(wire::MatchCreate{"Default", 4, true, "", 9100}, 1);
    auto made = host->Next();
    ASSERT_TRUE(made && made->type == Type::MatchInfo);
    wire::Reader mr = made->Fields();
    const uint64_t id = mr.U64();
    EXPECT_EQ(mr.U64(), 1u);  // the host's node

    guest->Send(wire::MatchList{0, 10, "Default", false}, 2);
    auto list = guest->Next();
    ASSERT_TRUE(list && list->type == Type::MatchListReply);
    wire::Reader lr = list->Fields();
    ASSERT_EQ(lr.Count(), 1u);
    EXPECT_EQ(lr.U64(), id);
    EXPECT_EQ(lr.Str(), "Default");
    EXPECT_EQ(lr.U32(), 1u);
    EXPECT_EQ(lr.U32(), 2u);  // whatever the host asked for

    // The join answers where the daemon saw the host, with the host's port.
    guest->Send(wire::MatchJoin{id, ""}, 3);
    auto joined = guest->Next();
    ASSERT_TRUE(joined && joined->type == Type::MatchInfo);
    wire::Reader jr = joined->Fields();
    EXPECT_EQ(jr.U64(), id);
    const uint64_t node = jr.U64();
    EXPECT_NE(node, 1u);
    EXPECT_EQ(jr.Str(), "127.0.0.1");
    EXPECT_EQ(jr.U16(), 9100);

    third->Send(wire::MatchJoin{id, ""}, 4);
    EXPECT_EQ(RawClient::ErrorOf(third->Next()), ErrorCode::Full);
    third->Send(wire::MatchJoin{id + 100, ""}, 5);
    EXPECT_EQ(RawClient::ErrorOf(third->Next()), ErrorCode::NotFound);
    // Only a member drops its own node; only the host destroys.
    third->Send(wire::MatchDrop{id, node}, 6);
    EXPECT_EQ(RawClient::ErrorOf(third->Next()), ErrorCode::Forbidden);
    guest->Send(wire::MatchDestroy{id}, 7);
    EXPECT_EQ(RawClient::ErrorOf(guest->Next()), ErrorCode::Forbidden);
    guest->Send(wire::MatchDrop{id, node}, 8);
    auto dropped = guest->Next();
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->type, Type::Result);
    third->Send(wire::MatchJoin{id, ""}, 9);
    EXPECT_EQ(third->Next()->type, Type::MatchInfo);
    host->Send(wire::MatchDestroy{id}, 10);
    EXPECT_EQ(host->Next()->type, Type::Result);
    guest->Send(wire::MatchList{0, 10, "", false}, 11);
    auto empty = guest->Next();
    ASSERT_TRUE(empty);
    wire::Reader er = empty->Fields();
    EXPECT_EQ(er.Count(), 0u);

    // A private match is listed only on request and joined only with its password.
    host->Send(wire::MatchCreate{"Secret", 2, true, "pw", 9000}, 12);
    auto made2 = host->Next();
    ASSERT_TRUE(made2);
    ASSERT_EQ(made2->type, Type::MatchInfo) << static_cast<int>(RawClient::ErrorOf(made2));
    wire::Reader sr = made2->Fields();
    const uint64_t secret = sr.U64();
    guest->Send(wire::MatchJoin{secret, "nope"}, 13);
    EXPECT_EQ(RawClient::ErrorOf(guest->Next()), ErrorCode::Forbidden);
    guest->Send(wire::MatchJoin{secret, "pw"}, 14);
    EXPECT_EQ(guest->Next()->type, Type::MatchInfo);
    EXPECT_EQ(redis->Command({"HGET", "gr:match:" + std::to_string(secret), "password"}).find("pw"),
              std::string::npos);
}

// A host whose connection closes without destroying its match leaves a match nobody could
// join: the next list drops it.
TEST_F(DaemonTest, AMatchWhoseHostIsGoneIsDroppedFromTheList) {
    auto host = Player(0, "Host");
    auto guest = Player(1, "Guest");
    host->Send(wire::MatchCreate{"Default", 2, true, "", 9100}, 1);
    auto made = host->Next();
    ASSERT_TRUE(made && made->type == Type::MatchInfo);
    const uint64_t id = made->Fields().U64();
    host.reset();
    size_t listed = 1;
    for (int i = 0; i < 100 && listed != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        guest->Send(wire::MatchList{0, 10, "Default", false}, static_cast<uint32_t>(2 + i));
        auto list = guest->Next();
        ASSERT_TRUE(list && list->type == Type::MatchListReply);
        listed = list->Fields().Count();
    }
    EXPECT_EQ(listed, 0u);
    EXPECT_EQ(redis->Command({"EXISTS", "gr:match:" + std::to_string(id)}), "0");
}

}  // namespace
}  // namespace gr::testing

namespace gr::testing {
namespace {

TEST_F(DaemonTest, ASearchSurvivesARestartOfRedis) {
    auto a = Player(0, "Ana");
    a->Send(wire::QuickGame{0, 1, 1}, 0);
    ASSERT_TRUE(WaitFor([&] { return redis->Command({"LLEN", "gr:queue:0"}) == "1"; }));
    redis->Stop();
    // While Redis is away, a request that needs it is answered with an error, not silence.
    auto early = std::make_unique<RawClient>(daemons[1].port());
    ASSERT_TRUE(early->Hello());
    early->Send(wire::SignIn{"", {}, "Ben"}, 3);
    EXPECT_EQ(RawClient::ErrorOf(early->Next()), wire::ErrorCode::StoreDown);
    ASSERT_TRUE(redis->Start());
    // Both daemons are back on Redis (a sign-in on the second one goes through), and a's
    // search is queued again.
    std::unique_ptr<RawClient> b;
    ASSERT_TRUE(WaitFor([&] {
        b = std::make_unique<RawClient>(daemons[1].port());
        if (!b->Hello()) return false;
        b->Send(wire::SignIn{"", {}, "Ben"}, 2);
        auto f = b->Next();
        return f && f->type == wire::Type::SignedIn;
    }, 5000ms));
    ASSERT_TRUE(WaitFor([&] { return redis->Command({"LLEN", "gr:queue:0"}) == "1"; }, 5000ms));
    // b may meet a's search as Redis restored it, before a's daemon is back: that room fails
    // cleanly (as the game's restart timer expects) and the next search meets a's queued again.
    std::optional<wire::Frame> cb;
    for (int attempt = 0; attempt < 2; ++attempt) {
        b->Send(wire::QuickGame{0, 1, 1}, 0);
        cb = b->NextOf(wire::Type::RoomConnected, 8000ms);
        ASSERT_TRUE(cb) << "the search neither connected nor failed";
        if (cb->body[0] == 1) break;
    }
    auto ca = a->NextOf(wire::Type::RoomConnected, 5000ms);
    ASSERT_TRUE(ca && cb);
    std::string pa, pb;
    EXPECT_NE(RoomOf(*ca, pa), 0u);
    EXPECT_EQ(RoomOf(*ca, pa), RoomOf(*cb, pb));
    // The player made before the restart is still known.
    RawClient again(daemons[1].port());
    ASSERT_TRUE(again.Hello());
    again.Send(wire::SignIn{a->playerId, a->token, "Ana"}, 4);
    auto f = again.Next();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->type, wire::Type::SignedIn);
}

}  // namespace
}  // namespace gr::testing
