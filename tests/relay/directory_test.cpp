// The in-process match directory: answers in the service phase, listing, the refusals, the
// two-player limit and failure injection.

#include <gtest/gtest.h>

#include <optional>

#include "platform/device/device.hpp"
#include "platform/services/local_match_directory.hpp"

namespace gr::testing {
namespace {

struct Answer {
    bool success = false;
    std::string info;
    MatchInfo match;
    std::vector<MatchSummary> list;
};

class DirectoryTest : public ::testing::Test {
  protected:
    // Runs a request and the frame that delivers its answer.
    template <class Call>
    Answer Ask(Device& d, Call call) {
        std::optional<Answer> got;
        call(
            [&](bool ok, const std::string& info) {
                got = Answer{ok, info};
            },
            [&](bool ok, const std::string& info, const MatchInfo& m) {
                got = Answer{ok, info, m};
            },
            [&](bool ok, const std::string& info, const std::vector<MatchSummary>& l) {
                got = Answer{ok, info, {}, l};
            });
        EXPECT_FALSE(got) << "answered inside the call";
        d.Step();
        EXPECT_TRUE(got) << "not answered in the next service phase";
        return got.value_or(Answer{});
    }
    Answer Create(Device& d, MatchDirectory& m, std::string name, std::string password = "",
                  bool advertise = true) {
        MatchCreateRequest r;
        r.name = std::move(name);
        r.password = std::move(password);
        r.advertise = advertise;
        return Ask(d, [&](auto, auto match, auto) { m.CreateMatch(r, match); });
    }
    Answer Join(Device& d, MatchDirectory& m, uint64_t id, std::string password = "") {
        MatchJoinRequest r;
        r.networkId = id;
        r.password = std::move(password);
        return Ask(d, [&](auto, auto match, auto) { m.JoinMatch(r, match); });
    }
    Answer List(Device& d, MatchDirectory& m, MatchListQuery q) {
        return Ask(d, [&](auto, auto, auto list) { m.ListMatches(q, list); });
    }

    LocalMatchDirectory directory;
    Device one, two, three;
    std::unique_ptr<MatchDirectory> host = directory.Connect(one, "127.0.0.5");
    std::unique_ptr<MatchDirectory> joiner = directory.Connect(two);
    std::unique_ptr<MatchDirectory> third = directory.Connect(three);
};

TEST_F(DirectoryTest, ListsAdvertisedPublicMatchesOfANameOldestFirstByPage) {
    for (const char* name : {"Default", "Other", "Default", "Default"}) Create(one, *host, name);
    Create(one, *host, "Default", "secret");
    Create(one, *host, "Default", "", /*advertise=*/false);
    MatchListQuery q;
    q.nameFilter = "Default";
    q.pageSize = 2;
    Answer first = List(two, *joiner, q);
    ASSERT_TRUE(first.success);
    ASSERT_EQ(first.list.size(), 2u);
    EXPECT_EQ(first.list[0].networkId, 1u);
    EXPECT_EQ(first.list[1].networkId, 3u);
    q.page = 1;
    Answer second = List(two, *joiner, q);
    ASSERT_EQ(second.list.size(), 1u);
    EXPECT_EQ(second.list[0].networkId, 4u);
    q.page = 0;
    q.pageSize = 10;
    q.includePrivate = true;
    EXPECT_EQ(List(two, *joiner, q).list.size(), 4u)
        << "the private one too, never the unadvertised";
}

TEST_F(DirectoryTest, AMatchHoldsTwoPlayersAndTellsWhereItsHostIs) {
    MatchCreateRequest r;
    r.name = "Default";
    r.size = 8;
    r.hostPort = 9100;
    Answer created = Ask(one, [&](auto, auto match, auto) { host->CreateMatch(r, match); });
    ASSERT_TRUE(created.success);
    EXPECT_EQ(created.match.hostAddress, "127.0.0.5");
    EXPECT_EQ(created.match.hostPort, 9100);
    Answer joined = Join(two, *joiner, created.match.networkId);
    ASSERT_TRUE(joined.success);
    EXPECT_EQ(joined.match.hostAddress, "127.0.0.5");
    EXPECT_EQ(joined.match.hostPort, 9100);
    EXPECT_NE(joined.match.nodeId, created.match.nodeId);
    const auto all = directory.Matches();
    EXPECT_EQ(all[0].currentSize, 2u);
    EXPECT_EQ(all[0].maxSize, 2u);
    Answer full = Join(three, *third, created.match.networkId);
    EXPECT_FALSE(full.success);
    EXPECT_EQ(full.info, "the match is full");
}

TEST_F(DirectoryTest, RefusesWhatNoDeviceMayDo) {
    const uint64_t open = Create(one, *host, "Default").match.networkId;
    const uint64_t locked = Create(one, *host, "Locked", "secret").match.networkId;
    struct Case {
        const char* what;
        std::function<Answer()> ask;
        const char* info;
    };
    const Case cases[] = {
        {"join an unknown match", [&] { return Join(two, *joiner, 99); }, "no such match"},
        {"join with a wrong password", [&] { return Join(two, *joiner, locked, "guess"); },
         "wrong password"},
        {"join its own match", [&] { return Join(one, *host, open); }, "already in this match"},
        {"drop another device's node",
         [&] {
             return Ask(two,
                        [&](auto done, auto, auto) { joiner->DropConnection(open, 1, 0, done); });
         },
         "a device drops only its own node"},
        {"drop a match it is not in",
         [&] {
             return Ask(two,
                        [&](auto done, auto, auto) { joiner->DropConnection(open, 0, 0, done); });
         },
         "not in this match"},
        {"destroy another's match",
         [&] {
             return Ask(two, [&](auto done, auto, auto) { joiner->DestroyMatch(open, 0, done); });
         },
         "only the match's host may destroy it"},
        {"destroy an unknown match",
         [&] { return Ask(one, [&](auto done, auto, auto) { host->DestroyMatch(77, 0, done); }); },
         "no such match"},
        {"create without a name", [&] { return Create(one, *host, ""); }, "a match needs a name"},
        {"list a negative page",
         [&] {
             MatchListQuery q;
             q.page = -1;
             return List(two, *joiner, q);
         },
         "page -1 of 10 cannot be listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer a = c.ask();
        EXPECT_FALSE(a.success);
        EXPECT_EQ(a.info, c.info);
    }
    EXPECT_EQ(directory.Matches().size(), 2u) << "no refusal changed anything";
    EXPECT_EQ(directory.Matches()[0].currentSize, 1u);
}

TEST_F(DirectoryTest, InjectedFailuresChangeNothingAndWearOff) {
    const uint64_t id = Create(one, *host, "Default").match.networkId;
    directory.FailNext(MatchRequestKind::Join);
    directory.FailNext(MatchRequestKind::Destroy, 2);
    EXPECT_FALSE(Join(two, *joiner, id).success);
    EXPECT_EQ(directory.Matches()[0].currentSize, 1u);
    EXPECT_TRUE(Join(two, *joiner, id).success);
    auto destroy = [&] {
        return Ask(one, [&](auto done, auto, auto) { host->DestroyMatch(id, 0, done); });
    };
    EXPECT_FALSE(destroy().success);
    EXPECT_FALSE(destroy().success);
    EXPECT_TRUE(destroy().success);
    EXPECT_TRUE(directory.Matches().empty());
}

TEST_F(DirectoryTest, AClientThatOutlivesItsDirectoryFails) {
    auto orphan = std::make_unique<LocalMatchDirectory>();
    auto client = orphan->Connect(one);
    orphan.reset();
    Answer a = List(one, *client, MatchListQuery{});
    EXPECT_FALSE(a.success);
    EXPECT_EQ(a.info, "the match directory is gone");
}

}  // namespace
}  // namespace gr::testing
