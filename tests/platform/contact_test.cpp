// Trigger contacts: beginnings on enable, on re-lay, after disable and enable, and the order of
// the reports of one placement.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace gr::testing {
namespace {

ColliderShape Segment(Vec2 a, Vec2 b) { return {ColliderShape::Kind::Segment, {a, b}}; }
ColliderShape Square(Vec2 c, float half) {
    return {ColliderShape::Kind::Polygon,
            {{c.x - half, c.y - half},
             {c.x + half, c.y - half},
             {c.x + half, c.y + half},
             {c.x - half, c.y + half}}};
}
ColliderShape Box(Vec2 c, Vec2 size, float deg) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.box = {c, size, deg};
    return s;
}

// Three colliders along x: a segment at x = 0, a polygon around x = 3, a box around x = 6, and a
// trigger box on a probe.
class Contacts : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.Load([&](Scene& s) {
            s.CreateObject("Seg")->AddComponent<Collider2D>(Segment({0, -1}, {0, 1}));
            s.CreateObject("Poly")->AddComponent<Collider2D>(Square({3, 0}, 0.5f));
            s.CreateObject("Box")->AddComponent<Collider2D>(Box({6, 0}, {1, 1}, 45));
            car = s.CreateObject("Car");
            rig.AddProbe(car);
            box = car->AddComponent<TriggerBox2D>();
            box->size = {0.5f, 0.5f};
            box->SetEnabled(false);
        });
        car->GetComponent<Probe>()->log = nullptr;
        rig.log.clear();
        car->GetComponent<Probe>()->on_trigger = [&](Probe&, Collider2D& k) {
            rig.log.push_back(k.gameObject().name() + " @" +
                              std::to_string(rig.device.clock().frameCount()));
        };
    }
    Log StepAndTake() {
        rig.device.Step();
        Log out = std::move(rig.log);
        rig.log.clear();
        return out;
    }
    Rig rig;
    GameObject* car = nullptr;
    TriggerBox2D* box = nullptr;
};

TEST_F(Contacts, BeginOnEnableNotAgainWhileOverlapping) {
    EXPECT_TRUE(StepAndTake().empty()) << "a disabled box reports nothing";
    box->SetEnabled(true);
    EXPECT_EQ(StepAndTake(), (Log{"Seg @3"}));
    car->SetPosition({0.1f, 0.2f, 0});  // re-laid, still on the segment
    car->SetRotation(30);
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_TRUE(StepAndTake().empty());
    // Disable and enable: reported again.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(StepAndTake(), (Log{"Seg @6"}));
    // The same through the object's activity.
    car->SetActive(false);
    EXPECT_TRUE(StepAndTake().empty());
    car->SetActive(true);
    EXPECT_EQ(StepAndTake(), (Log{"Seg @8"}));
    // Leaving and coming back is a new contact.
    car->SetPosition({-5, 0, 0});
    EXPECT_TRUE(StepAndTake().empty());
    car->SetPosition({0, 0, 0});
    EXPECT_EQ(StepAndTake(), (Log{"Seg @10"}));
}

TEST_F(Contacts, ReLayReportsOnlyNewlyOverlappedColliders) {
    box->SetEnabled(true);
    EXPECT_EQ(StepAndTake(), (Log{"Seg @2"}));
    // Widened over the segment and the polygon.
    car->SetPosition({1.5f, 0, 0});
    box->size = {3.5f, 0.5f};
    EXPECT_EQ(StepAndTake(), (Log{"Poly @3"}));
    // Over all three: the box (turned 45 degrees) is new.
    car->SetPosition({3, 0, 0});
    box->size = {6.2f, 0.5f};
    EXPECT_EQ(StepAndTake(), (Log{"Box @4"}));
    // Off the segment and back onto it.
    box->size = {5.0f, 0.5f};
    EXPECT_TRUE(StepAndTake().empty());
    box->size = {6.2f, 0.5f};
    EXPECT_EQ(StepAndTake(), (Log{"Seg @6"}));
}

TEST_F(Contacts, OnePlacementReportsEverythingInOneFrame) {
    car->SetPosition({3, 0, 0});
    box->size = {6.2f, 0.5f};
    box->SetEnabled(true);
    EXPECT_EQ(StepAndTake(), (Log{"Seg @2", "Poly @2", "Box @2"}));
}

TEST_F(Contacts, DisabledColliderIsNotOverlappedAndIsNewWhenBack) {
    box->SetEnabled(true);
    StepAndTake();
    Collider2D* seg = rig.device.activeScene()->Find("Seg")->GetComponent<Collider2D>();
    seg->SetEnabled(false);
    EXPECT_TRUE(StepAndTake().empty());
    seg->SetEnabled(true);
    EXPECT_EQ(StepAndTake(), (Log{"Seg @4"}));
}

// Reports come boxes first by creation, then colliders by creation, whatever the hierarchy says.
TEST(ContactOrder, CreationOrderNotHierarchyOrder) {
    Rig rig;
    rig.Load([&](Scene& s) {
        GameObject* first_box = s.CreateObject("T1");
        GameObject* second_box = s.CreateObject("T2");
        GameObject* k1 = s.CreateObject("K1");
        GameObject* k2 = s.CreateObject("K2");
        GameObject* k3 = s.CreateObject("K3");
        k3->AddComponent<Collider2D>(Box({0, 0}, {1, 1}, 0));  // created first
        k1->AddComponent<Collider2D>(Segment({0.2f, -1}, {0.2f, 1}));
        k2->AddComponent<Collider2D>(Square({-0.2f, 0}, 0.3f));
        for (GameObject* t : {second_box, first_box}) {  // T2's box is created first
            rig.AddProbe(t)->log = nullptr;
            t->AddComponent<TriggerBox2D>();
            t->GetComponent<Probe>()->on_trigger = [&rig](Probe& p, Collider2D& k) {
                rig.log.push_back(p.gameObject().name() + ">" + k.gameObject().name());
            };
        }
        first_box->SetAsLastSibling();
    });
    EXPECT_EQ(rig.log, (Log{"T2>K3", "T2>K1", "T2>K2", "T1>K3", "T1>K1", "T1>K2"}));
}

TEST(ContactReaction, ReportStartsTheReactionRoutineAtOnce) {
    Rig rig;
    rig.Load([&](Scene& s) {
        s.CreateObject("Wall")->AddComponent<Collider2D>(Segment({0, -1}, {0, 1}));
        GameObject* car = s.CreateObject("Car");
        Probe* p = rig.AddProbe(car);
        p->log = nullptr;
        car->AddComponent<TriggerBox2D>();
        p->on_trigger = [&rig](Probe& self, Collider2D&) {
            rig.log.push_back("report");
            self.StartRoutine(Steps(&rig.log, &rig.device.clock(), "react", {Wait::Next}));
            rig.log.push_back("after start");
        };
        p->on_update = [&rig](Probe&) { rig.log.push_back("update"); };
    });
    EXPECT_EQ(rig.log, (Log{"report", "react 0 @1", "after start", "update"}));
}

}  // namespace
}  // namespace gr::testing
