// The game's networked client against a daemon: the account and its sign-ins, the remote
// settings and their update event, the match list, and a reconnect after the daemon comes back.

#include "platform/device/device.hpp"
#include "platform/services/net_game_service.hpp"
#include "service_fixture.hpp"

namespace gr::testing {
namespace {

class ClientTest : public ServiceTest {
  protected:
    // The service is built on the device, so the device is declared first: members are destroyed
    // in reverse order, and the service goes while its device still exists.
    struct Game {
        Device device;
        std::unique_ptr<NetGameService> service;
    };
    std::unique_ptr<Game> Make(const std::string& who, int daemon = 0) {
        // The name serves as both data folder and display name, so making a game twice under one
        // name reopens the same remembered account. `daemon` selects which of the fixture's
        // daemons it connects to.
        auto g = std::make_unique<Game>();
        NetSettings s;
        s.port = daemons[daemon].port();
        s.dataDir = (dir / who).string();
        s.displayName = who;
        g->service = std::make_unique<NetGameService>(g->device, s);
        return g;
    }
    // Frames of every game until `cond` holds (at most `limit`).
    bool Until(std::initializer_list<Game*> games, const std::function<bool()>& cond,
               std::chrono::milliseconds limit = 5000ms) {
        // Every game is stepped before each test of the condition, because callbacks and replies
        // need frames of their own game to move on. A game left out of the list stands still.
        return WaitFor([&] {
            for (Game* g : games) g->device.Step();
            return cond();
        }, limit);
    }
    // The result of a sign-in, once its callback has come.
    std::optional<bool> SignIn(Game& g, bool interactive) {
        // Empty means that no answer came before the time limit, which differs from a refusal.
        // Comparing the result with false therefore fails on a missing answer instead of passing
        // by accident.
        std::optional<bool> result;
        if (interactive)
            g.service->SignInInteractive([&](bool ok) { result = ok; });
        else
            g.service->SignInSilent([&](bool ok) { result = ok; });
        Until({&g}, [&] { return result.has_value(); });
        return result;
    }
};

TEST_F(ClientTest, OnlyARememberedAccountSignsInSilently) {
    auto g = Make("ana");
    ASSERT_TRUE(Until({g.get()}, [&] { return g->service->IsConnected(); }));
    EXPECT_EQ(SignIn(*g, false), false) << "no account yet";
    EXPECT_EQ(SignIn(*g, true), true);
    EXPECT_EQ(g->service->LocalUserName(), "ana");
    const std::string id = g->service->PlayerId();
    // The old game must be gone before the next one opens the same folder. Assignment alone would
    // build the new game first and destroy the old one afterwards, leaving both alive for a
    // moment.
    g.reset();

    // The same data folder: the account is remembered, the same player signs in.
    g = Make("ana");
    ASSERT_TRUE(Until({g.get()}, [&] { return g->service->IsConnected(); }));
    EXPECT_EQ(SignIn(*g, false), true);
    EXPECT_EQ(g->service->PlayerId(), id);
    // Signed out, it is forgotten until the next interactive sign-in, which keeps the player.
    g->service->SignOut();
    EXPECT_FALSE(g->service->IsSignedIn());
    ASSERT_TRUE(Until({g.get()}, [&] { return g->service->IsConnected(); }));
    EXPECT_EQ(SignIn(*g, false), false);
    EXPECT_EQ(SignIn(*g, true), true);
    EXPECT_EQ(g->service->PlayerId(), id);
    // The player counter still stands at 1 after two interactive sign-ins, so the second one
    // reused the player instead of making another.
    EXPECT_EQ(redis->Command({"GET", "gr:players:next"}), "1");
}

TEST_F(ClientTest, RemoteSettingsArriveAtTheHandshakeAndOnEveryChange) {
    redis->Command({"HSET", "gr:settings", "VersionRequiredForMultiplayer", "0.1.0"});
    auto g = Make("ana");
    NetRemoteSettings settings(*g->service);
    int updates = 0;
    // The callback refers to the local counter, so it is unsubscribed before the test ends.
    const int token = settings.Subscribe([&] { ++updates; });
    // Set after the daemon started: it reaches the game with an update within about a second.
    ASSERT_TRUE(Until({g.get()}, [&] {
        return updates > 0 && settings.GetString("VersionRequiredForMultiplayer", "none") == "0.1.0";
    }, 5000ms));
    // A setting that is not in the store yields the caller's default, which makes the change to
    // 0.2.0 below visible.
    EXPECT_EQ(settings.GetString("LastVersion", "none"), "none");
    redis->Command({"HSET", "gr:settings", "LastVersion", "0.2.0"});
    // The count is compared with its value at this point, since the number of updates sent so far
    // is not fixed.
    const int before = updates;
    ASSERT_TRUE(Until({g.get()}, [&] { return updates > before; }, 5000ms));
    EXPECT_EQ(settings.GetString("LastVersion", "none"), "0.2.0");
    settings.Unsubscribe(token);
}

TEST_F(ClientTest, TheMatchListThroughTheClient) {
    // The host is on the first daemon and the other two are on the second, so the listing and the
    // joins below also show that the daemons share their matches.
    auto host = Make("host"), guest = Make("guest", 1), late = Make("late", 1);
    // The list only points to its array, which lives as long as `all` because it is initialised
    // here directly. Assigning a new braced list later would leave it pointing to an array that is
    // gone.
    std::initializer_list<Game*> all = {host.get(), guest.get(), late.get()};
    ASSERT_TRUE(Until(all, [&] {
        return host->service->IsConnected() && guest->service->IsConnected() && late->service->IsConnected();
    }));
    // Signed out, the directory answers a failure.
    NetMatchDirectory hostDir(*host->service), guestDir(*guest->service), lateDir(*late->service);
    std::optional<bool> refused;
    hostDir.ListMatches({}, [&](bool ok, const std::string&, const std::vector<MatchSummary>&) { refused = ok; });
    ASSERT_TRUE(Until(all, [&] { return refused.has_value(); }));
    EXPECT_FALSE(*refused);
    for (Game* g : all) ASSERT_EQ(SignIn(*g, true), true);

    std::optional<MatchInfo> made;
    MatchCreateRequest create;
    create.name = "Default";
    // Filled only on success, so a failed create shows up as the wait below running out.
    hostDir.CreateMatch(create, [&](bool ok, const std::string&, const MatchInfo& i) {
        if (ok) made = i;
    });
    ASSERT_TRUE(Until(all, [&] { return made.has_value(); }));
    std::vector<MatchSummary> listed;
    // A separate flag is needed because an empty list is a valid answer and could not be told from
    // no answer yet.
    bool listedDone = false;
    guestDir.ListMatches({}, [&](bool ok, const std::string&, const std::vector<MatchSummary>& m) {
        listedDone = ok;
        listed = m;
    });
    ASSERT_TRUE(Until(all, [&] { return listedDone; }));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].networkId, made->networkId);
    EXPECT_EQ(listed[0].maxSize, 2u);

    std::optional<MatchInfo> joined;
    std::optional<std::string> full;
    guestDir.JoinMatch({made->networkId}, [&](bool ok, const std::string&, const MatchInfo& i) {
        if (ok) joined = i;
    });
    ASSERT_TRUE(Until(all, [&] { return joined.has_value(); }));
    EXPECT_EQ(joined->hostAddress, "127.0.0.1");
    // The create request above names no port; 9000 is what the guest receives in that case.
    EXPECT_EQ(joined->hostPort, 9000);
    // The host counts as one of the two players and the guest as the other, so this join is the
    // third and must fail. Only a failure fills `full`; a join that went through would end in a
    // time-out.
    lateDir.JoinMatch({made->networkId}, [&](bool ok, const std::string& why, const MatchInfo&) {
        if (!ok) full = why;
    });
    ASSERT_TRUE(Until(all, [&] { return full.has_value(); }));
    EXPECT_EQ(*full, "match full");

    std::optional<bool> guestDestroy, hostDestroy;
    guestDir.DestroyMatch(made->networkId, 0, [&](bool ok, const std::string&) { guestDestroy = ok; });
    hostDir.DestroyMatch(made->networkId, 0, [&](bool ok, const std::string&) { hostDestroy = ok; });
    // This tests whether both optionals hold an answer, not whether the answers are true, so the
    // guest's refusal also ends the wait.
    ASSERT_TRUE(Until(all, [&] { return guestDestroy && hostDestroy; }));
    EXPECT_FALSE(*guestDestroy);
    EXPECT_TRUE(*hostDestroy);
}

TEST_F(ClientTest, AfterItsDaemonComesBackTheClientReconnectsAndSignsInAgain) {
    auto g = Make("ana");
    ASSERT_TRUE(Until({g.get()}, [&] { return g->service->IsConnected(); }));
    ASSERT_EQ(SignIn(*g, true), true);
    // A report under way when the daemon goes away answers a failure.
    const uint16_t port = daemons[0].port();
    daemons[0].Kill();
    std::optional<bool> report;
    // The client notices the loss only as its frames run. Waiting for that first means the report
    // below is made with no connection, and its callback must still come, with false.
    ASSERT_TRUE(Until({g.get()}, [&] { return !g->service->IsConnected(); }));
    g->service->ReportScore(5, "board", [&](bool ok) { report = ok; });
    ASSERT_TRUE(Until({g.get()}, [&] { return report.has_value(); }));
    EXPECT_FALSE(*report);
    EXPECT_FALSE(g->service->IsSignedIn());

    // The client keeps the port it was given in Make, so the new daemon has to listen on the old
    // one. Redis was not stopped, and the player is still stored there.
    ASSERT_TRUE(daemons[0].Start(redis->port(), dir / "daemon0-again.log",
                                 {"--listen", "127.0.0.1:" + std::to_string(port)}));
    // The test makes no sign-in call here: the client must reconnect and sign in with its
    // remembered account by itself, hence the longer limit.
    ASSERT_TRUE(Until({g.get()}, [&] { return g->service->IsSignedIn(); }, 10000ms));
    report.reset();
    g->service->ReportScore(7, "board", [&](bool ok) { report = ok; });
    ASSERT_TRUE(Until({g.get()}, [&] { return report.has_value(); }));
    EXPECT_TRUE(*report);
    // Reading the score from Redis under the client's player id shows that the report was stored
    // for that player, not merely answered.
    EXPECT_EQ(redis->Command({"ZSCORE", "gr:lb:board", g->service->PlayerId()}), "7");
}

}  // namespace
}  // namespace gr::testing
