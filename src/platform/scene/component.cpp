/*
 * Keeps a component's hooks and routines in step with whether it is enabled and its object active.
 * Changes to the enabled flag here and to activity in GameObject both lead to RefreshEnabledState,
 * which compares the wanted state with the last hook called and runs OnEnable or OnDisable on a
 * difference. Routines start only on an active component in a live scene, and stopping one just
 * sets a flag on its shared state.
 */
#include "platform/scene/component.hpp"

#include <algorithm>

#include "platform/device/device.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gr {

Component::~Component() {
    for (auto& r : routines_) r->stopped = true;
}

Scene& Component::scene() const { return object_->scene(); }
Device& Component::device() const { return object_->scene().device(); }
DebugLog& Component::log() const { return device().log(); }
ValueStore& Component::store() const { return device().store(); }

DebugLog* Component::EntityLog() const { return object_ ? object_->EntityLog() : nullptr; }

std::string Component::DebugName() const {
    return (object_ ? object_->Path() : std::string("(detached)")) + "." + std::string(TypeName());
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshEnabledState();
}

void Component::RefreshEnabledState() {
    const bool should = IsActiveAndEnabled() && object_->scene().live();
    if (should && !enabled_called_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Set before the hook runs, so a SetEnabled(false) made inside OnEnable still finds an
        // enable to undo and calls OnDisable.
        enabled_called_ = true;
        OnEnable();
    } else if (!should && enabled_called_) {
        enabled_called_ = false;
        // Routines are stopped first, so RunningRoutineCount already gives 0 inside OnDisable.
        KillRoutines();
        OnDisable();
    }
}

void Component::KillRoutines() {
    for (auto& r : routines_) r->stopped = true;
    // Frames are freed later, outside any routine that may be running now.
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    if (routine.empty()) return {};
    if (!IsActiveAndEnabled() || !object_->scene().live()) {
        log().Write("cannot start routine " + (name.empty() ? std::string("(unnamed)") : name) +
                    " on inactive " + DebugName());
        return {};
    }
    // Forget routines that are over and not on the stack.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) {
        return (r->done || r->stopped) && !r->running;
    });
    std::shared_ptr<RoutineState> s = std::move(routine.state_);
    s->host = this;
    s->scheduler = &device().routines();
    s->name = std::move(name);
    routines_.push_back(s);
    RoutineHandle h{s};
    h.ever_ = true;
    // The routine is listed before it is resumed, so code run by Resume can already stop or count
    // it by name.
    device().routines().Resume(s);
    return h;
}

RoutineHandle Component::StartRoutine(std::string_view name) {
    auto it = routine_table_.find(std::string(name));
    // An unknown name is logged, while a name mapped to an empty factory is skipped silently,
    // which lets a derived class switch a routine off.
    if (it == routine_table_.end() || !it->second) {
        if (it == routine_table_.end())
            log().Write("no routine named " + std::string(name) + " on " + DebugName());
        return {};
    }
    return StartRoutine(it->second(*this), std::string(name));
}

void Component::StopRoutine(std::string_view name) {
    for (auto& r : routines_)
        if (r->name == name) r->stopped = true;
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.Lock()) s->stopped = true;
}

void Component::StopAllRoutines() {
    for (auto& r : routines_) r->stopped = true;
}

int Component::RunningRoutineCount(std::string_view name) const {
    int n = 0;
    // An empty name matches every routine, so the default argument counts all that are neither
    // done nor stopped.
    for (auto& r : routines_)
        if (!r->done && !r->stopped && (name.empty() || r->name == name)) ++n;
    return n;
}

}  // namespace gr
