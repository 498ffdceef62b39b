/*
 * Keeps the fingers reported between frames apart from the touches a frame sees. Sample compares
 * the current fingers with the previous touches to derive phases and deltas, then moves the
 * pending wheel, escape and arrow input into the values that the getters return.
 */
#include "platform/input/input.hpp"

#include <algorithm>

namespace gr {

void Input::SetFinger(int id, Vec2 pos) {
    for (auto& f : fingers_) {
        if (f.first == id) {
            f.second = pos;
            return;
        }
    }
    fingers_.emplace_back(id, pos);
}

void Input::LiftFinger(int id) {
    std::erase_if(fingers_, [&](auto& f) { return f.first == id; });
}

void Input::Sample() {
    std::vector<Touch> next;
    for (auto& [id, pos] : fingers_) {
        auto prev = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) {
            // A touch that has ended is no match, so an id put down again in the next frame starts
            // as Began with no delta.
            return t.fingerId == id && t.phase != TouchPhase::Ended &&
                   t.phase != TouchPhase::Canceled;
        });
        Touch t;
        t.fingerId = id;
        t.position = pos;
        if (prev == touches_.end()) {
            t.phase = TouchPhase::Began;
        } else {
            t.deltaPosition = {pos.x - prev->position.x, pos.y - prev->position.y};
            const bool moved = t.deltaPosition.x != 0 || t.deltaPosition.y != 0;
            t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        next.push_back(t);
    }
    for (auto& t : touches_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        const bool still = std::any_of(fingers_.begin(), fingers_.end(),
                                       [&](auto& f) { return f.first == t.fingerId; });
        if (!still) {
            // The lifted finger is reported once more at its last sampled position; the skip above
            // drops it at the following Sample.
            Touch e = t;
            e.deltaPosition = {0, 0};
            e.phase = TouchPhase::Ended;
            next.push_back(e);
        }
    }
    touches_ = std::move(next);
    wheel_ = wheel_pending_;
    // Clearing the pending value makes each step or key press last for one Sample.
    wheel_pending_ = 0;
    escape_ = escape_pending_;
    escape_pending_ = false;
    arrow_ = arrow_pending_;
    arrow_pending_ = 0;
}

}  // namespace gr
