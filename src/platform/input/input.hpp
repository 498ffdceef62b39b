#pragma once
// Touch input. Whoever feeds the device (a test, the automation runner, the window) says which
// fingers are down where, in screen pixels with y up; the device samples that once per frame and
// derives each touch's phase and delta. A finger lifted shows for one frame as Ended.

#include <cstdint>
#include <vector>

#include "platform/geom/vec2.hpp"

namespace gr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // The fingers down for the frames to come (replaces the previous set).
    void SetFingers(std::vector<std::pair<int, Vec2>> fingers) { fingers_ = std::move(fingers); }
    void SetFinger(int id, Vec2 pos);
    void LiftFinger(int id);
    void LiftAll() { fingers_.clear(); }
    // Mouse wheel steps since the last frame (positive = away from the user), at a point.
    void AddWheel(float steps, Vec2 at) {
        wheel_pending_ += steps;
        wheel_at_ = at;
    }
    // Keys of the desktop front end that the game acts on.
    void PressEscape() { escape_pending_ = true; }
    // The left (-1) or right (+1) arrow key.
    void PressArrow(int direction) { arrow_pending_ = direction < 0 ? -1 : 1; }

    // Called by the device at the input phase.
    void Sample();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    float wheel() const { return wheel_; }
    Vec2 wheelPosition() const { return wheel_at_; }
    bool escapePressed() const { return escape_; }
    // -1 left, +1 right, 0 neither arrow was pressed this frame.
    int arrowPressed() const { return arrow_; }

  private:
    std::vector<std::pair<int, Vec2>> fingers_;
    std::vector<Touch> touches_;
    float wheel_pending_ = 0, wheel_ = 0;
    Vec2 wheel_at_;
    bool escape_pending_ = false, escape_ = false;
    int arrow_pending_ = 0, arrow_ = 0;
};

}  // namespace gr
