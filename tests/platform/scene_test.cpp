// Objects: activation and its hooks, lookups, copies with remapped references, deferred
// destruction and empty references.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "platform/driver/driver.hpp"

namespace gr::testing {
namespace {

// The probes write "hook name" lines to rig.log and the test compares the whole log with an exact
// list. So the log is cleared before each new phase; a line left over from the phase before would
// fail the next comparison.
TEST(Activation, SetActiveRunsHooksInsideTheCall) {
    Rig rig;
    GameObject *parent = nullptr, *child = nullptr, *late = nullptr;
    Scene& s = rig.Load([&](Scene& sc) {
        parent = sc.CreateObject("P");
        rig.AddProbe(parent);
        child = sc.CreateObject("C", parent);
        rig.AddProbe(child);
        late = sc.CreateObject("L", parent);
        rig.AddProbe(late);
        late->SetActive(false);  // never shown yet: no Awake
    });
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "Awake L"), 0);
    rig.log.clear();

    // C goes off through its parent while its own flag stays set; that flag is what brings it back
    // when P is shown again. L was off already, so it adds no line.
    parent->SetActive(false);
    EXPECT_EQ(rig.log, (Log{"OnDisable P", "OnDisable C"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    rig.log.clear();

    late->SetActive(true);  // under a hidden parent: nothing yet
    EXPECT_TRUE(rig.log.empty());
    // The parent comes first, then the children in the order they were created. C woke at load and
    // gets OnEnable alone. L gets Awake and then OnEnable, as this is the first moment its own
    // flag and its parent's are both on.
    parent->SetActive(true);
    EXPECT_EQ(rig.log, (Log{"OnEnable P", "OnEnable C", "Awake L", "OnEnable L"}));
    rig.log.clear();

    // Off and on again in one go: both hooks, Awake not again.
    late->SetActive(false);
    late->SetActive(true);
    EXPECT_EQ(rig.log, (Log{"OnDisable L", "OnEnable L"}));
    rig.log.clear();
    late->SetActive(true);  // no change, no hook
    EXPECT_TRUE(rig.log.empty());

    // A component switched off and on.
    Probe* cp = child->GetComponent<Probe>();
    cp->SetEnabled(false);
    EXPECT_EQ(rig.log, (Log{"OnDisable C"}));
    EXPECT_FALSE(cp->IsActiveAndEnabled());
    cp->SetEnabled(true);
    EXPECT_EQ(rig.log, (Log{"OnDisable C", "OnEnable C"}));
    rig.log.clear();

    // L first started in the frame after it was shown.
    rig.device.Step();
    EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "Start L"), rig.log.end());
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "Start C"), 0) << "Start runs once";
    (void)s;
}

TEST(Activation, LookupsByNameAndTagSeeActiveObjectsOnly) {
    Rig rig;
    GameObject *root = nullptr, *hidden = nullptr, *under = nullptr, *shown = nullptr;
    Scene& s = rig.Load([&](Scene& sc) {
        root = sc.CreateObject("TrackTemplate");
        hidden = sc.CreateObject("Scripts", root);
        hidden->SetTag("Logic");
        // Deep is active by its own flag and hidden through Scripts alone. A lookup that tested
        // just activeSelf would return it.
        under = sc.CreateObject("Deep", hidden);
        under->SetTag("Logic");
        hidden->SetActive(false);
        shown = sc.CreateObject("Shown", root);
        shown->SetTag("Logic");
    });
    EXPECT_EQ(s.Find("Scripts"), nullptr);
    EXPECT_EQ(s.Find("Deep"), nullptr) << "hidden through its parent";
    EXPECT_EQ(s.Find("Shown"), shown);
    EXPECT_EQ(s.FindWithTag("Logic"), shown);
    EXPECT_EQ(s.FindGameObjectsWithTag("Logic"), (std::vector<GameObject*>{shown}));
    // Paths and child indexes see hidden objects.
    EXPECT_EQ(s.FindPath("TrackTemplate/Scripts"), hidden);
    EXPECT_EQ(s.FindPath("TrackTemplate/Scripts/Deep"), under);
    EXPECT_EQ(s.FindPath("TrackTemplate/Nothing"), nullptr);
    EXPECT_EQ(root->FindChild("Scripts/Deep"), under);
    // Indexes count hidden children: Scripts is 0 and Shown is 1. Index 2 is one past the end and
    // gives null instead of failing.
    EXPECT_EQ(root->GetChild(0), hidden);
    EXPECT_EQ(root->GetChild(1), shown);
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(under->Path(), "TrackTemplate/Scripts/Deep");

    hidden->SetActive(true);
    EXPECT_EQ(s.Find("Deep"), under);
    // The order by hierarchy, parent before child before next sibling, is here the same as the
    // order of creation, so this list does not tell the two apart.
    EXPECT_EQ(s.FindGameObjectsWithTag("Logic"), (std::vector<GameObject*>{hidden, under, shown}));
}

TEST(Transforms, ChildrenFollowTheirParent) {
    Rig rig;
    GameObject *parent = nullptr, *child = nullptr;
    rig.Load([&](Scene& s) {
        parent = s.CreateObject("P");
        child = s.CreateObject("C", parent);
    });
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(90);
    // Turned by 90 degrees, the local offset (1, 0) becomes (0, 1); added to the parent's (10, 0)
    // it gives the world point (10, 1).
    child->SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(child->position().x, 10, 1e-5);
    EXPECT_NEAR(child->position().y, 1, 1e-5);
    EXPECT_NEAR(child->rotation(), 90, 1e-5);
    // Reparenting keeps the world pose by default.
    child->SetParent(nullptr);
    // Without a parent, local and world pose are the same, so keeping the pose means the local
    // values went from (1, 0) and 0 degrees to (10, 1) and 90.
    EXPECT_NEAR(child->position().x, 10, 1e-5);
    EXPECT_NEAR(child->position().y, 1, 1e-5);
    EXPECT_NEAR(child->rotation(), 90, 1e-5);
}

// A scene with an item to copy: a button inside the item bound to a counter inside it and to a
// counter outside, and references into and out of the item.
struct CopyRig : Rig {
    // Plain pointers, filled by the lambda while Load runs. They do not notice a destruction: once
    // a test has destroyed one of these and stepped the frame, it must go through a Ref taken
    // earlier.
    GameObject* item = nullptr;
    Probe* inner = nullptr;
    Probe* outer = nullptr;
    Scene* scene = nullptr;
    CopyRig() {
        scene = &Load([&](Scene& s) {
            GameObject* world = s.CreateObject("World");
            outer = AddProbe(world, "outer");
            GameObject* canvas = AddCanvas(s, "Canvas");
            item = s.CreateObject("Item", canvas);
            item->SetPosition({100, 100, 0});
            inner = AddProbe(item, "inner");
            Button* b = AddButton(s, item, "Face", {0, 0}, {50, 50}, inner);
            // The button already calls inner, passed to AddButton; this adds a second target. One
            // press thus tests both rules of a copy: inner is replaced by the copy's probe, outer
            // stays.
            b->onClick.push_back(Bind(outer, "Hit", &Probe::Hit));
            inner->target = world;                      // outside: kept
            inner->items = {b->object(), item, world};  // inside ones remapped
        });
    }
};

TEST(Copies, InstantiateCopiesTheSubtreeAndRemapsReferences) {
    CopyRig rig;
    rig.log.clear();
    GameObject* copy = rig.scene->Instantiate(*rig.item, rig.item->parent());
    ASSERT_NE(copy, rig.item);
    EXPECT_EQ(copy->name(), "Item");
    EXPECT_NEAR(copy->position().x, 100, 1e-5);
    ASSERT_EQ(copy->childCount(), 1u);
    GameObject* face = copy->GetChild(0);
    Probe* copy_probe = copy->GetComponent<Probe>();
    Button* copy_button = face->GetComponent<Button>();
    ASSERT_NE(copy_probe, nullptr);
    ASSERT_NE(copy_button, nullptr);
    ASSERT_NE(face->GetComponent<Image>(), nullptr);
    EXPECT_NE(copy_probe, rig.inner);

    // The copy's hooks run at once (Start in the next frame).
    EXPECT_EQ(rig.log, (Log{"Awake inner", "OnEnable inner"}));

    // The outer probe sits on World, so outer->object() is the object that target and items[2]
    // named. The item and its button lie in the copied subtree, so items[0] and items[1] must
    // point at the copy's own.
    EXPECT_EQ(copy_probe->target.Get(), rig.outer->object());
    ASSERT_EQ(copy_probe->items.size(), 3u);
    EXPECT_EQ(copy_probe->items[0].Get(), face);
    EXPECT_EQ(copy_probe->items[1].Get(), copy);
    EXPECT_EQ(copy_probe->items[2].Get(), rig.outer->object());
    EXPECT_EQ(rig.inner->items[1].Get(), rig.item) << "the original keeps its own";

    // The copied button calls the copied counter, and the outside one as before.
    copy_button->OnTap();
    EXPECT_EQ(copy_probe->count, 1);
    EXPECT_EQ(rig.inner->count, 0);
    EXPECT_EQ(rig.outer->count, 1);

    rig.log.clear();
    rig.device.Step();
    EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "Start inner"), rig.log.end());
    // Original and copy both log under the name "inner", so one frame gives two Update lines.
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "Update inner"), 2);
}

TEST(Copies, CopyOfAHiddenObjectWakesWhenShown) {
    CopyRig rig;
    rig.item->SetActive(false);
    rig.log.clear();
    GameObject* copy = rig.scene->Instantiate(*rig.item);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(rig.log.empty());
    // Original and copy share the name "Item" and both are hidden, as the copy takes over the
    // switched-off flag, so the lookup finds neither.
    EXPECT_EQ(rig.scene->Find("Item"), nullptr);
    copy->SetActive(true);
    EXPECT_EQ(rig.log, (Log{"Awake inner", "OnEnable inner"}));
}

TEST(Destroy, IsDeferredToTheEndOfTheFrameAndLeavesEmptyReferences) {
    CopyRig rig;
    Ref<GameObject> item = rig.item;
    Ref<Probe> inner = rig.inner;
    Ref<GameObject> face = rig.item->GetChild(0);
    Button* button = face->GetComponent<Button>();
    Ref<Button> button_ref = button;
    rig.log.clear();

    rig.scene->Destroy(rig.item);
    rig.scene->Destroy(rig.item);  // again: harmless
    EXPECT_TRUE(item);
    EXPECT_TRUE(rig.log.empty()) << "nothing happens before the end of the frame";
    rig.device.Step();
    EXPECT_FALSE(item);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(face) << "the subtree goes too";
    EXPECT_FALSE(button_ref);
    EXPECT_EQ(rig.scene->FindPath("Canvas/Item"), nullptr);
    const Log& l = rig.log;
    const auto disable = std::find(l.begin(), l.end(), "OnDisable inner");
    const auto destroy = std::find(l.begin(), l.end(), "OnDestroy inner");
    ASSERT_NE(destroy, l.end());
    // If OnDisable were missing, disable would equal l.end(), which is not less than destroy, so
    // this line covers that case as well.
    EXPECT_LT(disable, destroy);
    EXPECT_EQ(l.back(), "OnDestroy inner");

    // Calls through empty references do nothing.
    EXPECT_EQ(item.Get(), nullptr);
    if (Probe* p = inner.Get()) p->Hit();
    rig.device.Step();
}

TEST(Destroy, BindingWhoseTargetIsGoneIsSkippedWithALogLine) {
    CopyRig rig;
    Button* button = rig.item->GetChild(0)->GetComponent<Button>();
    // Destroy the outside target; the button stays.
    rig.scene->Destroy(rig.outer);
    // rig.outer can still be read here because the destruction waits for the end of the frame;
    // after the Step below it must not be touched.
    EXPECT_EQ(rig.outer->object()->GetComponent<Probe>(), nullptr)
        << "a destroyed component is not found";
    rig.device.Step();
    button->OnTap();
    // An empty target skips its own entry alone: the button's other binding still calls inner.
    EXPECT_EQ(rig.inner->count, 1);
    EXPECT_TRUE(rig.device.log().Contains("event handler Hit skipped"));
}

TEST(Destroy, DestroyingAComponentDisablesItAtOnce) {
    Rig rig;
    Probe* p = nullptr;
    GameObject* o = nullptr;
    rig.Load([&](Scene& s) {
        o = s.CreateObject("O");
        p = rig.AddProbe(o);
    });
    rig.log.clear();
    Ref<Probe> ref = p;
    rig.device.activeScene()->Destroy(p);
    // For a whole object the hooks wait for the end of the frame; for a single component OnDisable
    // comes inside the call and OnDestroy waits.
    EXPECT_EQ(rig.log, (Log{"OnDisable O"}));
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    rig.device.Step();
    EXPECT_EQ(rig.log, (Log{"OnDisable O", "OnDestroy O"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(o->destroyed());
}

}  // namespace
}  // namespace gr::testing
