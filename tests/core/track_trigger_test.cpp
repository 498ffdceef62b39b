// Track triggers on a small fixture track: a finish line at x = 0 and a guard line at x = 2,
// both from y = -5 to 5, with borders ("Out") at y = 5 and y = -5 and a second border piece
// near the top; the finish box is 0 < x < 2, -5 < y < 5. Moves are laid as the game lays them.

#include "core/track_trigger.hpp"

#include "core_fixture.hpp"
#include "platform/geom/shapes.hpp"

namespace gr::testing {
namespace {

using ::testing::Contains;

// Each test lays moves with `Move` and then reads the flags of the track script, the log, the
// shield level and the panel. The pointers are filled by the builder, so they are valid only after
// `Load` and change with each further one.
class TrackTriggerTest : public CoreTest {
protected:
    TestTrack1* track1 = nullptr;
    TestTrack2* track2 = nullptr;
    TouchCamera* camera = nullptr;

    void SetUp() override {
        extra = [this](Scene& s, CoreScene& c) {
            Gameplay& g = *c.gameplay;
            // Makes a line collider whose tag says what it is: finish line, guard line or border.
            auto segment = [&](const char* name, const char* tag, Vec2 a, Vec2 b) {
                GameObject* o = s.CreateObject(name);
                o->SetTag(tag);
                o->AddComponent<Collider2D>(ColliderShape{ColliderShape::Kind::Segment, {a, b}});
                return o;
            };
            GameObject* finish = segment("FinishLine", "FinishLine", {0, -5}, {0, 5});
            GameObject* guard = segment("FinishLineOut", "FinishLineOut", {2, -5}, {2, 5});
            // The object stays at the origin while its end points carry the x of 2. Its position
            // therefore cannot serve for distances, and the reference objects below supply those.
            guard->SetPosition({0, 0, 0});
            segment("BorderTop", "Out", {-10, 5}, {10, 5});
            segment("BorderBottom", "Out", {-10, -5}, {10, -5});
            segment("BorderNotch", "Out", {4, 4}, {6, 4});
            // The reference points of the distance test.
            GameObject* finish_ref = s.CreateObject("FinishLineRef");
            finish_ref->SetPosition({0, 0, 0});
            GameObject* guard_ref = s.CreateObject("FinishLineOutRef");
            guard_ref->SetPosition({2, 0, 0});
            g.MinFinishLineX = 0;
            g.MaxFinishLineX = 2;
            g.MinFinishLineY = -5;
            g.MaxFinishLineY = 5;
            g.PanelFinishLineCrossed = s.CreateObject("PanelFinishLineCrossed");
            g.PanelFinishLineCrossed->SetActive(false);
            GameObject* cam = s.CreateObject("Camera1");
            cam->AddComponent<Camera>();
            // Must be assigned before the loop, because `Wire` copies this member into both track
            // scripts.
            camera = cam->AddComponent<TouchCamera>();
            for (int p = 1; p <= 2; ++p) {
                GameObject* dest = s.CreateObject("Destination" + std::to_string(p));
                GameObject* sprite = s.CreateObject("SpritePlayer" + std::to_string(p));
                GameObject* box = s.CreateObject("Player" + std::to_string(p) + "Collider");
                auto* tb = box->AddComponent<TriggerBox2D>();
                tb->size = {1, 0.1f};
                // Off until a move is laid; otherwise a box at its starting place could touch the
                // finish line before the test begins.
                tb->SetEnabled(false);
                if (p == 1) {
                    g.Destination1 = dest;
                    g.SpritePlayer1 = sprite;
                    g.Player1Collider = box;
                    track1 = box->AddComponent<TestTrack1>();
                    track1->Destination1 = dest;
                    Wire(*track1, finish_ref, guard_ref, c.scripts);
                } else {
                    g.Destination2 = dest;
                    g.SpritePlayer2 = sprite;
                    g.Player2Collider = box;
                    track2 = box->AddComponent<TestTrack2>();
                    track2->Destination2 = dest;
                    Wire(*track2, finish_ref, guard_ref, c.scripts);
                }
            }
            (void)finish;
        };
        // Selects vehicle 1, so shield charges show up in "Vehicle1ShieldLevel", the key that
        // `Shield()` reads.
        device.store().SetInt("VehicleNumber", 1);
    }
    // A template, so that both track scripts can be filled by the same code through their equally
    // named fields. The lines passed in are the reference objects, not the colliders.
    template <class T>
    void Wire(T& t, GameObject* finish, GameObject* guard, GameObject* scripts) {
        t.FinishLine = finish;
        t.FinishLineOut = guard;
        t.Scripts = scripts;
        t.ScriptTouchCamera = camera;
    }

    // Lays player p's move from `from` to `to` as the game does on arrival, then runs two
    // frames: the contacts begin in the first, the reactions decide at its end.
    void Move(int p, Vec2 from, Vec2 to) {
        Gameplay& g = *scene.gameplay;
        GameObject* dest = (p == 1 ? g.Destination1 : g.Destination2).Get();
        GameObject* sprite = (p == 1 ? g.SpritePlayer1 : g.SpritePlayer2).Get();
        GameObject* box = (p == 1 ? g.Player1Collider : g.Player2Collider).Get();
        dest->SetPosition({to.x, to.y, -2});
        sprite->SetPosition({to.x, to.y, -2});
        const OrientedBox ob = MoveSegmentBox(from, to, 0.1f);
        box->SetPosition({ob.center.x, ob.center.y, 0});
        box->SetRotation(ob.rotation_deg);
        auto* tb = box->GetComponent<TriggerBox2D>();
        // The box is as long as the move and keeps a thickness of 0.1; together with the centre
        // and rotation it covers the path driven, not just its end.
        tb->size = {ob.size.x, 0.1f};
        // Enabled once the box is in its place, and left enabled afterwards. A second `Move`
        // therefore shifts a live box, and contacts that persist do not begin again.
        tb->SetEnabled(true);
        device.Step();
        device.Step();
    }
    int Shield() { return device.store().GetInt("Vehicle1ShieldLevel"); }
    int Count(const std::vector<std::string>& log, const std::string& line) {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
};

TEST_F(TrackTriggerTest, PlacementsDecideOutAndFinish) {
    struct Case {
        const char* what;
        Vec2 from, to;
        int guard_before;
        int out, finish, exits, shield;
        bool panel;
    };
    // The numbers select the lines hit. From (-1, 3) to (1, 6) the path meets x = 0 at y = 4.5 and
    // y = 5 at x = 1/3, so it touches finish line and border. At x = 5 it crosses the notch at y =
    // 4 and the top border, yet counts one exit. The overshoot ends 3 from the finish line and 1
    // from the guard line, hence the panel.
    const Case cases[] = {
        {"legal finish", {-1, 0}, {1, 0}, 0, 0, 1, 0, 0, false},
        {"plain exit", {3, 3}, {3, 6}, 0, 1, 0, 1, -1, false},
        {"two borders at once: one exit", {5, 3}, {5, 6}, 0, 1, 0, 1, -1, false},
        {"exit and finish together never finish", {-1, 3}, {1, 6}, 0, 1, 0, 1, -1, false},
        {"overshoot over both lines is out", {-1, 0}, {3, 0}, 0, 1, 0, 1, -1, true},
        {"finish with the guard set, ending nearer the finish line", {-1, 0}, {0.5f, 0}, 1, 1, 0, 1, -1, false},
        {"finish with the guard set, ending nearer the guard line", {-1, 0}, {1.5f, 0}, 1, 1, 0, 1, -1, true},
        {"guard line alone", {3, 0}, {1, 0}, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("Racing");
        // Set anew for each case, because the store outlives the load and an exit leaves -1
        // behind.
        device.store().SetInt("Vehicle1ShieldLevel", 0);
        // Has to follow `Load`, which replaces `track1`.
        track1->Player1TriggeredFinishLineOut = c.guard_before;
        Move(1, c.from, c.to);
        // Taken once and kept, since `Log()` hands out each line a single time and three counts
        // need them.
        const auto log = Log();
        EXPECT_EQ(track1->Player1Out, c.out);
        EXPECT_EQ(track1->Player1Finish, c.finish);
        EXPECT_EQ(Count(log, "Sortie de piste du joueur 1 !"), c.exits);
        // An exit also causes one dispatch of `UpdateButton`, so two borders hit together must not
        // produce two.
        EXPECT_EQ(Count(log, "Racing.UpdateButton"), c.exits);
        EXPECT_EQ(Count(log, "Arrivée du joueur 1 !"), c.finish);
        EXPECT_EQ(Shield(), c.shield);  // a level of 0 goes to -1
        EXPECT_EQ(scene.gameplay->PanelFinishLineCrossed->activeSelf(), c.panel);
        if (c.panel) {
            EXPECT_EQ(camera->ZoomIsActived, 0);
            EXPECT_EQ(camera->DeplacementIsActived, 0);
        }
    }
}

// Moves from x = 3 back over the guard line alone, so the car never goes out. A destination at 1
// is equally far from both lines and leaves the guard at 1, and so does 1.0001; at 1.0004 it is
// cleared. The margin lies between those two.
TEST_F(TrackTriggerTest, GuardLineClearsTheGuardOnlyBeyondTheMargin) {
    // The destination is dF - dG nearer the guard line than the finish line.
    for (auto [x, cleared] : {std::pair{1.0f, false}, std::pair{1.0001f, false}, std::pair{1.0004f, true},
                              std::pair{1.5f, true}}) {
        SCOPED_TRACE(x);
        Load("Racing");
        Move(1, {3, 0}, {x, 0});
        EXPECT_EQ(track1->Player1TriggeredFinishLineOut, cleared ? 0 : 1);
        EXPECT_EQ(track1->Player1Out, 0);
    }
}

TEST_F(TrackTriggerTest, WaitForResultSetsTheGuardFromTheFinishBox) {
    struct Case {
        Vec2 next;
        int guard;
    };
    // Only (1, 1) lies inside the box. The points (0, 1) and (1, 5) sit on an edge, which counts
    // as outside, and (-1, 0) is beyond it.
    for (const Case& c : {Case{{1, 1}, 1}, Case{{0, 1}, 0}, Case{{-1, 0}, 0}, Case{{1, 5}, 0}}) {
        SCOPED_TRACE(c.next.x);
        Load("Racing");
        // With the guard set, crossing the finish line counts as going out, which is what starts
        // the wait.
        track1->Player1TriggeredFinishLineOut = 1;
        Move(1, {-1, 0}, {0.5f, 0});  // out, and the routine now waits for the next grid point
        ASSERT_EQ(track1->Player1Out, 1);
        EXPECT_EQ(track1->RunningRoutineCount("WaitForResult"), 1);
        // Moves the destination without changing its grid point; the routine must keep waiting, or
        // it would decide on a position that is not the next one.
        scene.gameplay->Destination1->SetPosition({0.4f, 0.2f, -2});  // same grid point (0, 0)
        device.Step();
        EXPECT_EQ(track1->RunningRoutineCount("WaitForResult"), 1);
        scene.gameplay->Destination1->SetPosition({c.next.x, c.next.y, -2});
        scene.gameplay->SpritePlayer1->SetPosition({c.next.x, c.next.y, -2});  // on the box edge: outside
        device.Step();
        // The guard was 1 before the wait, so the cases expecting 0 show that the routine also
        // clears it and does not only set it.
        EXPECT_EQ(track1->Player1TriggeredFinishLineOut, c.guard);
        const auto log = Log();
        EXPECT_THAT(log, Contains(FloatText(c.next.x)));
    }
}

// One exit is laid for each mode and car. The solo race pays one level; the local duel and the
// tutorial pay nothing. Online, the room's creator pays for car 1 and the other player for car 2,
// so a device never pays for the opponent's exit.
TEST_F(TrackTriggerTest, ShieldIsChargedOnlyOnTheDriversDevice) {
    struct Case {
        const char* mode;
        int creator;  // -1: key absent
        int player;
        int cost;
    };
    for (const Case& c : {Case{"Racing", -1, 1, 1}, Case{"LocalDual", -1, 1, 0}, Case{"LocalDual", -1, 2, 0},
                          Case{"Tutorial", -1, 1, 0}, Case{"OnlineDual", 1, 1, 1}, Case{"OnlineDual", 0, 1, 0},
                          Case{"OnlineDual", 0, 2, 1}, Case{"OnlineDual", 1, 2, 0}}) {
        SCOPED_TRACE(std::string(c.mode) + " creator " + std::to_string(c.creator) + " car " + std::to_string(c.player));
        // The store carries over from case to case, so an absent key has to be removed explicitly.
        if (c.creator < 0) device.store().DeleteKey("IsRoomCreator");
        else device.store().SetInt("IsRoomCreator", c.creator);
        Load(c.mode);
        device.store().SetInt("Vehicle1ShieldLevel", 3);
        Move(c.player, {3, 3}, {3, 6});
        EXPECT_EQ(Shield(), 3 - c.cost);
        // The exit itself is reported in each case, including those that cost no shield.
        EXPECT_EQ(Count(Log(), "Sortie de piste du joueur " + std::to_string(c.player) + " !"), 1);
    }
}

// An overshoot across both lines ends nearer the guard line: the car is out and zoom and drag
// stop on every device, but the notice shows only where that car's player sees it.
TEST_F(TrackTriggerTest, CrossedPanelShowsForTheCarThisDeviceDrives) {
    // The local duel shows the panel for both cars, as both players share the device. Online it
    // follows the room creator flag, and the last case shows that an absent flag acts like 0: car
    // 2 is then the one driven here.
    struct Case {
        const char* mode;
        int creator;  // -1: key absent
        int player;
        bool panel;
    };
    for (const Case& c : {Case{"Racing", -1, 1, true}, Case{"Tutorial", -1, 1, false},
                          Case{"LocalDual", -1, 1, true}, Case{"LocalDual", -1, 2, true},
                          Case{"OnlineDual", 1, 1, true}, Case{"OnlineDual", 0, 1, false},
                          Case{"OnlineDual", 0, 2, true}, Case{"OnlineDual", 1, 2, false},
                          Case{"OnlineDual", -1, 2, true}}) {
        SCOPED_TRACE(std::string(c.mode) + " creator " + std::to_string(c.creator) + " car " +
                     std::to_string(c.player));
        if (c.creator < 0)
            device.store().DeleteKey("IsRoomCreator");
        else
            device.store().SetInt("IsRoomCreator", c.creator);
        Load(c.mode);
        // Ends 3 from the finish line and 1 from the guard line, so the distance test comes out
        // the same in each case and only mode, flag and car decide about the panel.
        Move(c.player, {-1, 0}, {3, 0});
        // Each car has its own script with its own field names, so the check picks the script of
        // the car that moved.
        EXPECT_EQ(c.player == 1 ? track1->Player1Out : track2->Player2Out, 1);
        EXPECT_EQ(c.player == 1 ? track1->Player1Finish : track2->Player2Finish, 0);
        EXPECT_EQ(scene.gameplay->PanelFinishLineCrossed->activeSelf(), c.panel);
        EXPECT_EQ(camera->ZoomIsActived, 0);
        EXPECT_EQ(camera->DeplacementIsActived, 0);
    }
}

TEST_F(TrackTriggerTest, TutorialCrossingShowsNoPanelButStopsTheCamera) {
    Load("Tutorial");
    // Crosses both lines, so only the mode can be the reason why the panel stays hidden.
    Move(1, {-1, 0}, {3, 0});
    EXPECT_EQ(track1->Player1Out, 1);
    EXPECT_FALSE(scene.gameplay->PanelFinishLineCrossed->activeSelf());
    EXPECT_EQ(camera->ZoomIsActived, 0);
    EXPECT_EQ(camera->DeplacementIsActived, 0);
}

// Exits are reported when a contact begins, not while it lasts. The shield goes from 5 to 4 on the
// first move, stays there while the enabled box is shifted along the same border, and drops to 3
// after the box has been off.
TEST_F(TrackTriggerTest, ReLayingOverTheSameBorderReportsNothingNew) {
    Load("Racing");
    device.store().SetInt("Vehicle1ShieldLevel", 5);
    Move(1, {3, 3}, {3, 6});
    track1->Player1Out = 0;  // as a back-to-position would
    Move(1, {3, 4}, {3, 7});  // still over the top border: the contact has not begun anew
    EXPECT_EQ(track1->Player1Out, 0);
    EXPECT_EQ(Shield(), 4);
    // No frame runs between this and the enabling inside `Move`, so switching the box off is by
    // itself enough to make the contact begin anew.
    scene.gameplay->Player1Collider->GetComponent<TriggerBox2D>()->SetEnabled(false);
    Move(1, {3, 4}, {3, 7});  // enabled again: reported again
    EXPECT_EQ(track1->Player1Out, 1);
    EXPECT_EQ(Shield(), 3);
}

TEST_F(TrackTriggerTest, AVehicleNumberOutsideTheVehiclesIsRefused) {
    // Replaces the 1 stored by `SetUp`, before the scene is loaded.
    device.store().SetInt("VehicleNumber", 9);
    Load("Racing");
    Move(1, {3, 3}, {3, 6});
    // The bad number affects the shield charge only: the car still goes out, no key is created for
    // vehicle 9, and a log message reports the refusal.
    EXPECT_EQ(track1->Player1Out, 1);
    EXPECT_FALSE(device.store().HasKey("Vehicle9ShieldLevel"));
    EXPECT_TRUE(device.log().Contains("names no vehicle"));
}

}  // namespace
}  // namespace gr::testing
