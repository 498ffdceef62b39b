// A connected room: the pump's order, the trust put in received messages, the disconnection
// watchdog and the rematch handshake.

#include <cmath>

#include "online/room_message.hpp"
#include "online_fixture.hpp"

namespace gr::testing {
namespace {

namespace msg = room_message;
using Bytes = std::vector<uint8_t>;

TEST_F(InRoomTest, ThePumpSendsTheOutboxInItsOrderOnlyInTheOnlineDuel) {
    ValueStore& s = a->store();
    s.SetString(keys::kGamemode, "LocalDual");
    s.SetInt(keys::kSendPlay, 4);
    Frames(3);
    EXPECT_TRUE(s.HasKey(keys::kSendPlay));  // no pump outside the online duel
    s.SetString(keys::kGamemode, "OnlineDual");
    s.SetInt(keys::kSendPlay, 5);  // a second write replaces the first
    s.SetInt(keys::kSendBackToPosition, 2);
    s.SetInt(keys::kSendMyReadyToPlay, 1);
    s.SetString(keys::kSendChat, "gl hf");
    s.SetInt(keys::kMustRestartMatchmaking, 1);  // waits for the opponent's rematch request
    Frames(1);
    for (auto key :
         {keys::kSendPlay, keys::kSendBackToPosition, keys::kSendMyReadyToPlay, keys::kSendChat})
        EXPECT_FALSE(s.HasKey(key)) << key;
    EXPECT_TRUE(s.HasKey(keys::kMustRestartMatchmaking));
    const auto& lines = a->device.log().lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Sending my ReadyToPlay message  01 52 to all players in the room");
    EXPECT_EQ(lines[1], "Sending my Play message  01 50 05 00 00 00 to all players in the room");
    EXPECT_EQ(lines[2],
              "Sending my BackToPosition message  01 42 02 00 00 00 to all players in the room");
    Frames(1);
    ValueStore& r = b->store();
    EXPECT_EQ(r.GetInt(keys::kOpponentReadyToPlay), 1);
    EXPECT_EQ(r.GetInt(keys::kReceivePlay), 5);
    EXPECT_EQ(r.GetInt(keys::kReceiveBackToPosition), 2);
    EXPECT_EQ(r.GetString(keys::kReceiveChat), "gl hf");
    // The chat line travels unreliably and may be lost.
    hub.SetUnreliableLoss(true);
    s.SetString(keys::kSendChat, "lost");
    Frames(2);
    EXPECT_EQ(r.GetString(keys::kReceiveChat), "gl hf");
}

TEST_F(InRoomTest, OnlyTheOpponentOfAConnectedRoomIsHeard) {
    const std::string opponent = a->mc().OpponentParticipantId();
    ASSERT_FALSE(opponent.empty());
    const Bytes play{0x01, 'P', 7, 0, 0, 0};
    hub.InjectMessage("alice", "p99-mallory", play);
    Frames(1);
    EXPECT_FALSE(a->store().HasKey(keys::kReceivePlay));
    EXPECT_TRUE(a->device.log().Contains("p99-mallory is not the opponent"));
    hub.InjectMessage("alice", opponent, play);
    Frames(1);
    EXPECT_EQ(a->store().GetInt(keys::kReceivePlay), 7);

    // A chat line is cleaned; a late initialization changes nothing.
    hub.InjectMessage("alice", opponent, {0x01, 'C', 'o', '\n', 'k', 0xff});
    Bytes init;
    msg::EncodeInitialization(init, {1, 2, 3, 1, 1});
    hub.InjectMessage("alice", opponent, init);
    Frames(1);
    EXPECT_EQ(a->store().GetString(keys::kReceiveChat), "ok\xEF\xBF\xBD");
    EXPECT_TRUE(a->device.log().Contains("initialization ignored: none is awaited"));
    EXPECT_FALSE(a->device.loadPending());

    // Outside a room nothing is heard.
    a->store().SetInt(keys::kMustLeaveRoom, 1);
    Frames(2);
    EXPECT_EQ(a->store().GetInt(keys::kLocalPlayerLeftTheMatch), 1);  // no new search followed
    hub.InjectMessage("alice", opponent, {0x01, 'R'});
    Frames(1);
    EXPECT_FALSE(a->store().HasKey(keys::kOpponentReadyToPlay));
    EXPECT_TRUE(a->device.log().Contains("room message ignored: no room is connected"));
}

TEST_F(OnlineTest, AnInitializationIsCheckedBeforeItLoadsATrack) {
    // Alice waits in a room whose creator never speaks (Bob has no track to pick), so each
    // case finds her waiting for an initialization.
    MakeA({1, 2, 3});
    MakeB({});
    BothInMenu();
    SearchBoth(6);
    Player& alice = *a;
    const bool alice_creates = alice.store().GetInt(keys::kIsRoomCreator) == 1;
    const std::string bob = alice.mc().OpponentParticipantId();
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        msg::Initialization init;
        const char* refusal;  // nullptr: accepted
        const char* stored;
    } cases[] = {
        {"track 0", {1, 2, 3, 1, 0}, "no track 0", nullptr},
        {"track past the pool", {1, 2, 3, 1, 4}, "no track 4", nullptr},
        {"vehicle 0", {1, 2, 3, 0, 2}, "no vehicle 0", nullptr},
        {"vehicle 6", {1, 2, 3, 6, 2}, "no vehicle 6", nullptr},
        {"colours out of range", {nan, -5, 300, 5, 2}, nullptr, "0,0,255,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alice.device.log().Clear();
        alice.mc().RoomJoined = false;
        alice.store().DeleteKey(keys::kReceiveInitialization);
        if (alice_creates) alice.mc().RandomScene = c.init.randomScene;
        Bytes data;
        msg::EncodeInitialization(data, c.init);
        hub.InjectMessage("alice", bob, data);
        Frames(1);
        if (c.refusal) {
            EXPECT_TRUE(alice.device.log().Contains(c.refusal));
            EXPECT_FALSE(alice.store().HasKey(keys::kReceiveInitialization));
            EXPECT_FALSE(alice.mc().RoomJoined);
            EXPECT_EQ(alice.device.activeSceneName(), "MainMenu");
        } else {
            EXPECT_EQ(alice.store().GetString(keys::kReceiveInitialization), c.stored);
            EXPECT_TRUE(alice.mc().RoomJoined);
        }
    }
    Frames(1);
    EXPECT_EQ(alice.device.activeSceneName(), "Track2");
}

TEST_F(InRoomTest, TheCreatorLoadsOnlyTheTrackItPicked) {
    Bytes data;
    const int other_track = creator->mc().RandomScene == 1 ? 2 : 1;
    msg::EncodeInitialization(data, {1, 2, 3, 1, other_track});
    creator->mc().RoomJoined = false;
    hub.InjectMessage(creator == a.get() ? "alice" : "bob", creator->mc().OpponentParticipantId(),
                      data);
    Frames(1);
    EXPECT_TRUE(creator->device.log().Contains("is not the track picked"));
    EXPECT_FALSE(creator->device.loadPending());
}

TEST_F(InRoomTest, TheWatchdogReportsALostRoomAfterFiveUnhealthyPumps) {
    hub.DropRoom("alice");
    Frames(1);  // the drop arrives
    a->store().DeleteKey(keys::kLocalPlayerLeftTheMatch);
    b->store().SetInt(keys::kLocalPlayerLeftTheMatch, 1);  // Bob already left: his watchdog rests
    a->mc().Wait = 0;
    b->mc().Wait = 0;
    Frames(4);
    EXPECT_FALSE(a->store().HasKey(keys::kLocalPlayerLeftTheMatch));
    EXPECT_EQ(a->mc().Wait, 4);
    Frames(1);
    EXPECT_EQ(a->store().GetInt(keys::kLocalPlayerLeftTheMatch), 1);
    EXPECT_TRUE(a->device.log().Contains("LocalPlayerLeftTheMatch"));
    EXPECT_EQ(a->mc().Wait, 0);
    EXPECT_EQ(b->mc().Wait, 0);
    // A race scene in which a search started stays silent.
    a->store().DeleteKey(keys::kLocalPlayerLeftTheMatch);
    a->scene().FindPath("TrackTemplate/Scripts")->GetComponent<TimerBeforeCancelling>()->HasReboot =
        true;
    Frames(10);
    EXPECT_FALSE(a->store().HasKey(keys::kLocalPlayerLeftTheMatch));
}

TEST_F(InRoomTest, AnOpponentWhoGoesAwayIsReported) {
    hub.DisconnectPlayer(other == a.get() ? "alice" : "bob");
    Frames(1);
    EXPECT_EQ(creator->store().GetInt(keys::kOpponentLeftTheMatch), 1);
    EXPECT_EQ(creator->Text("TrackTemplate/LoadingScreen/Canvas/LobbyMessage"),
              "Opponent has left.");
}

// The rematch: the device asked first sends 'W'; the other accepts by asking in turn. Both
// run the room set-up again and load the creator's new pick, whichever of them accepts.
class Rematch : public InRoomTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Rematch, CompletesWhicheverDeviceAccepts) {
    Player& asker = GetParam() ? *creator : *other;
    Player& accepter = GetParam() ? *other : *creator;
    auto ask = [](Player& p) {
        p.store().SetInt(keys::kMustRestartMatchmaking, 1);
        p.store().SetInt(keys::kSendRestartMatchmaking, 1);
    };
    ask(asker);
    Frames(2);
    EXPECT_EQ(accepter.store().GetInt(keys::kAskForReplay), 1);
    EXPECT_EQ(accepter.store().GetInt(keys::kOpponentWantToReplay), 1);
    ask(accepter);
    Frames(6);
    for (Player* p : {&asker, &accepter}) {
        EXPECT_EQ(p->store().GetInt(keys::kOpponentAcceptedToReplay), 1);
        EXPECT_FALSE(p->store().HasKey(keys::kMustRestartMatchmaking));
        EXPECT_TRUE(p->mc().RoomJoined);
        EXPECT_TRUE(p->device.log().Contains("his RandomScene is " +
                                             std::to_string(creator->mc().RandomScene)));
    }
    EXPECT_EQ(a->device.activeSceneName(), "Track" + std::to_string(creator->mc().RandomScene));
    EXPECT_EQ(b->device.activeSceneName(), a->device.activeSceneName());
}

INSTANTIATE_TEST_SUITE_P(Roles, Rematch, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CreatorAsks" : "OtherAsks"; });

TEST_F(OnlineTest, RoomEventsReachTheStatusLineAndTheInbox) {
    MakeA({1, 2, 3, 5});
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    MultiplayerController& mc = a->mc();
    mc.GPGManagerScript = a->lobby();
    // A gap ends the pool: Track5 is never drawn.
    EXPECT_EQ(mc.TrackPoolSize(), 3);
    // Exactly 20 % adds the search line; other values show the percentage only.
    for (float percent : {19.5f, 20.5f, 20.0f}) {
        mc.OnRoomSetupProgress(percent);
        const std::string line = "We are " + Player::Shortest(percent) + "% done with setup";
        EXPECT_TRUE(a->device.log().Contains(line)) << line;
        EXPECT_EQ(a->Text("LobbyMessage"),
                  percent == 20.0f ? "Searching for another player" : line);
    }
    // Peers: a list holding only this device's own id (none here: no room) writes no key.
    mc.OnPeersConnected({"p7-bob"});
    EXPECT_EQ(a->device.log().Count("Player p7-bob has joined."), 2);
    mc.OnPeersDisconnected({mc.GetMyParticipantId()});
    EXPECT_EQ(a->Text("LobbyMessage"), "Opponent has left.");
    EXPECT_FALSE(a->store().HasKey(keys::kOpponentLeftTheMatch));
    mc.OnParticipantLeft({"p7-bob", "Bob"});
    EXPECT_EQ(a->store().GetInt(keys::kOpponentLeftTheMatch), 1);
    // The room left with no new search to start: the local player counts as gone.
    mc.OnLeftRoom();
    EXPECT_EQ(a->store().GetInt(keys::kLocalPlayerLeftTheMatch), 1);
    EXPECT_EQ(a->Text("LobbyMessage"), "");
    // A set-up that does not find this device among the participants: not the creator.
    mc.OnRoomConnected(true);
    EXPECT_FALSE(a->store().HasKey(keys::kIsRoomCreator));
    EXPECT_FALSE(a->store().HasKey(keys::kPseudo));
    EXPECT_EQ(mc.RandomScene, 0);
    EXPECT_EQ(a->store().GetInt(keys::kRoomConnected), 1);
}

}  // namespace
}  // namespace gr::testing
