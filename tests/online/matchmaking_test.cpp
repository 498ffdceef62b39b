// Two devices matched through the hub: sign-in, search, the room creator, the track pick and
// the initialization exchange; a search cancelled; a stuck search and a stuck room abandoned
// and searched again; a room lost during its set-up.

#include "modes/online/gameplay_online_dual.hpp"
#include "online_fixture.hpp"
#include "scenes/race_scene.hpp"

namespace gr::testing {
namespace {

// Both orders of the frame: service callbacks before the scripts, and after them.
class Matchmaking : public OnlineTest, public ::testing::WithParamInterface<bool> {
  protected:
    void Make() {
        a = std::make_unique<Player>(hub, "alice", "Alice", 7, std::set<int>{1, 2, 3},
                                     SettingsPath(), true, GetParam());
        b = std::make_unique<Player>(hub, "bob", "Bob", 11, std::set<int>{1, 2, 3}, SettingsPath(),
                                     true, GetParam());
    }
};

TEST_P(Matchmaking, TwoDevicesAgreeOnATrackAndLoadIt) {
    Make();
    a->store().SetFloat(keys::kColorPlayer1R, 10);
    a->store().SetFloat(keys::kColorPlayer1G, 20.5f);
    a->store().SetFloat(keys::kColorPlayer1B, 30);
    a->store().SetInt(keys::kVehicleNumber, 2);
    b->store().SetFloat(keys::kColorPlayer1R, 200);
    b->store().SetFloat(keys::kColorPlayer1G, 100);
    b->store().SetFloat(keys::kColorPlayer1B, 50);
    b->store().SetInt(keys::kVehicleNumber, 4);
    BothInMenu();
    EXPECT_EQ(a->Text("AuthStatus"), "Signed in as: Alice");
    EXPECT_EQ(a->store().GetInt(keys::kIsMultiplayerAvailable), 1);

    a->Tap("ButtonPlayOnline");
    Frames(2);
    EXPECT_TRUE(a->Shown("LobbyDialog"));
    EXPECT_TRUE(a->Shown("ButtonBackLobby"));
    EXPECT_EQ(a->Text("LobbyMessage"), "Searching for another player");
    EXPECT_TRUE(a->device.log().Contains("We are 20% done with setup"));
    EXPECT_TRUE(a->mc().MatchmakingStarted);
    EXPECT_EQ(a->store().GetString(keys::kGamemode), "OnlineDual");

    b->Tap("ButtonPlayOnline");
    Frames(8);
    const std::string scene = a->device.activeSceneName();
    ASSERT_TRUE(scene.starts_with("Track")) << scene;
    EXPECT_EQ(b->device.activeSceneName(), scene);

    // The room creator is the participant listed second by id, on both devices alike.
    const auto players = a->mc().GetAllPlayers();
    ASSERT_EQ(players.size(), 2u);
    Player& creator = players[1].participantId == a->mc().GetMyParticipantId() ? *a : *b;
    Player& other = &creator == a.get() ? *b : *a;
    EXPECT_EQ(creator.store().GetInt(keys::kIsRoomCreator), 1);
    EXPECT_EQ(other.store().GetInt(keys::kIsRoomCreator), 0);
    EXPECT_EQ(scene, "Track" + std::to_string(creator.mc().RandomScene));
    EXPECT_EQ(other.mc().RandomScene, 0);
    EXPECT_TRUE(a->mc().RoomJoined && b->mc().RoomJoined);
    EXPECT_EQ(a->store().GetString(keys::kPseudo), "Alice");
    EXPECT_EQ(a->store().GetString(keys::kOpponentPseudo), "Bob");
    EXPECT_EQ(b->store().GetString(keys::kOpponentPseudo), "Alice");
    // Each device holds the other's look.
    EXPECT_EQ(a->store().GetString(keys::kReceiveInitialization), "200,100,50,4");
    EXPECT_EQ(b->store().GetString(keys::kReceiveInitialization), "10,20.5,30,2");
    // One exchange is two messages: the creator's and the answer.
    EXPECT_EQ(creator.device.log().Count("initialization ignored: none is awaited"), 0);
    EXPECT_TRUE(
        other.device.log().Contains("Player " + creator.mc().GetMyParticipantId() + " Color is ("));
    EXPECT_EQ(hub.RoomCount(), 1);

    // The join timers ended with the menu; the room stays.
    Seconds(12);
    EXPECT_EQ(a->device.activeSceneName(), scene);
    EXPECT_EQ(a->device.log().Count("Leaving room"), 0);
}

INSTANTIATE_TEST_SUITE_P(CallbackOrder, Matchmaking, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "After" : "Before"; });

TEST_F(OnlineTest, ASearchCancelledFromTheLobbyStaysCancelled) {
    BothInMenu();
    a->Tap("ButtonPlayOnline");
    Frames(2);
    EXPECT_EQ(hub.SearchCount(), 1);
    a->Tap("ButtonBackLobby");
    Frames(1);
    EXPECT_FALSE(a->Shown("LobbyDialog"));
    EXPECT_FALSE(a->mc().MatchmakingStarted);
    EXPECT_EQ(hub.SearchCount(), 0);
    // Nobody is there to be matched with, and the restart timer does not search again.
    b->Tap("ButtonPlayOnline");
    Seconds(21);
    EXPECT_EQ(hub.RoomCount(), 0);
    EXPECT_EQ(a->device.log().Count("Leaving room"), 1);
    EXPECT_EQ(a->device.activeSceneName(), "MainMenu");
}

TEST_F(OnlineTest, AStuckSearchIsStartedAgainByTheLatestRestartTimer) {
    hub.SetMatching(false);
    BothInMenu();
    a->Tap("ButtonPlayOnline");
    Seconds(5);
    // A second search 5 s later: only its restart timer acts, 20 s after it began.
    a->Tap("ButtonBackLobby");
    a->Tap("ButtonPlayOnline");
    Frames(2);
    auto& log = a->device.log();
    EXPECT_EQ(log.Count("Starting a multiplayer game..."), 2);
    Seconds(15.5);  // 20 s after the first search
    EXPECT_EQ(log.Count("Starting a multiplayer game..."), 2);
    Seconds(5);  // 20 s after the second
    EXPECT_EQ(log.Count("Starting a multiplayer game..."), 3);
    EXPECT_TRUE(a->mc().Rebooting);
    EXPECT_TRUE(a->mc().MatchmakingStarted);
    EXPECT_EQ(a->Text("LobbyMessage"), "Searching for another player");
    EXPECT_EQ(hub.SearchCount(), 1);
    // Once the service matches again, the restarted search finds the other player.
    hub.SetMatching(true);
    b->Tap("ButtonPlayOnline");
    Frames(8);
    EXPECT_TRUE(a->device.activeSceneName().starts_with("Track"));
    EXPECT_EQ(b->device.activeSceneName(), a->device.activeSceneName());
}

TEST_F(OnlineTest, AFailedConnectionAfterARestartPassesSilently) {
    hub.SetMatching(false);
    BothInMenu();
    a->Tap("ButtonPlayOnline");
    Seconds(20.5);
    ASSERT_TRUE(a->mc().Rebooting);
    hub.FailNextRoomConnections(1);
    hub.SetMatching(true);
    b->Tap("ButtonPlayOnline");
    Frames(3);
    const std::string error = "Uh-oh. Encountered some error connecting to the room.";
    EXPECT_EQ(a->device.log().Count(error), 0);  // held back: the status line showed a text
    EXPECT_FALSE(a->mc().Rebooting);
    EXPECT_EQ(b->device.log().Count(error), 1);
    EXPECT_EQ(b->Text("LobbyMessage"), error);
    // Both still count as searching; their restart timers search again.
    EXPECT_TRUE(a->mc().MatchmakingStarted && b->mc().MatchmakingStarted);
    Seconds(20.5);
    EXPECT_TRUE(a->device.activeSceneName().starts_with("Track"));
}

// Alice has no track scene: she refuses every initialization, so her room never joins.
class StuckRoom : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        MakeA({});
        MakeB();
        BothInMenu();
        SearchBoth(6);
    }
};

TEST_F(StuckRoom, IsLeftAndSearchedAgain) {
    EXPECT_EQ(hub.RoomCount(), 1);
    EXPECT_TRUE(a->device.log().Contains("initialization ignored: no track"));
    EXPECT_FALSE(a->mc().RoomJoined);
    EXPECT_EQ(a->device.activeSceneName(), "MainMenu");
    EXPECT_EQ(b->device.activeSceneName(), "MainMenu");
    Seconds(10);
    // Both join timers left the room; the left-room callback searched again, and the two
    // were matched once more.
    EXPECT_GE(a->device.log().Count("Leaving room"), 1);
    EXPECT_GE(a->device.log().Count("Room left"), 1);
    EXPECT_FALSE(a->store().HasKey(keys::kLocalPlayerLeftTheMatch));
    EXPECT_FALSE(a->store().HasKey(keys::kMustStartMatchmaking));
    EXPECT_GE(a->device.log().Count("Starting a multiplayer game..."), 2);
    EXPECT_EQ(hub.RoomCount(), 1);
    EXPECT_EQ(a->device.log().Count("Player is the creator of the room: "), 2);
}

TEST_F(StuckRoom, LostDuringItsSetUpIsReported) {
    ASSERT_FALSE(a->mc().RoomJoined);
    hub.DropRoom("alice");
    Frames(2);
    EXPECT_EQ(a->Text("LobbyMessage"), "Opponent has left.");
    EXPECT_EQ(a->store().GetInt(keys::kOpponentLeftTheMatch), 1);
    EXPECT_EQ(b->store().GetInt(keys::kOpponentLeftTheMatch), 1);
    EXPECT_FALSE(a->service().IsRoomConnected());
    // The join timer abandons the lost room and searches again at once (no room to leave);
    // the two are matched in a new room.
    Seconds(10);
    EXPECT_TRUE(a->mc().Rebooting);
    EXPECT_EQ(a->device.log().Count("Room left"), 0);
    EXPECT_EQ(a->device.log().Count("Player is the creator of the room: "), 2);
    EXPECT_TRUE(a->service().IsRoomConnected());
    EXPECT_FALSE(a->store().HasKey(keys::kOpponentLeftTheMatch));  // the new room's reset
}

TEST_F(OnlineTest, SignInFailureAndTheVersionGateStopTheSearch) {
    a = std::make_unique<Player>(hub, "alice", "Alice", 7, std::set<int>{1}, SettingsPath(), false);
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    EXPECT_EQ(a->Text("AuthStatus"), "Sign-in failed");
    // The gate's answers: 0 and absent show the failed connection, -1 the update panel, any
    // other value goes on (2 like 1).
    for (int available : {0, -1}) {
        a->store().SetInt(keys::kIsMultiplayerAvailable, available);
        a->Tap("ButtonPlayOnline");
        Frames(1);
        EXPECT_EQ(a->Shown("Canvas/PanelConnectionFailed"), available == 0);
        EXPECT_EQ(a->Shown("Canvas/PanelUpdateForMultiplayer"), available == -1);
        a->Tap(available == 0 ? "Canvas/PanelConnectionFailed/ButtonOk"
                              : "Canvas/PanelUpdateForMultiplayer/ButtonOk");
        Frames(1);
    }
    EXPECT_EQ(hub.SearchCount(), 0);
    a->store().SetInt(keys::kIsMultiplayerAvailable, 2);
    a->Tap("ButtonPlayOnline");  // signed out: the interactive sign-in, which succeeds
    Frames(3);
    EXPECT_TRUE(a->device.log().Contains("We're signed in! Welcome Alice"));
    EXPECT_EQ(hub.SearchCount(), 1);
    EXPECT_EQ(a->Text("LobbyMessage"), "Searching for another player");
}

TEST_F(OnlineTest, TheMatchLoadsTheGamesOwnTrackScenes) {
    MakeA({});
    MakeB({});
    for (Player* p : {a.get(), b.get()})
        RegisterRaceScenes(p->device, std::string(GR_SOURCE_DIR) + "/assets/tracks");
    b->store().SetInt(keys::kVehicleNumber, 3);
    BothInMenu();
    SearchBoth(8);
    const std::string scene = a->device.activeSceneName();
    ASSERT_TRUE(scene.starts_with("Track"));
    ASSERT_EQ(b->device.activeSceneName(), scene);
    EXPECT_EQ(a->mc().TrackPoolSize(), 24);
    EXPECT_TRUE(a->scene().FindComponent<GameplayOnlineDual>());
    // The race scene applied b's initialization ("47,149,208,3") and took the key.
    EXPECT_FALSE(a->store().HasKey(keys::kReceiveInitialization));
    const Color opponent = a->scene().FindComponent<Gameplay>()->ColorPlayer2;
    EXPECT_NEAR(opponent.r, 47.0f / 255, 1e-5);
    EXPECT_NEAR(opponent.b, 208.0f / 255, 1e-5);
    // A healthy room: the pump runs in the race scene and the watchdog stays quiet.
    Seconds(2);
    EXPECT_FALSE(a->store().HasKey(keys::kLocalPlayerLeftTheMatch));
    EXPECT_EQ(a->mc().Wait, 0);
}

}  // namespace
}  // namespace gr::testing
