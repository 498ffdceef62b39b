#pragma once
// Maps SDL's events onto the device's touches, in pixels of the game's view with y up:
//   mouse: finger 0 (press, move while pressed, release); wheel: pinch steps (Input::AddWheel)
//   touch screens: each SDL finger a finger of its own (the lowest free id)
//   Escape: Input::PressEscape; F11: full screen; text keys: the focused text field
// A press and release within one frame would never be seen by the frame's sampling, so such a
// release is held back until after the next frame.

#include <SDL.h>

#include <map>
#include <set>

#include "platform/geom/vec2.hpp"

namespace gr {

class Device;

// Where the game's view lies in the window.
struct ViewGeometry {
    SDL_Rect view{0, 0, 1280, 720};  // output pixels
    float scale_x = 1, scale_y = 1;  // output pixels per window coordinate (HiDPI)
    int output_w = 1280, output_h = 720;
};

// The largest 16:9 rectangle centred in an output of w x h pixels.
SDL_Rect LetterboxView(int output_w, int output_h);

class InputMapper {
  public:
    enum class Action { None, Quit, ToggleFullscreen };

    explicit InputMapper(Device& device) : device_(device) {}
    Action Handle(const SDL_Event& e, const ViewGeometry& g);
    // After each frame: releases held back for the frame that has now seen their press.
    void AfterStep();

    // A window point (window coordinates) in view pixels, y up.
    static Vec2 ToView(float wx, float wy, const ViewGeometry& g);

  private:
    void Press(int id, Vec2 p);
    void Release(int id, Vec2 p);
    int FreeId() const;

    Device& device_;
    bool mouse_down_ = false;
    Vec2 mouse_at_;
    std::map<SDL_FingerID, int> touch_ids_;
    std::set<int> in_use_;
    std::set<int> pressed_since_step_;
    std::set<int> held_releases_;
};

}  // namespace gr
