/*
 * Scales target objects over time when a named parameter flips: SetBool queues each matching
 * transition, and Update advances the queued ones, then drops those that have run out.
 */
#include "platform/scene/animator.hpp"

#include <algorithm>

#include "platform/device/device.hpp"
#include "platform/scene/object.hpp"

namespace gr {

void Animator::SetBool(const std::string& name, bool value) {
    auto it = params_.find(name);
    // A name not seen before counts as changed, even when set to false.
    const bool changed = it == params_.end() || it->second != value;
    params_[name] = value;
    if (!changed) return;
    for (size_t i = 0; i < transitions.size(); ++i) {
        const Transition& t = transitions[i];
        if (t.parameter != name || t.when != value) continue;
        if (GameObject* o = t.target.Get()) o->SetLocalScale({t.from, t.from});
        playing_.push_back({i, 0.0f});
    }
}

void Animator::Update() {
    const float dt = device().clock().deltaTime();
    for (auto& p : playing_) {
        const Transition& t = transitions[p.index];
        p.elapsed += dt;
        // With from 0, to 1 and seconds 0.3, an elapsed 0.15 gives k 0.5 and scale 0.5; zero
        // seconds jumps straight to the end.
        const float k = t.seconds > 0 ? std::min(1.0f, p.elapsed / t.seconds) : 1.0f;
        const float s = t.from + (t.to - t.from) * k;
        if (GameObject* o = t.target.Get()) o->SetLocalScale({s, s});
    }
    std::erase_if(playing_, [&](const Playing& p) {
        const Transition& t = transitions[p.index];
        return p.elapsed >= t.seconds;
    });
}

}  // namespace gr
