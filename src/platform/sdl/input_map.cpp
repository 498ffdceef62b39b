/*
 * Turns SDL events into finger, wheel and key input for the device, and into text for the focused
 * input field. Mouse and touch positions pass through ToView and then share one set of small
 * finger ids, the mouse using 0. A finger pressed and released between two steps stays down until
 * AfterStep, so AfterStep has to follow each step. Handle returns an action only for quitting and
 * toggling fullscreen, which are left to the caller.
 */
#include "platform/sdl/input_map.hpp"

#include <algorithm>

#include "platform/device/device.hpp"

namespace gr {

// Fits the largest 16:9 view into the output and centres it. For 1920x1200 the full width gives
// height 1080, with bars of 60 above and below. For 1000x500 the width would need height 562, so
// the height rules instead: 888x500, starting at x 56. The clamps to 1 keep a zero-sized output
// from giving an empty view.
SDL_Rect LetterboxView(int output_w, int output_h) {
    output_w = std::max(1, output_w);
    output_h = std::max(1, output_h);
    int w = output_w, h = output_w * 9 / 16;
    if (h > output_h) {
        h = output_h;
        w = output_h * 16 / 9;
    }
    w = std::max(1, w);
    h = std::max(1, h);
    return {(output_w - w) / 2, (output_h - h) / 2, w, h};
}

// Window units become output pixels relative to the view, with y counted up from its bottom edge.
// With scale 2 and a 1920x1080 view at (0, 60), window point (100, 80) gives (200, 980). A point
// on the bars falls outside the view's range and is not clamped.
Vec2 InputMapper::ToView(float wx, float wy, const ViewGeometry& g) {
    const float px = wx * g.scale_x - static_cast<float>(g.view.x);
    const float py = wy * g.scale_y - static_cast<float>(g.view.y);
    return {px, static_cast<float>(g.view.h) - py};
}

int InputMapper::FreeId() const {
    // The smallest unused id: with 0 and 2 taken, the result is 1. Ids waiting for a held release
    // still count as taken.
    int id = 0;
    while (in_use_.count(id)) ++id;
    return id;
}

void InputMapper::Press(int id, Vec2 p) {
    // Without this, a release held from an earlier press of the same id would make AfterStep lift
    // the new press.
    held_releases_.erase(id);
    in_use_.insert(id);
    pressed_since_step_.insert(id);
    device_.input().SetFinger(id, p);
}

void InputMapper::Release(int id, Vec2 p) {
    device_.input().SetFinger(id, p);  // the release happens where the finger was last
    // The step has not seen this press yet, and lifting now would hide the tap from it. The id
    // stays in use until AfterStep lifts the finger.
    if (pressed_since_step_.count(id)) {
        held_releases_.insert(id);
        return;
    }
    device_.input().LiftFinger(id);
    in_use_.erase(id);
}

void InputMapper::AfterStep() {
    // Presses up to here have been through a step, so their later releases take effect at once.
    pressed_since_step_.clear();
    for (int id : held_releases_) {
        device_.input().LiftFinger(id);
        in_use_.erase(id);
    }
    held_releases_.clear();
}

InputMapper::Action InputMapper::Handle(const SDL_Event& e, const ViewGeometry& g) {
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; taking them here would count
            // each touch twice, as the finger events below handle it.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse_at_ = ToView(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g);
            if (!mouse_down_) {
                mouse_down_ = true;
                Press(0, mouse_at_);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Followed even with the button up, since the wheel event reports its steps at this
            // position.
            mouse_at_ = ToView(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), g);
            if (mouse_down_) device_.input().SetFinger(0, mouse_at_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse_at_ = ToView(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g);
            if (mouse_down_) {
                mouse_down_ = false;
                Release(0, mouse_at_);
            }
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float steps = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign, so negating it gives both settings the
            // same direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0) device_.input().AddWheel(steps, mouse_at_);
            break;
        }
        // The division by the scale cancels the multiplication in ToView: x 0.5 of an output 1920
        // wide at scale 2 is 480 here and 960 again inside ToView.
        case SDL_FINGERDOWN: {
            // Touch positions are fractions of the window.
            const Vec2 p = ToView(e.tfinger.x * static_cast<float>(g.output_w) / g.scale_x,
                                  e.tfinger.y * static_cast<float>(g.output_h) / g.scale_y, g);
            if (touch_ids_.count(e.tfinger.fingerId)) break;
            const int id = FreeId();
            touch_ids_[e.tfinger.fingerId] = id;
            Press(id, p);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = touch_ids_.find(e.tfinger.fingerId);
            if (it == touch_ids_.end()) break;
            device_.input().SetFinger(
                it->second, ToView(e.tfinger.x * static_cast<float>(g.output_w) / g.scale_x,
                                   e.tfinger.y * static_cast<float>(g.output_h) / g.scale_y, g));
            break;
        }
        case SDL_FINGERUP: {
            auto it = touch_ids_.find(e.tfinger.fingerId);
            if (it == touch_ids_.end()) break;
            const int id = it->second;
            // Forgotten at once, even if Release holds the small id, so the same SDL finger can
            // press again under a new id.
            touch_ids_.erase(it);
            Release(id, ToView(e.tfinger.x * static_cast<float>(g.output_w) / g.scale_x,
                               e.tfinger.y * static_cast<float>(g.output_h) / g.scale_y, g));
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_F11 && !e.key.repeat) return Action::ToggleFullscreen;
            Scene* scene = device_.activeScene();
            InputField* field = scene ? device_.ui().Focused(*scene) : nullptr;
            // Backspace and a first Enter end here when a field has focus; other keys, Escape and
            // the arrows among them, go on to the device.
            if (field) {
                if (key == SDLK_BACKSPACE) {
                    // Removes the last code point, not the last byte.
                    std::string t = field->text;
                    // UTF-8 continuation bytes look like 10xxxxxx. For "aé" (61 C3 A9) the loop
                    // drops A9, the line after it drops the lead byte C3, and "a" remains.
                    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80)
                        t.pop_back();
                    if (!t.empty()) t.pop_back();
                    field->SetText(t);
                    break;
                }
                if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !e.key.repeat) {
                    field->Submit();
                    break;
                }
            }
            if (key == SDLK_ESCAPE && !e.key.repeat) device_.input().PressEscape();
            if (key == SDLK_LEFT) device_.input().PressArrow(-1);
            if (key == SDLK_RIGHT) device_.input().PressArrow(1);
            break;
        }
        case SDL_TEXTINPUT: {
            Scene* scene = device_.activeScene();
            // Typed text is added at the end of the field; without a scene or a focused field it
            // is dropped.
            if (InputField* field = scene ? device_.ui().Focused(*scene) : nullptr)
                field->SetText(field->text + e.text.text);
            break;
        }
        default:
            break;
    }
    return Action::None;
}

}  // namespace gr
