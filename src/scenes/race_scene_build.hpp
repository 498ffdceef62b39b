#pragma once
// Internal to the race-scene builder (race_scene*.cpp): the state of one build and the small
// construction helpers its parts share. Nothing outside src/scenes includes this.

#include <string>

#include "core/camera_follow.hpp"
#include "core/gameplay.hpp"
#include "core/touch_camera.hpp"
#include "modes/localduel/gameplay_local_dual.hpp"
#include "modes/online/gameplay_online_dual.hpp"
#include "platform/ui/key_shortcut.hpp"
#include "modes/solo/gameplay_racing.hpp"
#include "modes/tutorial/gameplay_tutorial.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/race_scene.hpp"
#include "scenes/ui_kit.hpp"

namespace gr::race_scene {

// Depths of the world: nearer the camera is more negative.
constexpr float kMarkerZ = -1.5f;
constexpr float kTrailZ = -1.4f;
constexpr float kCarZ = -2.0f;
constexpr float kCameraZ = -13.0f;

// Screen canvases, bottom to top.
enum CanvasOrder : int {
    kHudOrder = 0,
    kStartOrder = 10,
    kNoticeOrder = 20,
    kEndOrder = 30,
    kChatOrder = 35,
    // Over the end screens, so that the lesson's closing steps are read before the medal.
    kTutorialOrder = 38,
    kMenuOrder = 40,
    kFeedbackOrder = 50,
    kLoadingOrder = 100,
};

// Colours of the race UI: the game's screen-UI colours.
using Style = UiStyle;

class Build : private UiKit {
  public:
    Build(Scene& scene, const TrackData& track, const RaceSceneContent& content);
    void Run();

  private:
    // Parts of the scene, in the order they are built (race_scene.cpp, race_scene_ui.cpp).
    void Scripts();
    void TrackWorld();
    void Car(int n);
    void MoveBoxes();
    void VehicleSprites();
    void RaceCamera();
    void Hud();
    void StartOverlay();
    void Notices();
    void Tutorial();
    void EndScreens();
    void Chat();
    void MenuPages();
    void Feedback();
    void Loading();

    // The UI helpers (Canvas, Ui, Stretch, AddImage, Texts, MakeButton) are the shared kit's.
    // A notice: a full-screen cover, a box, the message and an OK button bound to `close`.
    GameObject* Notice(GameObject* parent, const std::string& name, Words message, Event close);
    // A menu page: a box with a title, at the centre of the canvas.
    GameObject* Page(GameObject* parent, const std::string& name, Vec2 size, Words title);

    Scene& s_;
    const TrackData& t_;
    const RaceSceneContent& c_;
    bool french_ = false;

    GameObject* root_ = nullptr;     // "TrackTemplate"
    GameObject* scripts_ = nullptr;  // "TrackTemplate/Scripts"
    GameObject* cars_ = nullptr;     // "Cars"
    Gameplay* g_ = nullptr;
    GameplayRacing* racing_ = nullptr;
    GameplayTutorial* tutorial_ = nullptr;
    GameplayLocalDual* local_ = nullptr;
    GameplayOnlineDual* online_ = nullptr;
    EscapeShortcut* escape_ = nullptr;  // on "Scripts": what the Escape key taps
    TouchCamera* touch_ = nullptr;
    CameraFollow* follow_ = nullptr;
    GameObject* finish_ref_ = nullptr;
    GameObject* guard_ref_ = nullptr;
    Toggle* movement_toggle_ = nullptr;
};

// The lesson texts of the tutorial (race_scene_texts.cpp): the wrong-move hint (with "-X-" and
// "-Y-"), the 37 steps, and the text shown when the car is out at round 20.
Words WrongMoveText();
const std::vector<Words>& LessonSteps();
Words Round20Text();

}  // namespace gr::race_scene
