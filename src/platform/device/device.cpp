/*
 * Runs a device: it owns the scene, clock, input, store and routines, and Step drives them through
 * one frame in a fixed order. Scene changes and callbacks are queued and taken up at set points of
 * a frame, so the code that asks for them finishes first. RunFor repeats fixed steps, and Quit
 * ends the run and saves the store.
 */
#include "platform/device/device.hpp"

#include <algorithm>

#include "platform/render/render_components.hpp"

namespace gr {

// The initializers read options_, since the parameter has been moved from; options_ must therefore
// stay declared before the members that use it.
Device::Device(DeviceOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      routines_(&clock_.time_, &clock_.frame_),
      screen_w_(options_.screen_width),
      screen_h_(options_.screen_height) {
    // A headless step is never below 1/360 s (zero or less would stop game time, and RunFor
    // would never end) nor longer than the 0.1 s that one frame may last.
    constexpr double kMinStep = 1.0 / 360, kMaxStep = 0.1;
    // Written with a negation so that NaN is also replaced.
    if (!(options_.fixed_step >= kMinStep)) options_.fixed_step = kMinStep;
    if (options_.fixed_step > kMaxStep) options_.fixed_step = kMaxStep;
    log_.SetEcho(options_.echo_log);
    store_ = ValueStore::Open(options_.store_path, [this](const std::string& l) { log_.Write(l); });
    routines_.SetLog([this](const std::string& l) { log_.Write(l); });
    routines_.SetErrorsFatal(options_.routine_errors_fatal);
    ui_.canvasScale = static_cast<float>(screen_h_) / kCanvasHeight;
}

Device::~Device() {
    // Quit needs the living scene. The scene is then released by hand, while the device's other
    // members still exist for its components.
    if (!quit_) Quit();
    scene_.reset();
    residents_.clear();
}

void Device::SetScreenSize(int w, int h) {
    // At least one pixel, so that canvasScale stays above zero.
    screen_w_ = std::max(1, w);
    screen_h_ = std::max(1, h);
    ui_.canvasScale = static_cast<float>(screen_h_) / kCanvasHeight;
}

void Device::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

bool Device::LoadScene(const std::string& name) {
    // The first request of a frame wins; later ones are refused until it has been carried out.
    if (!pending_scene_.empty()) return false;
    if (!CanLoadScene(name)) {
        log_.Write("scene " + name + " cannot be loaded: no such scene");
        return false;
    }
    pending_scene_ = name;
    return true;
}

void Device::ReloadActiveScene() {
    if (scene_) LoadScene(scene_->name());
}

Camera* Device::mainCamera() { return scene_ ? scene_->FindComponent<Camera>() : nullptr; }

void Device::FinishPendingLoad() {
    if (pending_scene_.empty()) return;
    const std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    // The old scene goes first, with its routines, so nothing of it runs in the new one.
    scene_.reset();
    ui_.Reset();
    auto next = std::make_unique<Scene>(this, name);
    builders_.at(name)(*next);
    // Set only after the builder is done, so mainCamera() gives null while building. RunLoadPhase
    // comes later, when the device already reports the new scene.
    scene_ = std::move(next);
    ++scene_loads_;
    scene_->RunLoadPhase();
}

void Device::DeliverCallbacks() {
    // The queue is emptied before the calls, so a callback posted by a callback waits for the next
    // delivery instead of prolonging this one.
    auto batch = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : batch) cb();
}

void Device::Step() { Step(options_.fixed_step); }

void Device::Step(double dt) {
    dt = std::clamp(dt, 0.0, 0.1);
    // The clock moves first, so everything in this frame sees the same time.
    ++clock_.frame_;
    clock_.delta_ = static_cast<float>(dt);
    clock_.time_ += dt;

    FinishPendingLoad();                                        // 1
    if (!options_.callbacks_after_updates) DeliverCallbacks();  // 2
    input_.Sample();                                            // 3
    // Stays valid to the end of the step, because a LoadScene from here on only sets the pending
    // name.
    Scene* s = scene_.get();
    if (s) {
        ui_.camera = mainCamera();
        for (Component* c : *s->WalkOrder()) {  // 4
            // Tested for each component at its turn, as an earlier Start may have disabled or
            // destroyed it. One that starts here gets its first Update in this same frame.
            if (!c->started_ && c->enabled_called_ && !c->destroyed_) {
                c->started_ = true;
                c->Start();
            }
        }
        physics_.Step(*s);                      // 5
        for (Component* c : *s->WalkOrder()) {  // 6
            if (c->started_ && c->enabled_called_ && !c->destroyed_) c->Update();
        }
        // Looked up again because the updates may have changed which camera there is.
        ui_.camera = mainCamera();
        ui_.Dispatch(*s, input_);  // 7
    }
    routines_.RunTimedWaits();  // 8
    if (s) {
        for (Component* c : *s->WalkOrder()) {  // 9
            if (c->started_ && c->enabled_called_ && !c->destroyed_) c->LateUpdate();
        }
    }
    if (options_.callbacks_after_updates) DeliverCallbacks();
    if (onRender) onRender(*this);     // 10
    routines_.RunEndOfFrameWaits();    // 11
    if (s) s->DestroyPending();        // 12
    store_->EndOfFrame(clock_.time_);  // 13
    // Rethrown last, so the frame's cleanup and the store's turn are not skipped.
    if (auto error = routines_.TakeFatalError()) std::rethrow_exception(error);
}

void Device::RunFor(double seconds) {
    // The small margin keeps rounding in the summed steps from adding one: 1 s at 1/60 s is 60
    // steps, not 61.
    const double end = clock_.time_ + seconds - 1e-9;
    while (clock_.time_ < end) Step();
}

void Device::Quit() {
    if (quit_) return;
    // Set before QuitAll, so a Quit called from there returns at once. Saving comes last to
    // include what the components store while quitting.
    quit_ = true;
    if (scene_) scene_->QuitAll();
    store_->Save();
}

}  // namespace gr
