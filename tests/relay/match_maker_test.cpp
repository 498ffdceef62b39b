// The match-maker's paths through the in-process directory, with two devices of one process
// connected by real relay connections on loopback.

#include "relay_fixture.hpp"

namespace gr::testing {
namespace {

TEST_F(RelayTest, AnEmptyListCreatesDefaultAndHostsItInATrackScene) {
    a.maker().FindInternetMatch("Default");
    ASSERT_TRUE(StepUntil([&] { return a.player(kHostPlayerId) != nullptr; }));
    EXPECT_TRUE(a.Logged("No matches in requested room!"));
    EXPECT_TRUE(a.Logged("Create match succeeded"));
    EXPECT_EQ(a.device->store().GetString(keys::kGamemode), "OnlineDual");
    EXPECT_EQ(a.maker().PlayerNumber, 1) << "the scene's own match-maker is the menu's copy";
    EXPECT_TRUE(a.scene() == "Track1" || a.scene() == "Track2" || a.scene() == "Track3" ||
                a.scene() == "Track4")
        << a.scene();
    EXPECT_EQ(a.manager().hostPort(), a.port);
    const auto matches = directory.Matches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].name, "Default");
    EXPECT_EQ(matches[0].currentSize, 1u);
    EXPECT_EQ(matches[0].maxSize, 2u) << "asked for 4, held to 2";
    // The host's own player: its number and the stored colour, found by the scene's match-maker.
    NetworkedPlayer* own = a.player(kHostPlayerId);
    StepAll();
    EXPECT_EQ(own->PlayerNumber, 1);
    EXPECT_EQ(own->PlayerColorR, 200);
    EXPECT_TRUE(own->ScriptMatchMaker.Get());
}

TEST_F(RelayTest, ANonEmptyListJoinsTheLastMatchAndBothSeeBothPlayers) {
    // An older match with nobody behind it comes first in the list; the host's comes last.
    CreateUnhostedMatch();
    HostAndJoin();
    EXPECT_TRUE(b.Logged("A list of matches was returned"));
    EXPECT_TRUE(b.Logged("Able to join a match"));
    EXPECT_EQ(b.manager().match->networkId, a.manager().match->networkId);
    EXPECT_EQ(b.scene(), a.scene()) << "the client plays in the host's scene";
    NetworkedPlayer* hostSeen = b.player(kHostPlayerId);
    ASSERT_TRUE(hostSeen);
    EXPECT_FALSE(hostSeen->isLocalPlayer());
    EXPECT_EQ(hostSeen->PlayerNumber, 1);
    EXPECT_EQ(hostSeen->PlayerColorG, 40);
    // The client's command set its player on the host, which sent all four fields back.
    NetworkedPlayer* clientOnHost = a.player(kClientPlayerId);
    EXPECT_EQ(clientOnHost->PlayerColorG, 220);
    EXPECT_EQ(b.manager().lastChangeBits(kClientPlayerId), kAllPlayerFields);
    EXPECT_EQ(a.manager().numPlayers(), 2);

    // A change on the host travels with the bit of the one field that changed.
    a.player(kHostPlayerId)->PlayerColorG = 99;
    ASSERT_TRUE(StepUntil([&] { return hostSeen->PlayerColorG == 99; }));
    EXPECT_EQ(b.manager().lastChangeBits(kHostPlayerId), kBitColorG);
    EXPECT_EQ(hostSeen->PlayerColorR, 200);

    // The joiner reached a track scene: its time-out does nothing more.
    StepSeconds(7);
    EXPECT_FALSE(b.Logged("Create match succeeded"));
    EXPECT_EQ(directory.Matches().size(), 2u);
}

TEST_F(RelayTest, AJoinerStillInTheMenuAfterFivePlusOneSecondsHostsDefault) {
    // A match whose host never listens: the joiner stays in the menu, connecting.
    CreateUnhostedMatch();
    StepAll();
    b.maker().FindInternetMatch("Default");
    StepSeconds(5.9);
    EXPECT_EQ(b.scene(), "MainMenu");
    EXPECT_FALSE(b.Logged("Create match succeeded"));
    StepSeconds(0.3);
    EXPECT_TRUE(b.Logged("Kept matches (1): \"Default\" id 1, 2/2 players"));
    ASSERT_TRUE(StepUntil([&] { return b.manager().isHost() && b.player(kHostPlayerId); }));
    EXPECT_TRUE(b.Logged("Create match succeeded"));
    EXPECT_EQ(b.maker().PlayerNumber, 1);
    EXPECT_NE(b.scene(), "MainMenu");
}

TEST_F(RelayTest, ALoneHostDestroysItsMatchAtQuitOneWithAClientKeepsIt) {
    Host(a);
    a.device->Quit();
    EXPECT_TRUE(directory.Matches().empty());

    a.device.reset();
    Host(b);
    RelayDevice c{directory, 3, 1, 2, 3};
    c.maker().FindInternetMatch("Default");
    for (int i = 0; i < 600 && !b.player(kClientPlayerId); ++i) {
        StepAll();
        c.device->Step();
    }
    ASSERT_EQ(b.manager().numPlayers(), 2);
    b.device->Quit();
    EXPECT_EQ(directory.Matches().size(), 1u);
}

TEST_F(RelayTest, DroppingTheConnectionLeavesTheMatchTheLoneHostDestroysIt) {
    HostAndJoin();
    b.maker().DropConnection();
    ASSERT_TRUE(StepUntil([&] { return b.Logged("Players: 2"); }));
    EXPECT_FALSE(b.manager().isClient());
    ASSERT_TRUE(StepUntil([&] { return a.Logged("relay: the client went away"); }));
    StepAll();
    EXPECT_EQ(a.player(kClientPlayerId), nullptr);
    EXPECT_EQ(a.manager().numPlayers(), 1);
    ASSERT_EQ(directory.Matches().size(), 1u) << "a client does not destroy the match";
    EXPECT_EQ(directory.Matches()[0].currentSize, 1u);

    a.maker().DropConnection();
    ASSERT_TRUE(StepUntil([&] { return a.Logged("Players: 1"); }));
    EXPECT_TRUE(directory.Matches().empty());
    EXPECT_FALSE(a.manager().isHost());
}

TEST_F(RelayTest, LeavingTheMatchsSceneLeavesTheRelayMatch) {
    HostAndJoin();
    b.device->LoadScene("MainMenu");
    ASSERT_TRUE(StepUntil([&] { return a.Logged("relay: the client went away"); }));
    EXPECT_TRUE(b.Logged("relay: the match's scene was left; leaving the relay match"));
    EXPECT_FALSE(b.manager().isClient());
    EXPECT_EQ(a.manager().numPlayers(), 1);
}

TEST_F(RelayTest, FailedAnswersWriteTheirErrorLine) {
    struct Case {
        MatchRequestKind failing;
        bool hostFirst;  // a match to join exists
        const char* line;
    };
    for (const Case& c : {Case{MatchRequestKind::List, false, "Couldn't connect to match maker"},
                          Case{MatchRequestKind::Create, false, "Create match failed"},
                          Case{MatchRequestKind::Join, true, "Join match failed"}}) {
        SCOPED_TRACE(c.line);
        LocalMatchDirectory own;
        RelayDevice host{own, 5, 1, 1, 1}, seeker{own, 6, 2, 2, 2};
        if (c.hostFirst) {
            host.maker().FindInternetMatch("Default");
            for (int i = 0; i < 10; ++i) host.device->Step();
        }
        own.FailNext(c.failing);
        seeker.maker().FindInternetMatch("Default");
        for (int i = 0; i < 3; ++i) seeker.device->Step();
        EXPECT_TRUE(seeker.Logged(c.line));
        EXPECT_EQ(seeker.scene(), "MainMenu");
        EXPECT_FALSE(seeker.manager().isHost() || seeker.manager().isClient());
    }
}

}  // namespace
}  // namespace gr::testing
