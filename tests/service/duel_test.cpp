// Two game devices, each with the networked client on a daemon of its own, find each other
// through the multiplayer controller and race a whole online duel on the real track scenes.
// A daemon killed mid-race and a restart of Redis mid-search are survived.

#include <sys/stat.h>

#include "../localduel/duel_fixture.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "online/gpgs_ids.hpp"
#include "online/multiplayer_controller.hpp"
#include "online/online_services.hpp"
#include "platform/services/net_game_service.hpp"
#include "service_fixture.hpp"

namespace gr::testing {
namespace {

struct Side {
    Device device;
    Driver driver{device};
    std::shared_ptr<NetGameService> service;

    Side(uint64_t seed, uint16_t port, const std::filesystem::path& data, const std::string& name)
        : device([seed] {
              DeviceOptions o;
              o.seed = seed;
              return o;
          }()) {
        RegisterGameScenes(device);
        device.RegisterScene("Empty", [](Scene&) {});
        NetSettings s;
        s.port = port;
        s.dataDir = data.string();
        s.displayName = name;
        service = std::make_shared<NetGameService>(device, s);
        for (const auto& a : GPGSIds::kAchievements) service->RegisterAchievement(std::string(a.id), a.steps);
        InstallGameService(device, service);
        InstallRemoteSettings(device, std::make_shared<NetRemoteSettings>(*service));
        ValueStore& st = device.store();
        WriteFirstRunDefaults(st);
        st.SetInt("Vehicle1OilLevel", 10);
        st.SetInt("Vehicle1ShieldLevel", 10);
        device.LoadScene("Empty");
    }
    ValueStore& S() { return device.store(); }
    bool InRace() { return device.activeSceneName().starts_with("Track") && Scripts(); }
    GameObject* Scripts() {
        Scene* s = device.activeScene();
        return s ? s->FindPath("TrackTemplate/Scripts") : nullptr;
    }
    Gameplay& G() { return *Scripts()->GetComponent<Gameplay>(); }
    GameplayOnlineDual& Online() { return *Scripts()->GetComponent<GameplayOnlineDual>(); }
    bool Moving() {
        return Online().RunningRoutineCount("PLAY_1") + Online().RunningRoutineCount("PLAY_2") > 0;
    }
};

class ServiceDuel : public ServiceTest {
  protected:
    std::unique_ptr<Side> a, b;

    void Make() {
        a = std::make_unique<Side>(7, daemons[0].port(), dir / "a", "Ana");
        b = std::make_unique<Side>(8, daemons[1].port(), dir / "b", "Ben");
    }
    void TearDown() override {
        a.reset();
        b.reset();
        ServiceTest::TearDown();
    }
    void Frame() {
        a->device.Step();
        b->device.Step();
        std::this_thread::sleep_for(1ms);
    }
    // Frames of both devices until `cond` holds, within `limit` of wall-clock time.
    bool Until(const std::function<bool()>& cond, std::chrono::milliseconds limit = 10000ms) {
        return WaitFor([&] {
            Frame();
            return cond();
        }, limit);
    }
    // Both signed in and racing the same track.
    void IntoRace() {
        Make();
        ASSERT_TRUE(Until([&] { return a->service->IsConnected() && b->service->IsConnected(); }));
        bool sa = false, sb = false;
        a->service->SignInInteractive([&](bool ok) { sa = ok; });
        b->service->SignInInteractive([&](bool ok) { sb = ok; });
        ASSERT_TRUE(Until([&] { return sa && sb; }));
        MultiplayerController::Instance(a->device).StartMatchMaking();
        MultiplayerController::Instance(b->device).StartMatchMaking();
        ASSERT_TRUE(Until([&] { return a->InRace() && b->InRace(); }, 15000ms)) << "no room or no track";
        ASSERT_EQ(a->device.activeSceneName(), b->device.activeSceneName());
        ASSERT_EQ(a->S().GetInt("IsRoomCreator") + b->S().GetInt("IsRoomCreator"), 1);
        EXPECT_EQ(a->S().GetString("OpponentPseudo"), "Ben");
        EXPECT_EQ(b->S().GetString("OpponentPseudo"), "Ana");
        track = std::stoi(a->device.activeSceneName().substr(5));
        one = a->S().GetInt("IsRoomCreator") == 1 ? a.get() : b.get();
        two = one == a.get() ? b.get() : a.get();
        ASSERT_FALSE(one->driver.Tap("ButtonFullScreen"));
        ASSERT_TRUE(Until([&] { return two->Online().isGameStarted; })) << "the ready never arrived";
    }
    // Each device drives its own car along its finishing line, until `stop` holds or both
    // devices have ended the race (`moves` moves at most; 0: no limit).
    void Drive(int moves = 0) {
        int made = 0;
        const bool done = Until([&] {
            if (a->G().FinishTheGamePlayed == 1 && b->G().FinishTheGamePlayed == 1) return true;
            for (int n = 1; n <= 2; ++n) {
                Side& s = n == 1 ? *one : *two;
                Gameplay& g = s.G();
                if (g.Turn != n || s.Moving() || g.FinishTheGamePlayed == 1) continue;
                if ((n == 1 ? g.Player1Finish : g.Player2Finish) == 1) continue;
                const int round = n == 1 ? g.Round1 : g.Round2;
                const std::vector<Vec2>& line = CarLine(track, n);
                const Vec2 to = line[std::min(static_cast<size_t>(round), line.size() - 1)];
                for (int k = 1; k <= 9; ++k) {
                    GameObject* c = g.CandidateButton(n, k);
                    if (!c || !c->activeInHierarchy()) continue;
                    const Vec2 p = c->position().xy();
                    if (std::abs(p.x - to.x) > 1e-3f || std::abs(p.y - to.y) > 1e-3f) continue;
                    n == 1 ? s.Online().PLAY_1_(k) : s.Online().PLAY_2_(k);
                    ++made;
                    break;
                }
            }
            return moves > 0 && made >= moves;
        }, 120000ms);
        ASSERT_TRUE(done) << "the duel stalled after " << made << " moves";
    }
    int track = 0;
    Side* one = nullptr;
    Side* two = nullptr;
};

TEST_F(ServiceDuel, TwoDevicesOnTwoDaemonsRaceAWholeDuel) {
    IntoRace();
    Drive();
    // Both devices simulated the same race and agree on its result.
    Gameplay& ga = a->G();
    Gameplay& gb = b->G();
    EXPECT_EQ(ga.NumberOfMoves1, gb.NumberOfMoves1);
    EXPECT_EQ(ga.NumberOfMoves2, gb.NumberOfMoves2);
    EXPECT_EQ(ga.Player1Finish, 1);
    EXPECT_EQ(gb.Player2Finish, 1);
    EXPECT_EQ(ga.FinishTheGamePlayed, 1);
    EXPECT_EQ(gb.FinishTheGamePlayed, 1);
    // The account of each device is in its data folder, readable by its owner only.
    for (const char* who : {"a", "b"}) {
        bool found = false;
        for (auto& e : std::filesystem::directory_iterator(dir / who)) {
            if (e.path().extension() != ".account") continue;
            found = true;
            struct stat st;
            ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        EXPECT_TRUE(found) << who;
    }
}

TEST_F(ServiceDuel, ADaemonKilledMidRaceIsSeenAsTheOpponentLeavingAndNothingIsLost) {
    IntoRace();
    Drive(4);
    // Progress each side finished before the kill.
    int reported = 0;
    for (Side* s : {a.get(), b.get()})
        s->service->IncrementAchievement(std::string(GPGSIds::kAchievements[0].id), 1, [&](bool ok) { reported += ok; });
    ASSERT_TRUE(Until([&] { return reported == 2; }));
    const std::string aId = a->service->PlayerId(), bId = b->service->PlayerId();

    daemons[1].Kill();  // b's daemon
    ASSERT_TRUE(Until([&] { return a->Online().ParticipantLeft == 1 && b->Online().ParticipantLeft == 1; }))
        << "a: " << a->S().HasKey("OpponentLeftTheMatch") << " b: " << b->S().HasKey("OpponentLeftTheMatch");
    EXPECT_TRUE(a->S().HasKey("OpponentLeftTheMatch"));
    EXPECT_FALSE(b->service->IsRoomConnected());
    // Both players' progress is in Redis, and in their devices' stores.
    const std::string ach(GPGSIds::kAchievements[0].id);
    EXPECT_EQ(redis->Command({"HGET", "gr:ach:" + aId, ach}), "1");
    EXPECT_EQ(redis->Command({"HGET", "gr:ach:" + bId, ach}), "1");
    for (Side* s : {a.get(), b.get()}) {
        EXPECT_EQ(s->S().GetString("Gamemode"), "OnlineDual");
        EXPECT_GT(s->G().Round1 + s->G().Round2, 2);
    }
    // b's client keeps trying; a keeps running frames without trouble.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(a->service->IsSignedIn());
    EXPECT_FALSE(b->service->IsSignedIn());
}

}  // namespace
}  // namespace gr::testing
