#pragma once
// A Device is one running game: its store, scenes, clock, random source, input, UI, contacts,
// routines, log, audio and services. Nothing is shared between devices, so tests can run two
// side by side in one process. Device::Step runs one frame; docs/frame.md gives its phases.

#include <cstdint>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/device/clock.hpp"
#include "platform/device/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/routine/routine.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/value_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace gr {

class AudioBackend;
class Camera;

struct DeviceOptions {
    std::string store_path;        // "" keeps the store in memory
    uint64_t seed = 1;             // random source
    double fixed_step = 1.0 / 60;  // seconds per frame for Step()
    int screen_width = 1280;       // pixels of the game's view
    int screen_height = 720;
    bool echo_log = false;                 // also print the debug log to stderr
    bool callbacks_after_updates = false;  // deliver service callbacks after late update
    // An exception in a routine stops that routine with a log line and the frame goes on; tests
    // that want it fatal get it rethrown from Step once the frame has completed.
    bool routine_errors_fatal = false;
};

class Device {
  public:
    explicit Device(DeviceOptions options = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    ValueStore& store() { return *store_; }
    DebugLog& log() { return log_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    UiSystem& ui() { return ui_; }
    RoutineScheduler& routines() { return routines_; }
    AudioBackend* audio() { return audio_; }
    void SetAudio(AudioBackend* backend) { audio_ = backend; }
    const DeviceOptions& options() const { return options_; }

    // Screen size in pixels of the game's view (the window's letterboxed 16:9 area).
    int screenWidth() const { return screen_w_; }
    int screenHeight() const { return screen_h_; }
    void SetScreenSize(int w, int h);

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool CanLoadScene(const std::string& name) const { return builders_.count(name) > 0; }
    // Asks for a scene; it replaces the active one at the start of the next frame. A request
    // made while another is pending is ignored; an unknown name is refused with a log line.
    bool LoadScene(const std::string& name);
    void ReloadActiveScene();
    bool loadPending() const { return !pending_scene_.empty(); }
    // Scenes loaded so far: tells a scene from the one before it, even where the new one took
    // the old one's memory (a reload).
    uint64_t sceneLoads() const { return scene_loads_; }
    Scene* activeScene() { return scene_.get(); }
    std::string activeSceneName() const { return scene_ ? scene_->name() : std::string(); }
    // The scene's main camera: the first active Camera.
    Camera* mainCamera();

    // One frame with the fixed step, or with a given step (clamped to [0, 0.1] s).
    void Step();
    void Step(double dt);
    // Frames until `seconds` of game time have passed.
    void RunFor(double seconds);
    // Quit hooks, then a final save of the store.
    void Quit();

    // Service callbacks, delivered on the frame's callback phase.
    void Post(std::function<void()> callback) { callbacks_.push_back(std::move(callback)); }
    // The render phase (the window installs it; headless runs have none).
    std::function<void(Device&)> onRender;

    // What outlives scenes (such as the multiplayer controller): one lazily created T.
    template <class T>
    T& Resident() {
        auto& slot = residents_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::shared_ptr<void>(new T(*this), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

  private:
    void FinishPendingLoad();
    void DeliverCallbacks();

    DeviceOptions options_;
    DebugLog log_;
    std::unique_ptr<ValueStore> store_;
    Clock clock_;
    Random random_;
    Input input_;
    UiSystem ui_;
    PhysicsSystem physics_;
    RoutineScheduler routines_;
    AudioBackend* audio_ = nullptr;
    int screen_w_, screen_h_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string pending_scene_;
    uint64_t scene_loads_ = 0;
    std::vector<std::function<void()>> callbacks_;
    std::map<std::type_index, std::shared_ptr<void>> residents_;
    bool quit_ = false;
};

}  // namespace gr
