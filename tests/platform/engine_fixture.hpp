#pragma once
// Small fixtures shared by the engine's tests: a probe component that records its hooks into a
// log owned by the test, a rig that loads a scene built by a lambda, scripted routines, and UI
// helpers.

#include <functional>
#include <string>
#include <vector>

#include "platform/device/device.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui.hpp"

namespace gr::testing {

using Log = std::vector<std::string>;

// Records "Hook Label" lines and runs optional callbacks on each hook.
class Probe : public Cloneable<Probe> {
  public:
    Probe() = default;
    explicit Probe(Log* l, std::string lab = {}) : log(l), label(std::move(lab)) {}
    std::string_view TypeName() const override { return "Probe"; }
    void Fields(FieldVisitor& v) override {
        v("count", count);
        v("value", value);
        v("target", target);
        v("items", items);
    }

    Log* log = nullptr;
    std::string label;  // defaults to the object's name
    int count = 0;
    float value = 0;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> items;
    std::function<void(Probe&)> on_start, on_update, on_destroy;
    std::function<void(Probe&, Collider2D&)> on_trigger;

    void Hit() {
        ++count;
        Note("Hit");
    }
    void Note(const std::string& what) {
        if (log) log->push_back(what + " " + Name());
    }
    std::string Name() const { return label.empty() ? gameObject().name() : label; }

    // Opens the protected table to tests.
    void Map(std::string name, RoutineFactory f) { MapRoutine(std::move(name), std::move(f)); }

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (on_start) on_start(*this);
    }
    void Update() override {
        Note("Update");
        if (on_update) on_update(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (on_destroy) on_destroy(*this);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        if (log) log->push_back("Trigger " + Name() + " " + other.gameObject().name());
        if (on_trigger) on_trigger(*this, other);
    }
};

// A device and the log its probes write to. The log is declared first so that it outlives the
// device, whose teardown still runs hooks.
struct Rig {
    Log log;
    Device device;

    explicit Rig(DeviceOptions o = {}) : device(std::move(o)) {}

    // Registers `build` as scene `name`, loads it and runs its first frame.
    Scene& Load(SceneBuilder build, const std::string& name = "Test") {
        device.RegisterScene(name, std::move(build));
        device.LoadScene(name);
        device.Step();
        return *device.activeScene();
    }
    Probe* AddProbe(GameObject* o, std::string label = {}) {
        return o->AddComponent<Probe>(&log, std::move(label));
    }
    // Log lines written since `from`.
    Log Since(size_t from) const {
        return Log(log.begin() + static_cast<std::ptrdiff_t>(from), log.end());
    }
};

// A routine that records its steps ("name k @frame") and waits as told between them.
enum class Wait { Next, EndOfFrame, Zero };

inline Routine Steps(Log* log, const Clock* clock, std::string name, std::vector<Wait> waits) {
    int step = 0;
    log->push_back(name + " " + std::to_string(step++) + " @" +
                   std::to_string(clock->frameCount()));
    for (Wait w : waits) {
        switch (w) {
            case Wait::Next:
                co_await NextFrame{};
                break;
            case Wait::EndOfFrame:
                co_await EndOfFrame{};
                break;
            case Wait::Zero:
                co_await WaitSeconds{0};
                break;
        }
        log->push_back(name + " " + std::to_string(step++) + " @" +
                       std::to_string(clock->frameCount()));
    }
}

// A routine that records each frame it runs in, for ever.
inline Routine Forever(Log* log, const Clock* clock, std::string name) {
    for (;;) {
        log->push_back(name + " @" + std::to_string(clock->frameCount()));
        co_await NextFrame{};
    }
}

// UI objects on the 1280 x 720 reference canvas.
inline GameObject* AddCanvas(Scene& s, const std::string& name, int order = 0,
                             Canvas::Mode mode = Canvas::Mode::Screen,
                             GameObject* parent = nullptr) {
    GameObject* o = s.CreateObject(name, parent);
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    c->mode = mode;
    return o;
}

inline GameObject* AddRect(Scene& s, GameObject* parent, const std::string& name, Vec2 at,
                           Vec2 size) {
    GameObject* o = s.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->AddComponent<RectUI>()->size = size;
    return o;
}

// A button with an image face whose click calls target->Hit().
inline Button* AddButton(Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                         Probe* target) {
    GameObject* o = AddRect(s, parent, name, at, size);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    if (target) b->onClick.push_back(Bind(target, "Hit", &Probe::Hit));
    return b;
}

// A press and a release at a screen point, one frame each.
inline void TapAt(Device& d, Vec2 p) {
    d.input().SetFinger(7, p);
    d.Step();
    d.input().LiftFinger(7);
    d.Step();
}

}  // namespace gr::testing
