#pragma once
// Online duel tests on the real track scenes. One device is driven with its inbox keys written
// and its outbox keys read directly; two devices in one process are joined by a relay that
// carries each device's outbox keys into the other's inbox, as the room does, one frame a hop.
// In both the test plays the multiplayer controller's part, so the race scene's own message
// pump is switched off (the race through the real controller and game service is
// tests/onlineduel/hub_duel_test.cpp).

#include "../localduel/duel_fixture.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "online/match_timers.hpp"

namespace gr::testing {

// Switches off the message pump of the loaded race scene: the test reads the outbox and
// writes the inbox itself.
inline void StandInForTheController(Device& device) {
    GameObject* scripts = device.activeScene()->FindPath("TrackTemplate/Scripts");
    if (auto* pump = scripts ? scripts->GetComponent<OnlineMessagesSender>() : nullptr)
        pump->SetEnabled(false);
}

class OnlineTest : public DuelTest {
  protected:
    // This device's store as a room set-up leaves it: creator (player 1) or not.
    void FreshOnline(bool creator) {
        FreshDuel();
        ValueStore& s = device.store();
        s.SetString("Gamemode", "OnlineDual");
        s.SetInt("IsRoomCreator", creator ? 1 : 0);
        s.SetString("Pseudo", creator ? "Ana" : "Ben");
        s.SetString("OpponentPseudo", creator ? "Ben" : "Ana");
    }
    // Loads "Track{g}" with the test in the controller's place.
    void LoadTrack(int g) {
        DuelTest::LoadTrack(g);
        StandInForTheController(device);
    }
    // The creator's race on "Track1", started.
    void StartAsCreator() {
        FreshOnline(true);
        LoadTrack(1);
        Tap("ButtonFullScreen");
    }
    GameplayOnlineDual* Online() {
        GameObject* o = device.activeScene()->FindPath("TrackTemplate/Scripts");
        return o ? o->GetComponent<GameplayOnlineDual>() : nullptr;
    }
    ValueStore& S() { return device.store(); }
    // The integer of an outbox key, or -1 when it is absent.
    int Out(std::string_view key) { return S().HasKey(key) ? S().GetInt(key) : -1; }
};

}  // namespace gr::testing
