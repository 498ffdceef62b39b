// Two devices in one process play whole online duels on "Track1". A relay stands for the room:
// each frame it carries every outbox key of one device into the other's inbox, before or after
// the devices' frames (both orders are run). Each device drives only its own car.

#include <memory>

#include "two_sides.hpp"

namespace gr::testing {
namespace {

// The room's hops: outbox key of the sender, inbox key of the receiver.
void Carry(Side& from, Side& to, bool& lost_chat) {
    struct Hop {
        const char* out;
        const char* in;
    };
    for (Hop h : {Hop{"SendMyReadyToPlay", "OpponentReadyToPlay"}, Hop{"SendPlay", "ReceivePlay"},
                  Hop{"SendBackToPosition", "ReceiveBackToPosition"}}) {
        if (!from.S().HasKey(h.out)) continue;
        to.S().SetInt(h.in, from.S().GetInt(h.out));
        from.S().DeleteKey(h.out);
    }
    if (from.S().HasKey("SendChat")) {
        // The chat travels on the unreliable channel: a lost line is simply gone.
        if (!lost_chat) to.S().SetString("ReceiveChat", from.S().GetString("SendChat"));
        lost_chat = false;
        from.S().DeleteKey("SendChat");
    }
    if (from.S().HasKey("SendRestartMatchmaking")) {
        from.S().DeleteKey("SendRestartMatchmaking");
        to.S().SetInt("OpponentWantToReplay", 1);
        to.S().SetInt("AskForReplay", 1);
    }
    // Both asked: the room is set up again.
    if (from.S().HasKey("MustRestartMatchmaking") && from.S().HasKey("OpponentWantToReplay")) {
        from.S().DeleteKey("MustRestartMatchmaking");
        from.S().DeleteKey("OpponentWantToReplay");
        from.S().SetInt("OpponentAcceptedToReplay", 1);
    }
}

class TwoDevices : public ::testing::TestWithParam<bool> {
  protected:
    std::unique_ptr<Side> a, b;  // a created the room: it drives car 1
    bool lost_chat = false;

    static DeviceOptions Options(uint64_t seed) {
        DeviceOptions o;
        o.seed = seed;
        return o;
    }
    void SetUp() override {
        a = std::make_unique<Side>(Options(7));
        b = std::make_unique<Side>(Options(8));
        for (Side* s : {a.get(), b.get()}) {
            const bool creator = s == a.get();
            ValueStore& st = s->S();
            WriteFirstRunDefaults(st);
            st.SetInt("Vehicle1OilLevel", 10);
            st.SetInt("Vehicle1ShieldLevel", 10);
            st.SetString("Gamemode", "OnlineDual");
            st.SetInt("IsRoomCreator", creator ? 1 : 0);
            st.SetString("Pseudo", creator ? "Ana" : "Ben");
            st.SetString("OpponentPseudo", creator ? "Ben" : "Ana");
            ASSERT_FALSE(s->driver.Load("Track1"));
            StandInForTheController(s->device);
        }
    }
    // One frame of both devices, the relay before or after them.
    void Frame() {
        const bool relay_first = GetParam();
        if (relay_first) Relay();
        a->driver.Frames(1);
        b->driver.Frames(1);
        if (!relay_first) Relay();
    }
    void Relay() {
        Carry(*a, *b, lost_chat);
        Carry(*b, *a, lost_chat);
    }
    // Plays until both devices have ended the race; car `slow` first leaves the track `detours`
    // times where an exit is offered.
    void PlayWhole(int slow = 0, int detours = 0) {
        ASSERT_FALSE(a->driver.Tap("ButtonFullScreen"));
        for (int f = 0; f < 3; ++f) Frame();
        ASSERT_TRUE(b->Online().isGameStarted) << "the ready never started the other device";
        ASSERT_TRUE(PlayToTheEnd(*a, *b, 1, [this] { Frame(); }, slow, detours));
    }
    // Both devices simulated the same race.
    void ExpectSameRace() {
        EXPECT_EQ(a->G().NumberOfMoves1, b->G().NumberOfMoves1);
        EXPECT_EQ(a->G().NumberOfMoves2, b->G().NumberOfMoves2);
        EXPECT_EQ(a->G().Player1Finish, b->G().Player1Finish);
        EXPECT_EQ(a->G().Player2Finish, b->G().Player2Finish);
    }
    static bool Shown(const ObjectRef& o) { return o.Get() && o->activeInHierarchy(); }
    // The result line, set on the end screen that opens after the result panel.
    static bool Result(const ObjectRef& o) { return o.Get() && o->activeSelf(); }
};

TEST_P(TwoDevices, AWholeDuelEndsWithTheSameResultSeenFromEachSide) {
    PlayWhole();
    ExpectSameRace();
    const Gameplay& ga = a->G();
    const bool draw = ga.NumberOfMoves1 == ga.NumberOfMoves2;
    EXPECT_EQ(Shown(ga.PanelEgality), draw);
    EXPECT_EQ(Shown(b->G().PanelEgality), draw);
    if (!draw) {
        const bool a_wins = ga.NumberOfMoves1 < ga.NumberOfMoves2;
        EXPECT_EQ(Result(a->Online().PanelWin), a_wins);
        EXPECT_EQ(Result(b->Online().PanelLose), a_wins);
        EXPECT_EQ(Result(b->Online().PanelWin), !a_wins);
    }
    // Each device saved the rewards it showed, and its race achievement reporter took the
    // finish (setting the key back to 0).
    for (Side* s : {a.get(), b.get()}) {
        EXPECT_GT(s->G().XP, 0);
        EXPECT_EQ(s->Reporter().GPGAchievementsUpdated, 1);
        EXPECT_EQ(s->S().GetInt("FinishTheGamePlayed"), 0);
    }
    // Nothing was posted back: every outbox is empty once the relay has run.
    Frame();
    for (Side* s : {a.get(), b.get()})
        for (const char* k : {"SendPlay", "SendBackToPosition", "SendMyReadyToPlay"})
            EXPECT_FALSE(s->S().HasKey(k)) << k;
}

TEST_P(TwoDevices, ACarThatLeavesTheTrackGoesBackOnBothDevicesAndLoses) {
    PlayWhole(2, 1);
    ExpectSameRace();
    EXPECT_GT(a->G().NumberOfMoves2, a->G().NumberOfMoves1);
    EXPECT_TRUE(Result(a->Online().PanelWin));
    EXPECT_TRUE(Result(b->Online().PanelLose));
    // Only the winner's reporter took an online win ("PlayerWonTheGame", set back to 0).
    EXPECT_EQ(a->Reporter().GPGLeaderboardsUpdated, 1);
    EXPECT_EQ(b->Reporter().GPGLeaderboardsUpdated, 0);
    EXPECT_EQ(a->S().GetInt("PlayerWonTheGame"), 0);
    // The winner earns more: three levels against one.
    EXPECT_GT(a->G().XP, b->G().XP);
}

TEST_P(TwoDevices, TheRematchNeedsBothAndAChatLineMayBeLost) {
    PlayWhole();
    // A chat line each way; the second of b is lost on the way.
    a->S().SetString("SendChat", "gg");
    Frame();
    Frame();
    EXPECT_EQ(b->Online().NumberOfMessages, 1);
    EXPECT_TRUE(Shown(b->Online().MessagesCounter));
    lost_chat = true;
    b->S().SetString("SendChat", "lost");
    Frame();
    Frame();
    EXPECT_EQ(a->Online().NumberOfMessages, 0);

    // a asks; b is asked, and asks too: both get the new room.
    a->G().RESTART_THE_GAME();
    Frame();
    Frame();
    EXPECT_TRUE(Shown(b->Online().PanelAskForReplay));
    b->G().RESTART_THE_GAME();
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_EQ(a->S().GetInt("OpponentAcceptedToReplay"), 1);
    EXPECT_EQ(b->S().GetInt("OpponentAcceptedToReplay"), 1);
    a->driver.Seconds(12.5);
    b->driver.Seconds(12.5);
    for (Side* s : {a.get(), b.get()}) {
        EXPECT_FALSE(s->S().HasKey("MustLeaveRoom"));
        EXPECT_FALSE(s->S().HasKey("OpponentAcceptedToReplay"));
    }
}

INSTANTIATE_TEST_SUITE_P(RelayOrder, TwoDevices, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RelayFirst" : "RelayLast"; });

}  // namespace
}  // namespace gr::testing
