// The menu's sign-in state, the service screens and the lobby's start and back controls.

#include "online_fixture.hpp"

namespace gr::testing {
namespace {

TEST_F(OnlineTest, SignInStateFollowsTheServiceAcrossVisits) {
    a = std::make_unique<Player>(hub, "alice", "Alice", 7, std::set<int>{1}, SettingsPath(), false);
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    EXPECT_TRUE(a->device.log().Contains("User authenticated to Google Play Games:False"));
    EXPECT_FALSE(a->Shown("LobbyDialog"));
    Frames(2);
    // A first start without a remembered account: the silent sign-in fails.
    EXPECT_EQ(a->Text("AuthStatus"), "Sign-in failed");
    EXPECT_TRUE(a->Shown("ButtonLogin"));
    EXPECT_FALSE(a->Shown("ButtonLogout"));
    a->Tap("ButtonLogin");
    Frames(2);
    EXPECT_EQ(a->Text("AuthStatus"), "Signed in as: Alice");
    EXPECT_TRUE(a->device.log().Contains("(Mopplewick) Signed in!"));
    EXPECT_FALSE(a->Shown("ButtonLogin"));
    EXPECT_TRUE(a->Shown("ButtonLogout"));
    // Back from a race while signed in: the state at once, no sign-in.
    ASSERT_FALSE(a->driver.Load("Track1"));
    a->device.log().Clear();
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    EXPECT_EQ(a->Text("AuthStatus"), "Signed in as: Alice");
    EXPECT_TRUE(a->device.log().Contains("User authenticated to Google Play Games:True"));
    // Signing out empties the status.
    a->Tap("ButtonLogout");
    Frames(1);
    EXPECT_EQ(a->Text("AuthStatus"), "");
    EXPECT_TRUE(a->Shown("ButtonLogin"));
}

TEST_F(OnlineTest, TheServiceScreensOpenOnlyWhileSignedIn) {
    a = std::make_unique<Player>(hub, "alice", "Alice", 7, std::set<int>{1}, SettingsPath(), false);
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    a->Tap("ButtonAchievements");
    a->Tap("ButtonLeaderboards");
    EXPECT_TRUE(a->device.log().Contains("Cannot show Achievements, not logged in"));
    EXPECT_TRUE(a->device.log().Contains("Cannot show Leaderboard, not logged in"));
    EXPECT_FALSE(a->scene().Find("ServiceScreen"));
    a->Tap("ButtonLogin");
    Frames(2);
    a->Tap("ButtonAchievements");
    ASSERT_TRUE(a->scene().Find("ServiceScreen"));
    EXPECT_EQ(a->Text("ServiceScreen/Title"), "Achievements");
    EXPECT_EQ(a->Text("ServiceScreen/Row1"), "achievement_100   locked");
    // The page covers the menu until it is closed.
    EXPECT_TRUE(a->driver.Tap("ButtonPlayOnline").has_value());
    a->Tap("ButtonClose");
    Frames(1);
    EXPECT_FALSE(a->scene().Find("ServiceScreen"));
    a->Tap("ButtonLeaderboards");
    EXPECT_EQ(a->Text("ServiceScreen/Title"), "Leaderboards");
    EXPECT_EQ(a->Text("ServiceScreen/Row1"), "No scores yet");
}

TEST_F(OnlineTest, TheBackControlHidesTheLobbyAndLeaves) {
    BothInMenu();
    GPGManager* lobby = a->lobby();
    ASSERT_TRUE(lobby);
    // Status text written while the line is hidden shows when the search shows it.
    lobby->SetLobbyStatusMessage("hello");
    EXPECT_EQ(a->Text("LobbyMessage"), "hello");
    EXPECT_FALSE(a->Shown("LobbyDialog/LobbyMessage"));
    lobby->StopMatchMaking();  // with no search under way
    EXPECT_TRUE(a->device.log().Contains("Leaving room"));
    EXPECT_EQ(a->Text("LobbyMessage"), "");
    EXPECT_FALSE(a->Shown("LobbyDialog"));
    // The lobby registers itself at each start of a search, also after a race.
    a->Tap("ButtonPlayOnline");
    EXPECT_EQ(a->mc().GPGManagerScript.Get(), lobby);
    ASSERT_FALSE(a->driver.Load("Track1"));
    EXPECT_FALSE(a->mc().GPGManagerScript);
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    a->Tap("ButtonPlayOnline");
    EXPECT_EQ(a->mc().GPGManagerScript.Get(), a->lobby());
    Frames(2);
    EXPECT_EQ(a->Text("LobbyMessage"), "Searching for another player");
}

TEST_F(OnlineTest, AFrenchPlayerReadsTheStatusLinesInFrench) {
    MakeA();
    a->store().SetString(keys::kOptionLanguage, "French");
    ASSERT_FALSE(a->driver.Load("MainMenu"));
    Frames(2);
    EXPECT_EQ(a->Text("AuthStatus"), "Connecté en tant que : Alice");
    a->Tap("ButtonPlayOnline");
    Frames(2);
    EXPECT_EQ(a->Text("LobbyMessage"), "Recherche d'un autre joueur");
    EXPECT_TRUE(a->device.log().Contains("Searching for another player"));  // logged as written
    a->mc().OnRoomSetupProgress(40);
    EXPECT_EQ(a->Text("LobbyMessage"), "Préparation de la partie : 40 %");
}

}  // namespace
}  // namespace gr::testing
