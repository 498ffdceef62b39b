#pragma once
// Online duel tests on the real track scenes. One device is driven with its inbox keys written
// and its outbox keys read directly; two devices in one process are joined by a relay that
// carries each device's outbox keys into the other's inbox, as the room does, one frame a hop.

#include "../localduel/duel_fixture.hpp"
#include "modes/online/gameplay_online_dual.hpp"

namespace gr::testing {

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
