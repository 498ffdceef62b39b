// Two devices of one process play whole online duels through the real game service hub and
// their multiplayer controllers: both search from the main menu's lobby, are matched, agree on
// a track and load it, then race, chat, ask for rematches, go to the next game, quit or drop.
// Every case runs in both orders of the frame: the hub's callbacks delivered before the scene
// scripts, and after them.

#include <string>

#include "online/gpg_manager.hpp"
#include "online/gpgs_ids.hpp"
#include "online/multiplayer_controller.hpp"
#include "online/online_services.hpp"
#include "platform/services/game_hub.hpp"
#include "platform/ui/ui.hpp"
#include "two_sides.hpp"

namespace gr::testing {
namespace {

struct Account {
    const char* id;
    const char* name;
    float r, g, b;
    int vehicle;
};
constexpr Account kAlice{"alice", "Alice", 200, 100, 50, 2};
constexpr Account kBob{"bob", "Bob", 10, 20, 30, 4};

class HubDuel : public ::testing::Test {
  protected:
    explicit HubDuel(bool callbacks_after) : callbacks_after_(callbacks_after) {}

    GameServiceHub hub;
    std::unique_ptr<Side> a, b;  // Alice's device and Bob's
    Side* creator = nullptr;     // drives car 1
    Side* other = nullptr;
    int track = 0;

    void SetUp() override {
        RegisterGameAchievements(hub);
        a = Join(kAlice, 7);
        b = Join(kBob, 11);
        Match();
    }

    std::unique_ptr<Side> Join(const Account& who, uint64_t seed) {
        DeviceOptions o;
        o.seed = seed;
        o.callbacks_after_updates = callbacks_after_;
        auto s = std::make_unique<Side>(o);
        ValueStore& st = s->S();
        WriteFirstRunDefaults(st);
        st.SetInt("Vehicle1OilLevel", 10);
        st.SetInt("Vehicle1ShieldLevel", 10);
        st.SetFloat("ColorPlayer1R", who.r);
        st.SetFloat("ColorPlayer1G", who.g);
        st.SetFloat("ColorPlayer1B", who.b);
        st.SetInt("VehicleNumber", who.vehicle);
        InstallGameService(s->device, hub.Connect(s->device, {who.id, who.name, true}));
        EXPECT_FALSE(s->driver.Load("MainMenu"));
        return s;
    }

    void Frame() {
        a->device.Step();
        b->device.Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    const Account& Of(Side* s) const { return s == a.get() ? kAlice : kBob; }
    static int LogCount(Side* s, const std::string& line) { return s->device.log().Count(line); }
    // Lines of the device's log that hold `text`.
    static int Containing(Side* s, const std::string& text) {
        int n = 0;
        for (const std::string& l : s->device.log().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    static bool InRace(Side& s) {
        Scene* scene = s.device.activeScene();
        GameObject* o = scene ? scene->FindPath("TrackTemplate/Scripts") : nullptr;
        auto* online = o ? o->GetComponent<GameplayOnlineDual>() : nullptr;
        return online && online->IsActiveMode() && s.G().FinishTheGamePlayed == 0 &&
               !online->isGameStarted && !s.S().HasKey("ReceiveInitialization");
    }
    // Runs frames until both devices wait on the start overlay of one fresh race scene.
    ::testing::AssertionResult BothOnOneTrack(int max_frames = 900) {
        for (int f = 0; f < max_frames && !(InRace(*a) && InRace(*b)); ++f) Frame();
        if (!InRace(*a) || !InRace(*b)) return ::testing::AssertionFailure() << "not both in a race";
        const std::string scene = a->device.activeSceneName();
        if (b->device.activeSceneName() != scene)
            return ::testing::AssertionFailure()
                   << scene << " against " << b->device.activeSceneName();
        track = std::stoi(scene.substr(5));
        creator = a->S().GetInt("IsRoomCreator") == 1 ? a.get() : b.get();
        other = creator == a.get() ? b.get() : a.get();
        if (other->S().GetInt("IsRoomCreator") != 0)
            return ::testing::AssertionFailure() << "both devices created the room";
        return ::testing::AssertionSuccess();
    }
    // Both players press "Play online" in the lobby and are matched onto one track.
    void Match() {
        for (Side* s : {a.get(), b.get()})
            s->device.activeScene()->FindComponent<GPGManager>()->StartMatchMaking();
        ASSERT_TRUE(BothOnOneTrack());
    }
    // The creator taps the start overlay; its ready starts the other device.
    void Start() {
        ASSERT_FALSE(creator->driver.Tap("ButtonFullScreen"));
        Frames(4);
        ASSERT_TRUE(other->Online().isGameStarted) << "the ready never started the other device";
    }
    ::testing::AssertionResult Play(int slow = 0, int detours = 0) {
        return PlayToTheEnd(*a, *b, track, [this] { Frame(); }, slow, detours);
    }
    static bool Shown(const ObjectRef& o) { return o.Get() && o->activeInHierarchy(); }
    // The result panels stay set under the end screen that follows them.
    static bool Set(const ObjectRef& o) { return o.Get() && o->activeSelf(); }

  private:
    bool callbacks_after_;
};

// ---- the match ------------------------------------------------------------------------------

class HubDuelInOrder : public HubDuel, public ::testing::WithParamInterface<bool> {
  protected:
    HubDuelInOrder() : HubDuel(GetParam()) {}
};

std::string OrderName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "CallbacksAfterScripts" : "CallbacksBeforeScripts";
}

TEST_P(HubDuelInOrder, TheMatchedDevicesWearEachOthersLookAndStartOnOneReady) {
    EXPECT_EQ(creator->Car(), 1);
    EXPECT_EQ(other->Car(), 2);
    for (Side* s : {creator, other}) {
        Side* them = s == creator ? other : creator;
        const Color c = s->Car() == 1 ? s->G().ColorPlayer2 : s->G().ColorPlayer1;
        EXPECT_NEAR(c.r, Of(them).r / 255, 1e-5);
        EXPECT_NEAR(c.b, Of(them).b / 255, 1e-5);
        EXPECT_EQ(s->S().GetString("OpponentPseudo"), Of(them).name);
    }
    Start();
    // One ready went each way at most: the creator's; the other device started on it.
    EXPECT_EQ(LogCount(creator, "Sending my ReadyToPlay message  01 52 to all players in the room"), 1);
    EXPECT_EQ(LogCount(other, "Sending my ReadyToPlay message  01 52 to all players in the room"), 0);
    EXPECT_EQ(creator->G().Turn, 1);
    EXPECT_EQ(other->G().Turn, 1);
}

TEST_P(HubDuelInOrder, AnIdleTurnIsPlayedAndPostedAndASilentOpponentIsTakenForGone) {
    Start();
    // The creator lets its turn run out: its timer plays the move and posts it.
    for (int f = 0; f < 60 * 35 && other->G().NumberOfMoves1 == 0; ++f) Frame();
    EXPECT_EQ(creator->G().NumberOfAFK1, 1);
    EXPECT_EQ(other->G().NumberOfMoves1, 1);
    EXPECT_EQ(creator->G().NumberOfMoves1, 1);
    EXPECT_EQ(Containing(creator, "Sending my Play message  01 50"), 1);
    EXPECT_EQ(Containing(other, "Sending my Play message"), 0);

    // The other device goes silent on its turn: only the creator's frames run.
    for (int f = 0; f < 60 * 45 && creator->Online().ParticipantLeft == 0; ++f)
        creator->device.Step();
    EXPECT_EQ(creator->Online().ParticipantLeft, 1);
    EXPECT_EQ(LogCount(creator, "L'adversaire s'est déconnecté"), 1);
    creator->device.Step();
    EXPECT_GE(LogCount(creator, "Leaving room"), 1);
    // The silent device learns that the creator left once it runs again.
    Frames(10);
    EXPECT_EQ(other->Online().ParticipantLeft, 1);
    EXPECT_TRUE(other->S().HasKey("OpponentLeftTheMatch"));
}

// The other player goes: by quitting to the menu, or by dropping out of the room.
TEST_P(HubDuelInOrder, TheOpponentLeavingMidRaceEndsTheMatchOnEachSide) {
    for (bool quit : {false, true}) {
        if (quit) {
            // A second match for the second way out.
            for (Side* s : {a.get(), b.get()}) s->G().NEXT_TRACK();
            ASSERT_TRUE(BothOnOneTrack());
        }
        Start();
        Frames(60);
        if (quit) {
            other->G().QUIT_THE_GAME();
        } else {
            hub.DisconnectPlayer(Of(other).id);
        }
        Frames(20);
        EXPECT_EQ(creator->Online().ParticipantLeft, 1) << quit;
        EXPECT_TRUE(creator->S().HasKey("OpponentLeftTheMatch")) << quit;
        EXPECT_FALSE(creator->Online().ButtonRestartOnline->GetComponent<Button>()->interactable);
        EXPECT_TRUE(Shown(creator->G().PanelEndOfRace)) << quit;
        if (quit) {
            EXPECT_EQ(other->device.activeSceneName(), "MainMenu");
            EXPECT_EQ(LogCount(other, "Room left"), 1);
        } else {
            // The dropped device sees the others go, and its watchdog the dead room.
            EXPECT_EQ(other->Online().ParticipantLeft, 1);
            EXPECT_TRUE(other->S().HasKey("LocalPlayerLeftTheMatch"));
        }
    }
}

TEST_P(HubDuelInOrder, ChatLinesGoBothWaysWithBubblesAndTheBadgeAndMayBeLost) {
    Start();
    auto say = [this](Side* s, const std::string& line) {
        if (!Shown(s->Online().PanelChat)) {
            ASSERT_FALSE(s->driver.Tap("TrackTemplate/ChatCanvas/ButtonChat"));
        }
        GameObject* log = s->Online().TemplatePlayerMessage->parent();
        log->FindChild("ChatInput")->GetComponent<InputField>()->text = line;
        ASSERT_FALSE(s->driver.Tap(log->FindChild("ButtonSend")->Path()));
    };
    // The text of the newest opponent bubble.
    auto newest = [](Side* s) {
        GameObject* log = s->Online().TemplateOpponentMessage->parent();
        GameObject* last = nullptr;
        for (size_t k = 0; k < log->childCount(); ++k)
            if (log->GetChild(k)->name() == "OpponentMessage" &&
                log->GetChild(k) != s->Online().TemplateOpponentMessage.Get())
                last = log->GetChild(k);
        return last ? last->GetChild(1)->GetComponentInChildren<Text>(true)->text : std::string();
    };
    say(creator, "good luck");
    Frames(4);
    EXPECT_EQ(other->Online().NumberOfMessages, 1);
    EXPECT_TRUE(Shown(other->Online().MessagesCounter));
    EXPECT_EQ(newest(other), "good luck");
    say(other, "you too");  // opening the panel reads the line
    EXPECT_FALSE(Shown(other->Online().MessagesCounter));
    Frames(4);
    EXPECT_EQ(newest(creator), "you too");
    EXPECT_EQ(creator->Online().NumberOfMessages, 0);  // its panel is open

    // Chat travels unreliably: a lost line is simply gone.
    hub.SetUnreliableLoss(true);
    say(creator, "lost");
    Frames(4);
    EXPECT_EQ(newest(other), "good luck");
    EXPECT_EQ(other->Online().NumberOfMessages, 0);
    hub.SetUnreliableLoss(false);
    say(creator, "back");
    Frames(4);
    EXPECT_EQ(newest(other), "back");
}

// Both go to the next game: each leaves the room and searches again, and they meet anew.
TEST_P(HubDuelInOrder, TheNextGameIsANewMatch) {
    Start();
    ASSERT_TRUE(Play());
    for (Side* s : {a.get(), b.get()}) s->G().NEXT_TRACK();
    ASSERT_TRUE(BothOnOneTrack());
    EXPECT_EQ(hub.RoomCount(), 1);
    for (Side* s : {a.get(), b.get()}) {
        EXPECT_EQ(LogCount(s, "Room left"), 1);
        EXPECT_EQ(LogCount(s, "Starting a multiplayer game..."), 2);
    }
    Start();
}

INSTANTIATE_TEST_SUITE_P(FrameOrder, HubDuelInOrder, ::testing::Bool(), OrderName);

// ---- results --------------------------------------------------------------------------------

struct ResultCase {
    const char* name;
    int slow;          // the car that leaves the track (0: none)
    int detours;
    int creator_gets;  // 1 win, 0 draw, -1 loss, from the creator's side
};

class HubResult : public HubDuel,
                  public ::testing::WithParamInterface<std::tuple<ResultCase, bool>> {
  protected:
    HubResult() : HubDuel(std::get<1>(GetParam())) {}
};

TEST_P(HubResult, IsSeenFromEachSideWithItsRewards) {
    const ResultCase c = std::get<0>(GetParam());
    int xp_before[2], coins_before[2];
    for (int i = 0; i < 2; ++i) {
        xp_before[i] = (i ? b : a)->S().GetInt("XP");
        coins_before[i] = (i ? b : a)->S().GetInt("Coins");
    }
    Start();
    ASSERT_TRUE(Play(c.slow, c.detours));
    // A device whose result is settled still applies the opponent's last moves.
    Seconds(4);
    // Both devices simulated the same race.
    EXPECT_EQ(a->G().NumberOfMoves1, b->G().NumberOfMoves1);
    EXPECT_EQ(a->G().NumberOfMoves2, b->G().NumberOfMoves2);
    EXPECT_EQ(a->G().Player1Finish, b->G().Player1Finish);
    EXPECT_EQ(a->G().Player2Finish, b->G().Player2Finish);
    for (Side* s : {creator, other}) {
        const int result = s == creator ? c.creator_gets : -c.creator_gets;
        const std::string who = Of(s).name;
        EXPECT_EQ(Set(s->Online().PanelWin), result == 1) << who;
        EXPECT_EQ(Set(s->Online().PanelLose), result == -1) << who;
        EXPECT_EQ(Set(s->G().PanelEgality), result == 0) << who;
        // Every own move and back step went out once; none of the opponent's went back.
        EXPECT_EQ(Containing(s, "Sending my Play message"), s->moves_played) << who;
        EXPECT_EQ(Containing(s, "Sending my BackToPosition message"),
                  s->backs_played)
            << who;
        // A finished car earns its level, once more per level of the result, and 5 to 9.
        const int level = s->G().Level;
        const int xp = s->G().XP;
        EXPECT_GE(xp, level + (result + 2) * level + 5) << who;
        EXPECT_LE(xp, level + (result + 2) * level + 9) << who;
        const int i = s == a.get() ? 0 : 1;
        EXPECT_EQ(s->S().GetInt("XP"), xp_before[i] + xp) << who;
        EXPECT_GT(s->G().Coins, 0) << who;
        EXPECT_EQ(s->S().GetInt("Coins"), coins_before[i] + s->G().Coins) << who;
        // The winner's reporter took the online win to the service.
        EXPECT_EQ(s->Reporter().GPGLeaderboardsUpdated, result == 1 ? 1 : 0) << who;
        EXPECT_EQ(hub.Steps(Of(s).id, std::string(GPGSIds::achievement_online_player)),
                  result == 1 ? 1 : 0)
            << who;
    }
    const auto board = hub.Leaderboard(std::string(GPGSIds::leaderboard_online_victories));
    if (c.creator_gets == 0) {
        EXPECT_TRUE(board.empty());
    } else {
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(board[0].first, Of(c.creator_gets == 1 ? creator : other).name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HubResult,
    ::testing::Combine(::testing::Values(ResultCase{"CreatorWins", 2, 1, 1},
                                         ResultCase{"CreatorLoses", 1, 1, -1},
                                         ResultCase{"Draw", 0, 0, 0}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_CallbacksAfterScripts" : "_CallbacksBeforeScripts");
    });

// ---- rematch --------------------------------------------------------------------------------

struct RematchCase {
    const char* name;
    bool creator_asks, other_asks;  // who asks first (both: in the same frame)
    bool accepted;                  // the asked one taps Yes on the question
};

class HubRematch : public HubDuel,
                   public ::testing::WithParamInterface<std::tuple<RematchCase, bool>> {
  protected:
    HubRematch() : HubDuel(std::get<1>(GetParam())) {}
};

TEST_P(HubRematch, NeedsBothPlayers) {
    const RematchCase c = std::get<0>(GetParam());
    Start();
    ASSERT_TRUE(Play());
    Frames(10);
    const std::string first_track = creator->device.activeSceneName();
    if (c.creator_asks) creator->G().RESTART_THE_GAME();
    if (c.other_asks) other->G().RESTART_THE_GAME();
    Side* asked = c.creator_asks && c.other_asks ? nullptr : c.creator_asks ? other : creator;
    Side* asker = asked == creator ? other : creator;
    if (asked) {
        Frames(4);
        ASSERT_TRUE(Shown(asked->Online().PanelAskForReplay));
        if (c.accepted) {
            ASSERT_FALSE(asked->driver.Tap("ButtonYes"));
        }
    }
    if (c.accepted) {
        // A new room set-up on both, the creator's new track, and a fresh race on it.
        ASSERT_TRUE(BothOnOneTrack(300));
        EXPECT_EQ(hub.RoomCount(), 1);
        Start();
        return;
    }
    // Not answered in 12 s: the asker looks for another player, the asked one is left alone.
    Seconds(13);
    EXPECT_EQ(asker->device.activeSceneName(), first_track);
    EXPECT_EQ(LogCount(asker, "Starting a multiplayer game..."), 2);
    EXPECT_TRUE(MultiplayerController::Instance(asker->device).MatchmakingStarted);
    EXPECT_EQ(asked->Online().ParticipantLeft, 1);
    EXPECT_TRUE(asked->S().HasKey("OpponentLeftTheMatch"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HubRematch,
    ::testing::Combine(::testing::Values(RematchCase{"AskedByTheCreator", true, false, true},
                                         RematchCase{"AskedByTheOther", false, true, true},
                                         RematchCase{"AskedByBothAtOnce", true, true, true},
                                         RematchCase{"Refused", false, true, false}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_CallbacksAfterScripts" : "_CallbacksBeforeScripts");
    });

}  // namespace
}  // namespace gr::testing
