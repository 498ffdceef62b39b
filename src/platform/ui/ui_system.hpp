#pragma once
// Taps on UI controls: the UI phase of each frame hit-tests touches against the controls shown,
// topmost first, and dispatches at most one tap a frame. A tap is a press and a release over the
// same control; covers (raycast graphics with no control) block what lies under them.

#include <cstdint>
#include <map>
#include <string>

#include "platform/input/input.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class Scene;
class Camera;

struct UiHit {
    Graphic* graphic = nullptr;     // topmost raycast graphic under the point
    Selectable* control = nullptr;  // the control that handles it (nullptr: blocked / nothing)
    Dropdown* dropdown = nullptr;   // an open dropdown's option row was hit
    int option = -1;
};

class UiSystem {
  public:
    // Hit test at a screen point (pixels, y up).
    UiHit HitTest(Scene& scene, Vec2 screen) const;
    // Screen point of the centre of a UI object's rectangle (pixels, y up); false when the
    // object is not a UI object (no RectUI under a canvas) or no camera shows it.
    bool ScreenCenterOf(const GameObject& o, Vec2& out) const;
    // Converts a screen point into the local frame of a UI object.
    bool ScreenToLocal(const GameObject& o, Vec2 screen, Vec2& out) const;
    // The UI phase.
    void Dispatch(Scene& scene, const Input& input);
    // True when some raycast graphic lies under the point.
    bool IsOverUi(Scene& scene, Vec2 screen) const { return HitTest(scene, screen).graphic; }
    // The text field that has the keyboard, if any.
    InputField* Focused(Scene& scene) const;
    void Reset() { presses_.clear(); }
    // Taps dispatched so far, and the control that got the last one (for the test driver, which
    // checks that its tap reached the control it aimed at).
    uint64_t tapCount() const { return tap_count_; }
    const Selectable* lastTapped() const { return last_tapped_; }

    float canvasScale = 1.0f;  // screen pixels per reference-canvas unit
    Camera* camera = nullptr;  // the main camera, for world canvases; set each frame

  private:
    struct Press {
        std::weak_ptr<Entity> control;
        std::weak_ptr<Entity> dropdown;
        int option = -1;
    };
    std::map<int, Press> presses_;
    uint64_t tap_count_ = 0;
    const Selectable* last_tapped_ = nullptr;  // compared, never called through
};

}  // namespace gr
