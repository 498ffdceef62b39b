#pragma once
// The track triggers `TestTrack1` and `TestTrack2`: they sit on a car's move-segment box and
// decide, from the track colliders that the box begins to touch, whether the car's last move
// left the track ("Out"), crossed the finish line ("FinishLine") or touched the guard line
// beside it ("FinishLineOut"). Each contact starts its own reaction routine; reactions set their
// flags before their first wait (an end of frame) and decide after it, so an exit and a finish
// of the same move never finish the race.

#include <string>

#include "core/gameplay.hpp"
#include "core/race_mode.hpp"
#include "core/touch_camera.hpp"
#include "keys/key_table.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"

namespace gr {

// What the turn engine reads of either car's trigger: its out and finish flags.
class TrackTriggerBase : public Component {
  public:
    virtual int& OutFlag() = 0;
    virtual int& FinishFlag() = 0;
};

// The shared behaviour; `Self` supplies its car's flags and names.
template <class Self>
class TrackTrigger : public Cloneable<Self, TrackTriggerBase> {
  public:
    int& OutFlag() override { return self().Out(); }
    int& FinishFlag() override { return self().Finish(); }

    Ref<GameObject> FinishLine;     // reference point of the finish line
    Ref<GameObject> FinishLineOut;  // reference point of the guard line
    Ref<GameObject> Scripts;        // the object carrying `Gameplay`
    Ref<TouchCamera> ScriptTouchCamera;

    // Routine: waits until the car's destination has moved to another grid point, then sets
    // the guard flag from whether the car stands strictly inside the finish box.
    Routine WaitForResult(float destination_x, float destination_y);

  protected:
    void OnTriggerEnter2D(Collider2D& other) override {
        this->StartRoutine(React(other.gameObject().tag()), "OnTriggerEnter2D");
    }
    void VisitShared(FieldVisitor& v) {
        v("FinishLine", static_cast<RefBase&>(FinishLine));
        v("FinishLineOut", static_cast<RefBase&>(FinishLineOut));
        v("Scripts", static_cast<RefBase&>(Scripts));
        v("ScriptTouchCamera", static_cast<RefBase&>(ScriptTouchCamera));
    }

  private:
    Self& self() { return static_cast<Self&>(*this); }
    Gameplay* Record() {
        GameObject* s = Scripts.Get();
        return s ? s->GetComponent<Gameplay>() : nullptr;
    }
    Routine React(std::string tag);
    void ShieldCost();
    void ExitReport();
    bool ShowsCrossedPanel();
    // Distances from the car's destination to the finish line and to the guard line.
    float DistanceTo(const Ref<GameObject>& line) {
        GameObject* d = self().Destination().Get();
        GameObject* l = line.Get();
        return d && l ? Distance2D(d->position(), l->position()) : 0.0f;
    }
};

class TestTrack1 : public TrackTrigger<TestTrack1> {
  public:
    std::string_view TypeName() const override { return "TestTrack1"; }
    void Fields(FieldVisitor& v) override {
        v("Player1Out", Player1Out);
        v("Player1Finish", Player1Finish);
        v("Player1TriggeredFinishLine", Player1TriggeredFinishLine);
        v("Player1TriggeredFinishLineOut", Player1TriggeredFinishLineOut);
        v("Destination1", static_cast<RefBase&>(Destination1));
        VisitShared(v);
    }
    int Player1Out = 0;
    int Player1Finish = 0;
    int Player1TriggeredFinishLine = 0;
    int Player1TriggeredFinishLineOut = 0;
    Ref<GameObject> Destination1;

    static constexpr int kPlayer = 1;
    int& Out() { return Player1Out; }
    int& Finish() { return Player1Finish; }
    int& TriggeredFinishLine() { return Player1TriggeredFinishLine; }
    int& TriggeredFinishLineOut() { return Player1TriggeredFinishLineOut; }
    Ref<GameObject>& Destination() { return Destination1; }
};

class TestTrack2 : public TrackTrigger<TestTrack2> {
  public:
    std::string_view TypeName() const override { return "TestTrack2"; }
    void Fields(FieldVisitor& v) override {
        v("Player2Out", Player2Out);
        v("Player2Finish", Player2Finish);
        v("Player2TriggeredFinishLine", Player2TriggeredFinishLine);
        v("Player2TriggeredFinishLineOut", Player2TriggeredFinishLineOut);
        v("Destination2", static_cast<RefBase&>(Destination2));
        VisitShared(v);
    }
    int Player2Out = 0;
    int Player2Finish = 0;
    int Player2TriggeredFinishLine = 0;
    int Player2TriggeredFinishLineOut = 0;
    Ref<GameObject> Destination2;

    static constexpr int kPlayer = 2;
    int& Out() { return Player2Out; }
    int& Finish() { return Player2Finish; }
    int& TriggeredFinishLine() { return Player2TriggeredFinishLine; }
    int& TriggeredFinishLineOut() { return Player2TriggeredFinishLineOut; }
    Ref<GameObject>& Destination() { return Destination2; }
};

// ---- behaviour ------------------------------------------------------------------------------

// The guard-line margin: a guard contact clears the guard flag only when the move ends more than
// this much nearer the guard line than the finish line.
inline constexpr float kGuardMargin = 0.00025f;

template <class Self>
void TrackTrigger<Self>::ShieldCost() {
    // An exit costs a shield unit only on the device whose player drives the car; the active
    // mode says which (none: no charge).
    Gameplay* g = Record();
    RaceMode* mode = g ? g->ActiveMode() : nullptr;
    if (!mode || !mode->ChargesShieldOnExit(Self::kPlayer)) return;
    ValueStore& store = this->store();
    const int n = SelectedVehicle(store, this->log());
    if (n == 0) return;  // refused: no such vehicle (logged)
    const std::string key = VehicleKey(n, keys::kShieldLevel);
    store.SetInt(key, store.GetInt(key) - 1);  // no lower bound: 0 becomes -1
}

template <class Self>
void TrackTrigger<Self>::ExitReport() {
    if (Gameplay* g = Record()) {
        g->UpdateButton();
    } else {
        this->log().Write(std::string(this->TypeName()) + ": no Gameplay on its Scripts object");
    }
    this->log().Write("Sortie de piste du joueur " + std::to_string(Self::kPlayer) + " !");
}

template <class Self>
bool TrackTrigger<Self>::ShowsCrossedPanel() {
    // The notice shows where that car's player sees it; the active mode says where (none: here).
    Gameplay* g = Record();
    RaceMode* mode = g ? g->ActiveMode() : nullptr;
    return !mode || mode->ShowsCrossedPanel(Self::kPlayer);
}

template <class Self>
Routine TrackTrigger<Self>::React(std::string tag) {
    Self& s = self();
    if (tag == "Out" && s.Out() != 1) {
        s.Out() = 1;
        co_await EndOfFrame{};
        s.TriggeredFinishLine() = 0;  // a finish of the same move comes to nothing
        if (s.TriggeredFinishLineOut() == 0) {
            ShieldCost();
            ExitReport();
        }
    } else if (tag == "FinishLine" && s.TriggeredFinishLine() != 1) {
        s.TriggeredFinishLine() = 1;
        co_await EndOfFrame{};
        if (s.TriggeredFinishLine() == 1 && s.TriggeredFinishLineOut() == 0 && s.Out() == 0) {
            s.Finish() = 1;
            this->log().Write("Arrivée du joueur " + std::to_string(Self::kPlayer) + " !");
            co_return;
        }
        if (s.TriggeredFinishLine() == 1 && s.TriggeredFinishLineOut() == 1) {
            const float d_finish = DistanceTo(FinishLine);
            const float d_guard = DistanceTo(FinishLineOut);
            Gameplay* g = Record();
            GameObject* dest =
                g ? (Self::kPlayer == 1 ? g->Destination1 : g->Destination2).Get() : nullptr;
            if (d_finish < d_guard) {
                s.Out() = 1;
                ShieldCost();
                co_await EndOfFrame{};
                ExitReport();
                s.TriggeredFinishLine() = 0;
            } else {
                s.TriggeredFinishLine() = 0;
                s.Out() = 1;
                ShieldCost();
                ExitReport();
                if (ShowsCrossedPanel() && g) {
                    if (GameObject* p = g->PanelFinishLineCrossed.Get()) p->SetActive(true);
                }
                if (TouchCamera* cam = ScriptTouchCamera.Get()) {
                    cam->ZoomIsActived = 0;
                    cam->DeplacementIsActived = 0;
                }
            }
            g = Record();
            dest = g ? (Self::kPlayer == 1 ? g->Destination1 : g->Destination2).Get() : nullptr;
            if (dest) {
                const Vec3 p = dest->position();
                this->StartRoutine(WaitForResult(p.x, p.y), "WaitForResult");
            }
        }
    } else if (tag == "FinishLineOut" && s.TriggeredFinishLineOut() != 1) {
        s.TriggeredFinishLineOut() = 1;
        co_await EndOfFrame{};
        if (DistanceTo(FinishLineOut) + kGuardMargin < DistanceTo(FinishLine) &&
            s.TriggeredFinishLine() == 0)
            s.TriggeredFinishLineOut() = 0;
    } else if (tag == "FinishLineOut") {
        if (DistanceTo(FinishLineOut) + kGuardMargin < DistanceTo(FinishLine) && s.Out() == 0)
            s.TriggeredFinishLineOut() = 0;
    }
}

template <class Self>
Routine TrackTrigger<Self>::WaitForResult(float destination_x, float destination_y) {
    Self& s = self();
    for (;;) {
        Gameplay* g = Record();
        GameObject* dest =
            g ? (Self::kPlayer == 1 ? g->Destination1 : g->Destination2).Get() : nullptr;
        if (!dest) co_return;
        const Vec3 p = dest->position();
        if (RoundHalfEven(p.x) == RoundHalfEven(destination_x) &&
            RoundHalfEven(p.y) == RoundHalfEven(destination_y)) {
            co_await EndOfFrame{};
            continue;
        }
        GameObject* sprite = (Self::kPlayer == 1 ? g->SpritePlayer1 : g->SpritePlayer2).Get();
        const Vec3 c = sprite ? sprite->position() : Vec3{};
        const bool inside = sprite && g->MinFinishLineX < c.x && c.x < g->MaxFinishLineX &&
                            g->MinFinishLineY < c.y && c.y < g->MaxFinishLineY;
        s.TriggeredFinishLineOut() = inside ? 1 : 0;
        this->log().Write(FloatText(p.x));
        this->log().Write(FloatText(p.y));
        co_return;
    }
}

}  // namespace gr
