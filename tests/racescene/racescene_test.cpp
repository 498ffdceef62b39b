// The race-scene template built from a small fixture track: the objects, names, components and
// shown/hidden states a race expects at load, the record's references, the bindings of every
// control, copies of the marker templates, a headless load in every mode, and the refusal of
// track files and scene content that break the contract.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/gameplay.hpp"
#include "core/markers.hpp"
#include "core/track_trigger.hpp"
#include "modes/localduel/gameplay_local_dual.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "modes/solo/gameplay_racing.hpp"
#include "modes/tutorial/gameplay_tutorial.hpp"
#include "platform/device/device.hpp"
#include "platform/driver/driver.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/race_scene.hpp"

namespace gr::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kFixtures = std::string(GR_SOURCE_DIR) + "/tests/racescene/fixtures";

// A file that cannot be opened gives an empty string and no error here. The JSON parser at the
// call site then throws on it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The loader returns either the track or an error. An error is reported first with its message;
// std::get then throws, since the variant does not hold a track, so a test cannot go on with a
// broken fixture.
TrackData FixtureTrack() {
    TrackResult r = LoadTrackFile(kFixtures + "/Track1.json");
    if (auto* e = std::get_if<TrackError>(&r)) ADD_FAILURE() << e->message;
    return std::get<TrackData>(r);
}

// Reads every reference field of a component by name.
struct RefReader : FieldVisitor {
    // Filled by passing the reader to a component's Fields(). The targets are kept as plain
    // pointers, a picture of that moment, so they hold only while the scene lives. Reading a name
    // that was not visited with [] inserts a null entry, which then fails a comparison with an
    // existing object.
    std::map<std::string, Entity*> refs;
    void OnRef(std::string_view n, RefBase& r) override { refs[std::string(n)] = r.Target(); }
};

// Some references name an object and others a component on it. This brings both to the object, so
// they can be compared with what a path finds. A null reference comes out as null, as dynamic_cast
// lets null through.
GameObject* ObjectOf(Entity* e) {
    if (auto* o = dynamic_cast<GameObject*>(e)) return o;
    if (auto* c = dynamic_cast<Component*>(e)) return c->object();
    return nullptr;
}

// The scene as the builder leaves it, before the load phase runs any hook.
struct Authored : ::testing::Test {
    // The order of the members matters: the scene takes the device's address when it is built, and
    // members are destroyed in reverse, so the device has to be declared first to outlive the
    // scene.
    Device device;
    TrackData track = FixtureTrack();
    Scene scene{&device, "Track1"};
    Gameplay* g = nullptr;
    // A failed ASSERT here keeps the test body from running, so the tests may use g without
    // checking it. Nothing steps a frame, which is what keeps the state as the builder left it.
    void SetUp() override {
        BuildRaceScene(scene, track);
        GameObject* scripts = scene.FindPath("TrackTemplate/Scripts");
        ASSERT_NE(scripts, nullptr);
        g = scripts->GetComponent<Gameplay>();
        ASSERT_NE(g, nullptr);
    }
    GameObject* At(const std::string& path) { return scene.FindPath(path); }
};

// ---- the contract: paths, components, shown or hidden ---------------------------------------

struct Expect {
    // One row of the contract. The flag is the object's own, not the effective one: a button in a
    // closed panel has true here although it cannot be seen. The component list names what must be
    // there; other components are allowed, and an empty list checks the object and its flag alone.
    std::string path;
    bool shown;
    std::vector<std::string> components;
};

// The fixed rows come first; rows that follow a numbering or share one state are added by the
// loops below. A path must match the scene letter by letter, since the lookup goes by the names of
// the objects.
std::vector<Expect> ContractTable() {
    const std::string menu = "TrackTemplate/MenuCanvas/Menu/";
    std::vector<Expect> t = {
        {"TrackTemplate/Scripts",
         true,
         {"Gameplay", "GameplayRacing", "GameplayTutorial", "GameplayLocalDual",
          "GameplayOnlineDual"}},
        {"TrackTemplate/LoadingScreen", false, {}},
        {"TrackTemplate/LoadingScreen/Canvas", true, {"Canvas"}},
        {"TrackTemplate/LoadingScreen/Canvas/LobbyMessage", true, {"Text"}},
        {"TrackTemplate/LoadingScreen/Canvas/ButtonBack", true, {"Button"}},
        {"TrackTemplate/Audio/SoundClick1", true, {"AudioSource"}},
        {"TrackTemplate/Audio/Music", true, {"AudioSource"}},
        {"Track/Surface", true, {"MeshRenderer2D"}},
        {"Track/Borders/Border1", true, {"Collider2D", "LineRenderer"}},
        {"Track/Borders/Border2", true, {"Collider2D", "LineRenderer"}},
        {"Track/FinishLineCollider", true, {"Collider2D"}},
        {"Track/GuardLineCollider", true, {"Collider2D"}},
        {"Track/FinishLine", true, {}},
        {"Track/FinishLineOut", true, {}},
        {"Track/Grid", true, {"MeshRenderer2D"}},
        {"Cars/Player1Collider", true, {"TriggerBox2D", "TestTrack1"}},
        {"Cars/Player2Collider", true, {"TriggerBox2D", "TestTrack2"}},
        {"SpritesForCars", false, {}},
        {"Main Camera", true, {"Camera", "TouchCamera", "CameraFollow"}},
        {"DestinationCamera1", true, {}},
        {"TrackTemplate/HUD/ButtonMenu", true, {"Button"}},
        {"TrackTemplate/HUD/ButtonRules", true, {"Button"}},
        {"TrackTemplate/HUD/ToggleMovementCamera", true, {"Toggle"}},
        {"TrackTemplate/HUD/TimeCounter/ImageTimeCounter", true, {"Image"}},
        {"TrackTemplate/HUD/Gauges/ButtonGauge", true, {"Button"}},
        {"TrackTemplate/HUD/Medals/EmptyMedal", true, {"Image"}},
        {"TrackTemplate/HUD/Medals/BronzeMedal", false, {"Image"}},
        {"TrackTemplate/HUD/Medals/SilverMedal", false, {"Image"}},
        {"TrackTemplate/HUD/Medals/GoldMedal", false, {"Image"}},
        {"TrackTemplate/HUD/RacePseudo1/Text", true, {"Text"}},
        {"TrackTemplate/HUD/RacePseudo2/Text", true, {"Text"}},
        {"TrackTemplate/StartCanvas/ButtonFullScreen", true, {"Button", "Image"}},
        {"TrackTemplate/TutorialCanvas/PanelTutorial", false, {"Button"}},
        {"TrackTemplate/TutorialCanvas/PanelTutorial/PanelTutorialTexts", true, {}},
        {"TrackTemplate/EndCanvas", true, {"Canvas", "Animator"}},
        {"TrackTemplate/EndCanvas/EndScreen", false, {"Image"}},
        {"TrackTemplate/EndCanvas/EndScreen/TextXP", true, {"Text"}},
        {"TrackTemplate/EndCanvas/EndScreen/TextCoins", true, {"Text"}},
        {"TrackTemplate/EndCanvas/ButtonFullScreenEndScreen", false, {"Button"}},
        {"TrackTemplate/EndCanvas/ButtonFullScreenGiantMedals", false, {"Button"}},
        {"TrackTemplate/ChatCanvas/PanelChat", false, {}},
        {"TrackTemplate/ChatCanvas/PanelChat/ButtonChat", true, {"Button"}},
        {"TrackTemplate/ChatCanvas/PanelChat/ChatLog/PlayerMessage", false, {}},
        {"TrackTemplate/ChatCanvas/PanelChat/ChatLog/PlayerMessage/Box/Text", true, {"Text"}},
        {"TrackTemplate/ChatCanvas/PanelChat/ChatLog/OpponentMessage/Pseudo", true, {"Text"}},
        {"TrackTemplate/ChatCanvas/PanelChat/ChatLog/ChatInput", true, {"InputField"}},
        {"TrackTemplate/ChatCanvas/ButtonChat", true, {"Button"}},
        {"TrackTemplate/ChatCanvas/MessagesCounter", false, {}},
        {"TrackTemplate/ChatCanvas/MessagesCounter/Text", true, {"Text"}},
        {"TrackTemplate/MenuCanvas/Menu", false, {"Image"}},
        {menu + "PanelMenu/ButtonOptions", true, {"Button"}},
        {menu + "PanelMenu/ButtonQuit", true, {"Button"}},
        {menu + "PanelMenu/ButtonRestart", true, {"Button"}},
        {menu + "PanelMenu/OnlineUI/Pseudo1/Text", true, {"Text"}},
        {menu + "PanelMenu/OnlineUI/Pseudo2/Text", true, {"Text"}},
        {menu + "PanelEndOfRace/ButtonRestart", true, {"Button"}},
        {menu + "PanelEndOfRace/ButtonNextTrack", true, {"Button"}},
        {menu + "PanelEndOfRace/ButtonRestartOnline", true, {"Button"}},
        {menu + "PanelEndOfRace/ButtonNextGame", true, {"Button"}},
        {menu + "PanelOptions/ToggleSound", true, {"Toggle"}},
        {menu + "PanelOptions/SliderSound", true, {"Slider"}},
        {menu + "PanelOptions/SliderMusic", true, {"Slider"}},
        {menu + "PanelOptions/ToggleGrid", true, {"Toggle"}},
        {menu + "PanelOptions/DropdownLanguage", true, {"Dropdown"}},
        {menu + "ButtonBack", false, {"Button"}},
        {"TrackTemplate/FeedbackCanvas/StomtPopup", false, {}},
    };
    // The pages of the menu are all off at load, and so is the menu around them. To show one page
    // both have to be switched on, as the tap test does.
    for (const char* p : {"PanelMenu", "PanelEndOfRace", "PanelRestart", "PanelQuit",
                          "PanelOptions", "PanelNoMoreOilToRace", "PanelNoMoreShieldToRace"})
        t.push_back({menu + p, false, {"Image"}});
    // For the notices the table asks for the object and its hidden state and leaves their
    // components open.
    for (const char* p : {"PanelFinishLineCrossed", "PanelNoMorePositions", "PanelNoMoreShield",
                          "PanelPlayer1IsWaiting", "PanelNoMoreAFK", "PanelRaceNotFinished",
                          "PanelVictory1", "PanelVictory2", "PanelEgality", "PanelWin", "PanelLose",
                          "PanelAskForReplay"})
        t.push_back({std::string("TrackTemplate/Notices/") + p, false, {}});
    for (const char* m : {"GiantBronzeMedal", "GiantSilverMedal", "GiantGoldMedal"})
        t.push_back({std::string("TrackTemplate/EndCanvas/") + m, false, {"Image"}});
    // The two gauges share one place in the hierarchy, and at load the moves squares are on while
    // the shield squares are off.
    for (int k = 1; k <= 5; ++k) {
        t.push_back(
            {"TrackTemplate/HUD/Gauges/MovesCounterSquare" + std::to_string(k), true, {"Image"}});
        t.push_back(
            {"TrackTemplate/HUD/Gauges/ShieldCounterSquare" + std::to_string(k), false, {"Image"}});
    }
    for (const char* a :
         {"ButtonArrowLeft1", "ButtonArrowRight1", "ButtonArrowLeft2", "ButtonArrowRight2"})
        t.push_back({std::string("TrackTemplate/HUD/") + a, false, {"Button"}});
    // The same names repeat for every car with its number in them, several times in one path: for
    // car 3 the first detail is Cars/Player3/SpritePlayer3/SpriteWhite3/Detail1.
    for (int n = 1; n <= 5; ++n) {
        const std::string N = std::to_string(n), car = "Cars/Player" + N;
        t.push_back({car, true, {}});
        t.push_back({car + "/SpritePlayer" + N + "/SpriteWhite" + N, true, {"SpriteRenderer"}});
        t.push_back({car + "/SpritePlayer" + N + "/SpriteWhite" + N + "/Detail1",
                     true,
                     {"SpriteRenderer"}});
        t.push_back({car + "/SpritePlayer" + N + "/SpriteWhite" + N + "/Detail2",
                     true,
                     {"SpriteRenderer"}});
        t.push_back({car + "/AntiClick" + N, false, {"Canvas", "Image"}});  // see the tap test
        t.push_back({"Cars/Destination" + N, true, {}});
        t.push_back({"Cars/LinePlayer" + N, true, {"LineRenderer"}});
        // The marker is not under the car but under a separate parent, for example
        // Cars/Player2Positions/DotPlayer2Pos, so it does not ride along when the car moves.
        const std::string dot = "Cars/Player" + N + "Positions/DotPlayer" + N + "Pos";
        t.push_back({dot, true, {}});
        t.push_back({"SpritesForCars/Vehicle" + N, true, {}});
        // Cars 1 and 2 have candidate points and a button on their position marker; cars 3 to 5
        // have just the dot.
        if (n <= 2) {
            t.push_back({dot + "/CanvasButtonPosition", true, {"Canvas"}});
            t.push_back({dot + "/CanvasButtonPosition/ButtonPosition",
                         false,
                         {"Button", "TestButtonClicked"}});
            // Button and face are each off by their own flag, so switching on the button alone
            // does not bring up the face.
            t.push_back({dot + "/CanvasButtonPosition/ButtonPosition/Face", false, {"Image"}});
            t.push_back({dot + "/Dot", true, {"SpriteRenderer"}});
            for (int k = 1; k <= 9; ++k) {
                // Here the canvas is off and its image is on, so one SetActive on the canvas shows
                // the whole candidate point. With nine points for each of two cars this makes 18
                // canvases.
                const std::string b = car + "/ButtonPlayer" + N + "Pos" + std::to_string(k);
                t.push_back({b, false, {"Canvas"}});
                t.push_back({b + "/Image", true, {"Image", "Button"}});
            }
        } else {
            t.push_back({dot + "/Dot", true, {"SpriteRenderer"}});
        }
    }
    return t;
}

// A missing object ends the test at once, because the lines after it need the object. A wrong
// state or a missing component is noted and the loop goes on, so one run lists them all. The trace
// puts the path into each message.
TEST_F(Authored, EveryContractObjectExistsWithItsComponentsAndState) {
    for (const Expect& e : ContractTable()) {
        SCOPED_TRACE(e.path);
        GameObject* o = At(e.path);
        ASSERT_NE(o, nullptr) << "missing";
        EXPECT_EQ(o->activeSelf(), e.shown);
        for (const std::string& type : e.components)
            EXPECT_NE(o->GetComponentByTypeName(type), nullptr) << "no " << type;
    }
}

TEST_F(Authored, RecordReferencesPointAtTheirObjects) {
    RefReader r;
    // Fields() hands every reference of the record to the reader, so a reference added to the
    // record later is covered by the loop below without a change here.
    g->Fields(r);
    // Every reference of the record is set by the builder.
    for (const auto& [name, target] : r.refs) EXPECT_NE(target, nullptr) << name << " is not set";

    // A sample that ties field names to places. It is needed besides the null check, because a
    // reference set to the wrong object would pass that one. Some names do not give the place
    // away: AnimatorCanvas is on EndCanvas, and ButtonPlayer1Position0 is the button inside the
    // marker of car 1.
    const std::map<std::string, std::string> where = {
        {"Player1", "Cars/Player1"},
        {"SpritePlayer3", "Cars/Player3/SpritePlayer3"},
        {"SpriteWhite2", "Cars/Player2/SpritePlayer2/SpriteWhite2"},
        {"LinePlayer4", "Cars/LinePlayer4"},
        {"Destination5", "Cars/Destination5"},
        {"Player2Positions", "Cars/Player2Positions"},
        {"DotPlayer1Pos", "Cars/Player1Positions/DotPlayer1Pos"},
        {"ButtonPlayer1Position0",
         "Cars/Player1Positions/DotPlayer1Pos/CanvasButtonPosition/ButtonPosition"},
        {"ButtonPlayer2Pos7", "Cars/Player2/ButtonPlayer2Pos7"},
        {"AntiClick2", "Cars/Player2/AntiClick2"},
        {"Player1Collider", "Cars/Player1Collider"},
        {"DestinationCamera1", "DestinationCamera1"},
        {"Camera1", "Main Camera"},
        {"LoadingScreen", "TrackTemplate/LoadingScreen"},
        {"Menu", "TrackTemplate/MenuCanvas/Menu"},
        {"PanelMenu", "TrackTemplate/MenuCanvas/Menu/PanelMenu"},
        {"ButtonRestart", "TrackTemplate/MenuCanvas/Menu/PanelMenu/ButtonRestart"},
        {"ButtonBack", "TrackTemplate/MenuCanvas/Menu/ButtonBack"},
        {"ButtonFullScreen", "TrackTemplate/StartCanvas/ButtonFullScreen"},
        {"ImageTimeCounter", "TrackTemplate/HUD/TimeCounter/ImageTimeCounter"},
        {"MovesCounterSquare1", "TrackTemplate/HUD/Gauges/MovesCounterSquare1"},
        {"AnimatorCanvas", "TrackTemplate/EndCanvas"},
        {"TextXP", "TrackTemplate/EndCanvas/EndScreen/TextXP"},
        {"Pseudo1", "TrackTemplate/HUD/RacePseudo1"},
        {"StomtPopup", "TrackTemplate/FeedbackCanvas/StomtPopup"},
        {"PanelFinishLineCrossed", "TrackTemplate/Notices/PanelFinishLineCrossed"},
        {"ScriptGameplayTutorial", "TrackTemplate/Scripts"},
    };
    for (const auto& [field, path] : where) {
        SCOPED_TRACE(field);
        // Checked first because [] would insert a null for a misspelt field. A null could then
        // equal the null of a misspelt path, and the comparison would pass.
        ASSERT_TRUE(r.refs.count(field));
        EXPECT_EQ(ObjectOf(r.refs[field]), At(path));
    }

    // Scene-supplied arrays and track constants.
    EXPECT_EQ(g->Level, 1);
    // Eleven is the least that passes; the refusal test further down cuts the palette to ten and
    // expects it to be refused.
    EXPECT_GE(g->ColorsForCars.size(), 11u);
    EXPECT_EQ(g->MovesCounterSquare.size(), 5u);
    EXPECT_EQ(g->ShieldCounterSquare.size(), 5u);
    EXPECT_EQ(g->SpritesForCars.size(),
              static_cast<size_t>(DefaultRaceSceneContent().vehicle_count));
    EXPECT_FLOAT_EQ(g->MinFinishLineX, track.finish_box.min_x);
    EXPECT_FLOAT_EQ(g->MaxFinishLineY, track.finish_box.max_y);
    // Two offsets meet here. The computer cars start at car 3, so car 4 has path index 1, while
    // the starts count all cars from 0, so car 4 has start index 3. Its path begins on its own
    // start point.
    ASSERT_EQ(g->Player4Coordinates.size(), track.computer_paths[1].size());
    EXPECT_EQ(g->Player4Coordinates[0].xy(), track.starts[3]);
    // The marker parent of `MovesCounterSquare1` holds both gauges.
    EXPECT_EQ(g->MovesCounterSquare1->parent(), g->ShieldCounterSquare1->parent());
}

TEST_F(Authored, CarsCandidatesAndMoveBoxesFollowTheTrack) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const std::string N = std::to_string(n);
        // Cars are numbered from 1 in the names and from 0 in the track.
        const Vec2 start = track.starts[static_cast<size_t>(n - 1)];
        GameObject* anchor = At("Cars/Player" + N);
        GameObject* sprite = At("Cars/Player" + N + "/SpritePlayer" + N);
        // The sprite sits exactly on its anchor, depth included, and the destination with it.
        EXPECT_EQ(anchor->position(), Vec3(start, -2));
        EXPECT_EQ(sprite->position(), anchor->position());
        EXPECT_EQ(At("Cars/Destination" + N)->position(), anchor->position());
        // Half a unit deeper than the cars. Seen from the camera at -13 the car is 11 away and the
        // marker 11.5, so the car is the nearer one.
        EXPECT_EQ(At("Cars/Player" + N + "Positions/DotPlayer" + N + "Pos")->position(),
                  Vec3(start, -1.5f));
    }
    // Entry k - 1 is the step of candidate k: x runs 1, 0, -1 in groups of three and y runs 1, 0,
    // -1 inside each group. Candidate 3 is (1, -1), candidate 5 is no step at all and candidate 7
    // is (-1, 1). The numbers in the object names depend on this order.
    const int offsets[9][2] = {{1, 1},  {1, 0},  {1, -1}, {0, 1},  {0, 0},
                               {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};
    for (int n = 1; n <= 2; ++n)
        for (int k = 1; k <= 9; ++k) {
            GameObject* b = At("Cars/Player" + std::to_string(n) + "/ButtonPlayer" +
                               std::to_string(n) + "Pos" + std::to_string(k));
            // The local position is checked because the points hang under the anchor: they are
            // steps from the car and move with it.
            EXPECT_EQ(b->localPosition().xy(), (Vec2{static_cast<float>(offsets[k - 1][0]),
                                                     static_cast<float>(offsets[k - 1][1])}))
                << n << "/" << k;
        }

    // The move-segment boxes: thin, off at load, not riding on the anchors.
    for (int n = 1; n <= 2; ++n) {
        GameObject* o = At("Cars/Player" + std::to_string(n) + "Collider");
        auto* box = o->GetComponent<TriggerBox2D>();
        // The component is off, not the object: the contract table expects the object itself to be
        // shown. Whoever needs the box has to enable the component.
        EXPECT_FALSE(box->enabled());
        EXPECT_FLOAT_EQ(box->size.y, track.segment_thickness);
        // Under the anchor, the box would be dragged along by the car and would no longer lie on
        // the segment it was laid over.
        EXPECT_FALSE(o->IsDescendantOf(At("Cars/Player" + std::to_string(n))));
    }
    RefReader t1;
    At("Cars/Player1Collider")->GetComponent<TestTrack1>()->Fields(t1);
    EXPECT_EQ(t1.refs["FinishLine"], At("Track/FinishLine"));
    EXPECT_EQ(t1.refs["FinishLineOut"], At("Track/FinishLineOut"));
    EXPECT_EQ(t1.refs["Scripts"], At("TrackTemplate/Scripts"));
    EXPECT_EQ(t1.refs["Destination1"], At("Cars/Destination1"));
    // This reference names a component, so it goes through ObjectOf; the ones above name objects
    // and are compared directly.
    EXPECT_EQ(ObjectOf(t1.refs["ScriptTouchCamera"]), At("Main Camera"));
    EXPECT_EQ(At("Track/FinishLine")->position().xy(), track.finish_line.reference);

    // Tags of the track colliders.
    std::map<std::string, int> tags;
    // Counts objects that have a collider, not the colliders themselves, so an object with two
    // would count once. A tag that no object carries reads as 0 and fails the expectations below.
    scene.ForEachObject([&](GameObject& o) {
        if (o.GetComponent<Collider2D>()) ++tags[o.tag()];
    });
    EXPECT_EQ(tags["Out"], static_cast<int>(track.borders.size()));
    EXPECT_EQ(tags["FinishLine"], 1);
    EXPECT_EQ(tags["FinishLineOut"], 1);

    // The camera: the opening zoom comes from the destination's depth.
    EXPECT_FLOAT_EQ(At("DestinationCamera1")->position().z, -track.camera.opening_size);
    EXPECT_FLOAT_EQ(At("Main Camera")->position().z, -13);
}

TEST_F(Authored, TutorialTextsHaveTheLessonLayout) {
    GameObject* texts = At("TrackTemplate/TutorialCanvas/PanelTutorial/PanelTutorialTexts");
    // 1 + 37 + 1. The position among the children carries the meaning, so inserting a text in the
    // middle shifts all steps after it.
    ASSERT_EQ(texts->childCount(), 39u);  // wrong-move hint, 37 steps, the round-20 text
    for (size_t i = 0; i < texts->childCount(); ++i) {
        GameObject* step = texts->GetChild(i);
        SCOPED_TRACE(step->name());
        EXPECT_FALSE(step->activeSelf());
        EXPECT_EQ(step->tag(), "Untagged");  // only the variants carry a language tag
        ASSERT_EQ(step->childCount(), 2u);
        // Two language variants for each step, and neither may be empty.
        for (size_t v = 0; v < 2; ++v) {
            auto* text = step->GetChild(v)->GetComponent<Text>();
            ASSERT_NE(text, nullptr);
            EXPECT_FALSE(text->text.empty());
            // The hint has two placeholders, and each language must keep both, or there would be
            // no place to put a value into.
            if (i == 0) {
                EXPECT_THAT(text->text, HasSubstr("-X-"));
                EXPECT_THAT(text->text, HasSubstr("-Y-"));
            }
        }
    }
}

TEST(RaceSceneLanguage, ShowsTheStoredLanguage) {
    // The empty string stands for a device with no stored language, which must show English. Each
    // round has its own device, so a language stored in one round cannot reach the next.
    for (const char* language : {"", "English", "French"}) {
        SCOPED_TRACE(language);
        Device device;
        // Stored before the build, because the builder picks the variant to show while it makes
        // the label; no frame is run afterwards that could change it.
        if (*language) device.store().SetString("OptionLanguage", language);
        Scene scene(&device, "Track1");
        BuildRaceScene(scene, FixtureTrack());
        const bool french = std::string(language) == "French";
        GameObject* label = scene.FindPath("TrackTemplate/HUD/ButtonMenu/Label");
        ASSERT_NE(label, nullptr);
        // Both variants exist in every language and one of the two is active. They are reached
        // through FindChild, which sees the hidden one too.
        GameObject* en = label->FindChild("English");
        GameObject* fr = label->FindChild("French");
        EXPECT_EQ(en->tag(), "English");
        EXPECT_EQ(fr->tag(), "French");
        EXPECT_EQ(en->activeSelf(), !french);
        EXPECT_EQ(fr->activeSelf(), french);
    }
}

// ---- bindings ------------------------------------------------------------------------------

const std::set<std::string>& GameplayHandlers() {
    // Built once, on the first call, and shared afterwards. It holds the 33 names written out here
    // and the 18 candidate handlers from the loop, 51 in all.
    static const std::set<std::string> names = [] {
        std::set<std::string> s = {"START_THE_GAME",
                                   "MOVE_CAMERA_LEFT_1",
                                   "MOVE_CAMERA_RIGHT_1",
                                   "MOVE_CAMERA_LEFT_2",
                                   "MOVE_CAMERA_RIGHT_2",
                                   "DISPLAY_MENU",
                                   "DISPLAY_RESTART",
                                   "HIDE_RESTART",
                                   "RESTART_THE_GAME",
                                   "DISPLAY_QUIT",
                                   "DISPLAY_CHAT",
                                   "HIDE_QUIT",
                                   "QUIT_THE_GAME",
                                   "LOAD_GARAGE",
                                   "DISPLAY_OPTIONS",
                                   "HIDE_OPTIONS",
                                   "HIDE_NO_MORE_OIL_TO_RACE",
                                   "HIDE_NO_MORE_SHIELD_TO_RACE",
                                   "HIDE_LINE_CROSSED",
                                   "HIDE_NO_MORE_POSITIONS",
                                   "HIDE_NO_MORE_SHIELD",
                                   "HIDE_PLAYER_1_IS_WAITING",
                                   "HIDE_RACE_NOT_FINISHED",
                                   "HIDE_NO_MORE_AFK",
                                   "HIDE_PANELS_FINISH_THE_GAME",
                                   "HIDE_GIANT_MEDALS",
                                   "HIDE_END_SCREEN",
                                   "NEXT_TRACK",
                                   "CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA",
                                   "CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER",
                                   "REPLAY_OF_THE_RACE",
                                   "SHOW_STOMT_WIDGET",
                                   "SHOW_STOMT_WIDGET_IN_RACE"};
        // PLAY_1_1 to PLAY_2_9, the names that the bindings of the candidate points carry.
        for (int p = 1; p <= 2; ++p)
            for (int k = 1; k <= 9; ++k)
                s.insert("PLAY_" + std::to_string(p) + "_" + std::to_string(k));
        return s;
    }();
    return names;
}

// Mode scripts that write the name of each handler the record forwards to them.
#define GR_REC(NAME) \
    void NAME() override { log().Write(#NAME); }
// The body shared by the four recorders. Start is emptied so that the mode does not set up a race.
// The override on each handler stops the build if a mode loses or renames it. PLAY_1_ and PLAY_2_
// take the number as an argument, so they put it back into the line: PLAY_1_(3) writes "PLAY_1_3",
// which is the name of the binding.
#define GR_RECORDING                                                                               \
    void Start() override {}                                                                       \
    GR_REC(START_THE_GAME)                                                                         \
    GR_REC(MOVE_CAMERA_LEFT_1)                                                                     \
    GR_REC(MOVE_CAMERA_RIGHT_1) GR_REC(MOVE_CAMERA_LEFT_2) GR_REC(MOVE_CAMERA_RIGHT_2)             \
        GR_REC(DISPLAY_MENU) GR_REC(DISPLAY_RESTART) GR_REC(HIDE_RESTART) GR_REC(RESTART_THE_GAME) \
            GR_REC(DISPLAY_QUIT) GR_REC(DISPLAY_CHAT) GR_REC(HIDE_QUIT) GR_REC(QUIT_THE_GAME)      \
                GR_REC(LOAD_GARAGE) GR_REC(DISPLAY_OPTIONS) GR_REC(HIDE_OPTIONS)                   \
                    GR_REC(HIDE_NO_MORE_OIL_TO_RACE) GR_REC(HIDE_NO_MORE_SHIELD_TO_RACE)           \
                        GR_REC(HIDE_LINE_CROSSED) GR_REC(HIDE_NO_MORE_POSITIONS)                   \
                            GR_REC(HIDE_NO_MORE_SHIELD) GR_REC(HIDE_PLAYER_1_IS_WAITING)           \
                                GR_REC(HIDE_RACE_NOT_FINISHED) GR_REC(HIDE_NO_MORE_AFK)            \
                                    GR_REC(HIDE_PANELS_FINISH_THE_GAME) GR_REC(HIDE_GIANT_MEDALS)  \
                                        GR_REC(HIDE_END_SCREEN) GR_REC(NEXT_TRACK)                 \
                                            GR_REC(CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA)            \
                                                GR_REC(CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER)  \
                                                    GR_REC(REPLAY_OF_THE_RACE) void                \
                                                    PLAY_1_(int k) override {                      \
        log().Write("PLAY_1_" + std::to_string(k));                                                \
    }                                                                                              \
    void PLAY_2_(int k) override { log().Write("PLAY_2_" + std::to_string(k)); }                   \
    void BackToPosition1(int k) override { log().Write("BackToPosition1 " + std::to_string(k)); }  \
    void BackToPosition2(int k) override { log().Write("BackToPosition2 " + std::to_string(k)); }
// One recorder for each mode, each derived from the real one, because the record's four references
// have different types and take just a matching script.
struct RecRacing : GameplayRacing {
    GR_RECORDING
};
struct RecTutorial : GameplayTutorial {
    GR_RECORDING
};
struct RecLocal : GameplayLocalDual {
    GR_RECORDING
};
struct RecOnline : GameplayOnlineDual {
    GR_RECORDING
    Routine RESTART_THE_GAME_ROUTINE() override {
        // The online duel also has its restart as a routine. It writes the same line as the plain
        // handler, so the test need not know which of the two the record used. co_return is what
        // makes this body a coroutine.
        log().Write("RESTART_THE_GAME");
        co_return;
    }
};
#undef GR_RECORDING
#undef GR_REC

// Puts recording modes in place of the scene's own, which are switched off before they start.
void InstallRecorders(Scene& s) {
    // Must run inside the scene's build function, before the load phase runs the hooks. Later the
    // real modes would have started already.
    GameObject* scripts = s.FindPath("TrackTemplate/Scripts");
    auto* g = scripts->GetComponent<Gameplay>();
    // The casts give the four references one common type, as the list in the loop needs. The old
    // scripts have to be switched off before the assignments below: after those the references
    // lead to the recorders, and this loop would switch off the wrong ones.
    for (RaceMode* m : {static_cast<RaceMode*>(g->ScriptGameplayRacing.Get()),
                        static_cast<RaceMode*>(g->ScriptGameplayTutorial.Get()),
                        static_cast<RaceMode*>(g->ScriptGameplayLocalDual.Get()),
                        static_cast<RaceMode*>(g->ScriptGameplayOnlineDual.Get())})
        m->SetEnabled(false);
    g->ScriptGameplayRacing = scripts->AddComponent<RecRacing>();
    g->ScriptGameplayTutorial = scripts->AddComponent<RecTutorial>();
    g->ScriptGameplayLocalDual = scripts->AddComponent<RecLocal>();
    g->ScriptGameplayOnlineDual = scripts->AddComponent<RecOnline>();
}

struct Bound {
    // The path is for the failure message. The event pointer leads into the component, so it holds
    // as long as that component does.
    std::string path;
    Event* event;
};
// Collects from buttons and toggles; sliders, dropdowns and input fields are not covered. An
// object with both a button and a toggle gives two entries with the same path.
std::vector<Bound> AllEvents(Scene& s) {
    std::vector<Bound> out;
    s.ForEachObject([&](GameObject& o) {
        if (auto* b = o.GetComponent<Button>()) out.push_back({o.Path(), &b->onClick});
        if (auto* t = o.GetComponent<Toggle>()) out.push_back({o.Path(), &t->onValueChanged});
    });
    return out;
}

TEST(RaceSceneBindings, EveryBindingCallsTheHandlerItNames) {
    Device device;
    TrackData track = FixtureTrack();
    // The function runs later, in Load, and holds the track by reference, so the track has to stay
    // alive until then.
    device.RegisterScene("Track1", [&](Scene& s) {
        BuildRaceScene(s, track);
        InstallRecorders(s);
    });
    Driver driver(device);
    // Load gives back an error text if something went wrong, so "false" is the good result. Tap
    // works the same way below.
    ASSERT_FALSE(driver.Load("Track1"));
    Scene& scene = *device.activeScene();

    // Controls whose handlers belong to scripts that bind them themselves.
    const std::set<std::string> unbound_ok = {"ButtonRules", "ButtonSend",
                                              "ButtonClose", "ButtonRateUs",  "ButtonContact",
                                              "ToggleSound", "ToggleMusic",   "ToggleGrid"};
    int checked = 0;
    for (const Bound& b : AllEvents(scene)) {
        SCOPED_TRACE(b.path);
        if (b.event->empty()) {
            // The last part of the path. For an object at the root rfind finds nothing, and npos +
            // 1 wraps to 0, so the whole name is taken.
            const std::string name = b.path.substr(b.path.rfind('/') + 1);
            // Two toggles have this name. The one in the HUD must be bound; the one on the options
            // page may be unbound, so the page is part of the test and the bare name is not on the
            // list.
            const bool options_camera =
                b.path.find("PanelOptions/ToggleMovementCamera") != std::string::npos;
            EXPECT_TRUE(unbound_ok.count(name) || options_camera) << "unbound control";
            continue;
        }
        for (const Binding& binding : *b.event) {
            // A binding needs a live target and a function to call. The checks below then sort by
            // the type of the target: some scripts answer their own controls, and what is left has
            // to go to the record.
            Component* target = binding.target.Get();
            ASSERT_NE(target, nullptr);
            ASSERT_TRUE(binding.call);
            if (target->TypeName() == "TestButtonClicked") {
                EXPECT_TRUE(binding.handler == "BACK_TO_POSITION_1" ||
                            binding.handler == "BACK_TO_POSITION_2");
                continue;
            }
            if (target->TypeName() == "GameplayTutorial") {
                EXPECT_EQ(binding.handler, "HIDE_TUTORIAL");  // the lesson panel, bound directly
                continue;
            }
            if (target->TypeName() == "SendChatMessage") {
                EXPECT_EQ(binding.handler, "SendChat");  // the chat input's send control
                continue;
            }
            // The options and the feedback popup answer their own controls.
            if (target->TypeName() == "OptionsInGame" || target->TypeName() == "FeedbackPopup") {
                EXPECT_TRUE(binding.handler.starts_with("CHANGE_OPTION_") ||
                            binding.handler == "RATE_US" || binding.handler == "CONTACT" ||
                            binding.handler == "SEND" || binding.handler == "CLOSE")
                    << binding.handler;
                continue;
            }
            ASSERT_EQ(target->TypeName(), "Gameplay");
            EXPECT_TRUE(GameplayHandlers().count(binding.handler)) << binding.handler;
            if (binding.handler.starts_with("SHOW_STOMT_WIDGET")) continue;  // opens the menu
            // The record forwards the call to some mode, which records the handler's name.
            bool reached = false;
            // Not every mode has to answer every handler, so it is enough that one does. But each
            // line that comes out must be the handler's own name: a call sent to the wrong handler
            // fails even if another mode gets it right.
            for (const char* mode : {"Racing", "Tutorial", "LocalDual", "OnlineDual"}) {
                device.store().SetString("Gamemode", mode);
                // Throws away what was logged so far, so that the second TakeNew returns just the
                // lines of this one call.
                device.log().TakeNew();
                // Called directly and not through a tap, so controls on hidden or covered panels
                // are tested as well.
                binding.call(*target, EventArgs{});
                for (const std::string& line : device.log().TakeNew()) {
                    EXPECT_EQ(line, binding.handler) << "in " << mode;
                    reached = true;
                }
            }
            EXPECT_TRUE(reached) << binding.handler << " reached no mode";
            ++checked;
        }
    }
    // Counts the bindings that went all the way through the record. Without a lower bound the test
    // would also pass on a scene that had lost its bindings.
    EXPECT_GT(checked, 60);
}

TEST(RaceSceneBindings, TapsOnShownControlsReachTheRecord) {
    Device device;
    TrackData track = FixtureTrack();
    device.RegisterScene("Track1", [&](Scene& s) {
        BuildRaceScene(s, track);
        InstallRecorders(s);
    });
    device.store().SetString("Gamemode", "LocalDual");
    Driver driver(device);
    ASSERT_FALSE(driver.Load("Track1"));
    Scene& scene = *device.activeScene();
    // Sets one object's own flag. A control inside a closed page needs every parent switched on
    // too, which is why some cases below list both the menu and the page.
    auto show = [&](const std::string& path, bool on) { scene.FindPath(path)->SetActive(on); };

    // The start overlay lies over the race until the race starts.
    device.log().TakeNew();
    // The recorder just writes the name and does not start a race, so the overlay stays up. That
    // is why the next tap is still refused as covered, and why the overlay is switched off by hand
    // after it.
    ASSERT_FALSE(driver.Tap("TrackTemplate/StartCanvas/ButtonFullScreen"));
    EXPECT_THAT(device.log().TakeNew(), ::testing::Contains("START_THE_GAME"));
    EXPECT_THAT(*driver.Tap("TrackTemplate/HUD/ButtonMenu"), HasSubstr("covered"));
    show("TrackTemplate/StartCanvas/ButtonFullScreen", false);

    // One tap: what to show first, what to tap and the line to expect. The mode has a default, so
    // a row names it just when it needs another one.
    struct Case {
        std::vector<std::string> shown;
        std::string tap;
        std::string expected;
        std::string mode = "LocalDual";
    };
    const std::string menu = "TrackTemplate/MenuCanvas/Menu";
    const Case cases[] = {
        {{"Cars/Player1/ButtonPlayer1Pos3"}, "Cars/Player1/ButtonPlayer1Pos3/Image", "PLAY_1_3"},
        {{"Cars/Player2/ButtonPlayer2Pos9"}, "Cars/Player2/ButtonPlayer2Pos9/Image", "PLAY_2_9"},
        {{}, "TrackTemplate/HUD/ButtonMenu", "DISPLAY_MENU"},
        {{}, "TrackTemplate/HUD/Gauges/ButtonGauge", "CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER"},
        {{}, "TrackTemplate/HUD/ToggleMovementCamera", "CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA"},
        {{menu, menu + "/PanelMenu"}, menu + "/PanelMenu/ButtonQuit", "DISPLAY_QUIT"},
        {{menu, menu + "/PanelQuit"}, menu + "/PanelQuit/ButtonNo", "HIDE_QUIT"},
        {{"TrackTemplate/Notices/PanelNoMoreAFK"},
         "TrackTemplate/Notices/PanelNoMoreAFK/ButtonOk",
         "HIDE_NO_MORE_AFK"},
        {{"TrackTemplate/Notices/PanelPlayer1IsWaiting"},
         "TrackTemplate/Notices/PanelPlayer1IsWaiting/ButtonOk",
         "HIDE_PLAYER_1_IS_WAITING"},
        // The end screens belong to the solo race and the online duel.
        {{"TrackTemplate/EndCanvas/ButtonFullScreenEndScreen"},
         "TrackTemplate/EndCanvas/ButtonFullScreenEndScreen",
         "HIDE_END_SCREEN",
         "Racing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        // Shown for this case and hidden again at its end. A page left open could cover the
        // control of the next case.
        for (const auto& p : c.shown) show(p, true);
        device.store().SetString("Gamemode", c.mode);
        device.log().TakeNew();
        auto err = driver.Tap(c.tap);
        ASSERT_FALSE(err) << *err;
        // Contains and not an exact list, since a tap may log other lines besides the handler's
        // name.
        EXPECT_THAT(device.log().TakeNew(), ::testing::Contains(c.expected));
        for (const auto& p : c.shown) show(p, false);
    }

    // The computer cars' covers, shown on player 1's turn, and the other player's cover never
    // swallow a tap on player 1's candidate points, even with the cars one cell apart.
    for (const char* cover : {"AntiClick2", "AntiClick3", "AntiClick4", "AntiClick5"})
        show(std::string("Cars/Player") + cover[9] + "/" + cover, true);
    // By the offsets above these are the steps (1, 1), (1, -1), (0, 1) and (0, -1). The covers of
    // cars 2 to 5 stay on for all four, and a point shown in one round stays shown in the next. If
    // a cover were in the way, Tap would return an error.
    for (int k : {1, 3, 4, 6}) {
        const std::string b = "Cars/Player1/ButtonPlayer1Pos" + std::to_string(k);
        show(b, true);
        device.log().TakeNew();
        auto err = driver.Tap(b + "/Image");
        ASSERT_FALSE(err) << *err;
        EXPECT_THAT(device.log().TakeNew(), ::testing::Contains("PLAY_1_" + std::to_string(k)));
    }
}

TEST(RaceSceneBindings, MarkerCopyCallsIntoItsOwnButtonScript) {
    Device device;
    TrackData track = FixtureTrack();
    device.RegisterScene("Track1", [&](Scene& s) { BuildRaceScene(s, track); });
    Driver driver(device);
    ASSERT_FALSE(driver.Load("Track1"));
    Scene& scene = *device.activeScene();
    auto* g = scene.FindPath("TrackTemplate/Scripts")->GetComponent<Gameplay>();
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        GameObject* original = n == 1 ? g->DotPlayer1Pos.Get() : g->DotPlayer2Pos.Get();
        // The copy goes under the template's own parent. No recorders are installed here: the test
        // looks at the references and calls nothing.
        GameObject* copy = scene.Instantiate(*original, original->parent());
        // From the marker to its canvas and on to the button. The canvas must be child 0 of the
        // marker and the button child 0 of the canvas; Face is child 0 of the button in turn. The
        // name checks catch a changed order.
        GameObject* button = copy->GetChild(0)->GetChild(0);
        ASSERT_EQ(copy->GetChild(0)->name(), "CanvasButtonPosition");
        auto* clicked = button->GetComponent<TestButtonClicked>();
        ASSERT_NE(clicked, nullptr);
        // at() throws if the copy has lost its binding, where [] would read past the end.
        const Binding& b = button->GetComponent<Button>()->onClick.at(0);
        EXPECT_EQ(b.target.Get(), clicked);  // into the copy, not the template
        EXPECT_NE(b.target.Get(),
                  original->GetChild(0)->GetChild(0)->GetComponent<TestButtonClicked>());
        EXPECT_EQ(b.handler, n == 1 ? "BACK_TO_POSITION_1" : "BACK_TO_POSITION_2");
        EXPECT_EQ(clicked->ScriptGameplay.Get(), g);  // the record is outside: kept
        EXPECT_EQ(button->GetChild(0)->name(), "Face");
    }
}

// ---- loading -------------------------------------------------------------------------------

TEST(RaceSceneLoad, LoadsHeadlessInEveryMode) {
    // The empty string stands for a device on which no mode was chosen. The scene must load then
    // as well, and no mode script is expected to stay.
    for (const char* mode : {"", "Racing", "Tutorial", "LocalDual", "OnlineDual"}) {
        SCOPED_TRACE(mode);
        Device device;
        if (*mode) device.store().SetString("Gamemode", mode);
        // The call returns the tracks it refused, so an empty list means that all files it found
        // were accepted.
        EXPECT_TRUE(RegisterRaceScenes(device, kFixtures, DefaultRaceSceneContent()).empty());
        ASSERT_TRUE(device.CanLoadScene("Track1"));
        Driver driver(device);
        auto err = driver.Load("Track1");
        ASSERT_FALSE(err) << *err;
        // Enough frames for the first Start calls and for destruction, which waits for the end of
        // a frame. Checked right after the load, objects on their way out might still be found.
        driver.Frames(30);
        EXPECT_EQ(device.activeSceneName(), "Track1");
        GameObject* scripts = device.activeScene()->FindPath("TrackTemplate/Scripts");
        ASSERT_NE(scripts, nullptr);
        auto* g = scripts->GetComponent<Gameplay>();
        ASSERT_NE(g, nullptr);
        // The record's arrays start with their start marker and start button.
        ASSERT_FALSE(g->ButtonPlayer1Position.empty());
        EXPECT_EQ(g->ButtonPlayer1Position[0].Get(), g->ButtonPlayer1Position0.Get());
        // Only the mode that "Gamemode" names stays.
        // By their own type names: a mode derives from another (the tutorial from the solo race,
        // the online duel from the local duel).
        const std::map<std::string, Component*> modes = {
            {"Racing", scripts->GetComponentByTypeName("GameplayRacing")},
            {"Tutorial", scripts->GetComponentByTypeName("GameplayTutorial")},
            {"LocalDual", scripts->GetComponentByTypeName("GameplayLocalDual")},
            {"OnlineDual", scripts->GetComponentByTypeName("GameplayOnlineDual")}};
        // Both sides are yes or no: the script is there exactly when its name is the chosen mode.
        // With no mode chosen all four must be gone.
        for (const auto& [name, script] : modes) EXPECT_EQ(script != nullptr, name == mode) << name;
        // Outside the online duel its objects are gone with its script.
        const bool online = std::string(mode) == "OnlineDual";
        Scene& s = *device.activeScene();
        // The same pattern: in the online duel the objects must exist, and in the other modes they
        // must be gone, not just hidden, since a path also finds hidden objects.
        for (const char* path : {"TrackTemplate/ChatCanvas/PanelChat", "TrackTemplate/ChatCanvas/ButtonChat"}) {
            EXPECT_EQ(s.FindPath(path) != nullptr, online) << path;
        }
        // Looked up by name because they sit in different parts of the scene. PanelWin and others
        // are built hidden, so the lookup has to return hidden objects for the online case to
        // pass.
        for (const char* name : {"ButtonNextGame", "ButtonRestartOnline", "PanelAskForReplay", "PanelWin",
                                 "PanelLose", "OnlineUI", "RacePseudo1", "RacePseudo2"}) {
            EXPECT_EQ(!s.FindAllNamed(name).empty(), online) << name;
        }
        // Reached from the loading screen, because the menu has a ButtonBack of its own and a
        // search by name could find that one.
        EXPECT_EQ(g->LoadingScreen->GetChild(0)->FindChild("ButtonBack") != nullptr, online);
    }
}

// ---- refusals ------------------------------------------------------------------------------

struct TempTracks {
    // A folder of its own for each object: the process id keeps test processes that run side by
    // side apart, and the object's address keeps two of these apart within one process. The
    // destructor removes it, also when an ASSERT leaves the test early.
    fs::path dir;
    TempTracks() {
        dir = fs::temp_directory_path() / ("gr_racescene_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir);
    }
    ~TempTracks() { fs::remove_all(dir); }
    void Write(const std::string& name, const nlohmann::json& j) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read as soon as Write returns.
        std::ofstream(dir / name) << j.dump();
    }
};

TEST(RaceSceneRefusal, BadTrackFilesAreRefusedNamingFileAndField) {
    const nlohmann::json good = nlohmann::json::parse(ReadFile(kFixtures + "/Track1.json"));
    struct Case {
        // The level gives the file its name, spoil breaks one thing in a copy of the good track,
        // and field is what the refusal must name.
        int level;
        std::function<void(nlohmann::json&)> spoil;
        std::string field;
    };
    // Each row breaks a different level, in rising order. The order counts: the refusals are
    // compared with the rows by index further down.
    const Case cases[] = {
        {2, [](nlohmann::json& j) { j.erase("borders"); }, "borders"},
        {3, [](nlohmann::json& j) { j["borders"][0]["points"] = nlohmann::json::array(); },
         "borders[0].points"},
        {4, [](nlohmann::json& j) { j["computer_cars"][1] = nlohmann::json::array(); },
         "computer_cars[1]"},
        {5, [](nlohmann::json& j) { j["finish_box"]["max_x"] = -1; }, "finish_box.max_x"},
        {6, [](nlohmann::json& j) { j.erase("finish_line"); }, "finish_line"},
        {7, [](nlohmann::json&) {}, "level"},  // the file says level 1
    };
    TempTracks tmp;
    // One good track among the bad ones: it must still be registered, so a refused file does not
    // hold up the others.
    tmp.Write("Track1.json", good);
    for (const Case& c : cases) {
        nlohmann::json j = good;
        // The level is set to match the file name first. Otherwise each file would also have a
        // wrong level, and the refusal could name that instead of the spoiled field. The last case
        // leaves it out on purpose: Track7.json keeps level 1.
        if (c.field != "level") j["level"] = c.level;
        c.spoil(j);
        tmp.Write("Track" + std::to_string(c.level) + ".json", j);
    }
    Device device;
    const std::vector<TrackError> refused =
        RegisterRaceScenes(device, tmp.dir.string(), DefaultRaceSceneContent());
    // The exact count also shows that Track1.json was not refused, and it keeps refused[i] in
    // range below.
    ASSERT_EQ(refused.size(), std::size(cases));
    EXPECT_TRUE(device.CanLoadScene("Track1"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string file = "Track" + std::to_string(c.level) + ".json";
        SCOPED_TRACE(file);
        EXPECT_FALSE(device.CanLoadScene("Track" + std::to_string(c.level)));
        EXPECT_THAT(refused[i].message, HasSubstr(file));
        // A part of the field is enough, so the refusal may name a more exact place inside it.
        EXPECT_THAT(refused[i].field, HasSubstr(c.field));
        // The message goes two ways, to the caller and to the device log.
        EXPECT_TRUE(device.log().Contains(refused[i].message));
    }
}

TEST(RaceSceneRefusal, ContentThatBreaksTheContractIsRefused) {
    struct Case {
        std::function<void(RaceSceneContent&)> spoil;
        std::string field;
    };
    // Ten colours are one too few and none is refused alike. A repeated colour is blamed on the
    // later of the two, index 7 and not 2. A colour that is half transparent is refused by its
    // index, and there must be at least one vehicle.
    const Case cases[] = {
        {[](RaceSceneContent& c) { c.palette.resize(10); }, "palette"},
        {[](RaceSceneContent& c) { c.palette.clear(); }, "palette"},
        {[](RaceSceneContent& c) { c.palette[7] = c.palette[2]; }, "palette[7]"},
        {[](RaceSceneContent& c) { c.palette[4].a = 0.5f; }, "palette[4]"},
        {[](RaceSceneContent& c) { c.vehicle_count = 0; }, "vehicle_count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh copy of the default content for each case, so that the damage of one does not
        // carry over.
        RaceSceneContent content = DefaultRaceSceneContent();
        c.spoil(content);
        Device device;
        const auto refused = RegisterRaceScenes(device, kFixtures, content);
        // The content is the same for all tracks, but the refusal is given per track file, and the
        // fixtures give one. That is why the message names Track1.json although the file itself is
        // good.
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].field, c.field);
        EXPECT_THAT(refused[0].message, HasSubstr("Track1.json"));
        EXPECT_FALSE(device.CanLoadScene("Track1"));

        // Built directly, the scene stays empty and the log says why.
        Scene scene(&device, "Track1");
        // This way goes past the registration, so the builder has to check the content itself,
        // before it makes the first object.
        BuildRaceScene(scene, FixtureTrack(), content);
        EXPECT_TRUE(scene.roots().empty());
        // The text stops before the closing quote after the field, so it is matched as a
        // beginning.
        EXPECT_TRUE(device.log().Contains("race scene refused: Track1.json: field \"" + c.field));
    }
    // The check returns an error or nothing; the default content must give nothing. Without this
    // line, a check that refuses everything would pass the cases above.
    EXPECT_FALSE(CheckRaceSceneContent(DefaultRaceSceneContent(), "Track1.json"));
}

}  // namespace
}  // namespace gr::testing

namespace gr::testing {
namespace {

// The unnamed namespace here is the same one as above in this file, so kFixtures can be used. The
// real modes run in this test, as the overlay and the menu have to react and not just log.
TEST(RaceSceneKeys, EscapeTapsWhatATapWouldReach) {
    Device device;
    device.store().SetString("Gamemode", "Racing");
    device.store().SetInt("VehicleNumber", 1);
    ASSERT_TRUE(RegisterRaceScenes(device, kFixtures, DefaultRaceSceneContent()).empty());
    Driver driver(device);
    ASSERT_FALSE(driver.Load("Track1"));
    driver.Frames(2);
    Scene& s = *device.activeScene();
    GameObject* menu = s.FindPath("TrackTemplate/MenuCanvas/Menu");
    ASSERT_NE(menu, nullptr);
    auto escape = [&] {
        // The key press is read in the next frame, so one frame has to run before its effect can
        // be checked.
        device.input().PressEscape();
        driver.Frames(1);
    };
    // The start overlay lies over the menu button: Escape does nothing, as a tap would start.
    escape();
    EXPECT_FALSE(menu->activeSelf());
    // Tapped by its bare name and not by a path. The start takes the overlay away, and the same
    // key then reaches the menu button.
    ASSERT_FALSE(driver.Tap("ButtonFullScreen"));
    escape();
    EXPECT_TRUE(menu->activeSelf());
    escape();  // the page's resume button
    EXPECT_FALSE(menu->activeSelf());
}

}  // namespace
}  // namespace gr::testing
