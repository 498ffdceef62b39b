/*
 * Acts as a finger and an observer on a running Device. Gestures write finger positions into the
 * input and step the device after each change, so that a frame sees every position. Tap and the
 * readers first turn a name or path into one object through Find, and pass its refusal on as their
 * own error. Errors travel as optional strings: an empty return means success, and a reader writes
 * its out parameter only then.
 */
#include "platform/driver/driver.hpp"

#include <charconv>
#include <cmath>

#include "platform/ui/ui.hpp"

namespace gr {

std::string Driver::FormatFloat(float v) { return FloatText(v); }

DriverError Driver::Load(const std::string& scene) {
    // Checked first, so that a false from LoadScene below can be reported as a pending request.
    if (!device_.CanLoadScene(scene)) return "no scene named " + scene;
    if (!device_.LoadScene(scene)) return "another scene load is pending";
    for (int i = 0; i < 10; ++i) {
        device_.Step();
        // The name alone would not do: when the scene asked for is already active, it matches even
        // while the request is still pending.
        if (!device_.loadPending() && device_.activeSceneName() == scene) return {};
    }
    return "scene " + scene + " did not load";
}

void Driver::Frames(int n) {
    for (int i = 0; i < n; ++i) device_.Step();
}

void Driver::Seconds(double s) { device_.RunFor(s); }

GameObject* Driver::Find(const std::string& what, bool shown_only, std::string* error) {
    Scene* scene = device_.activeScene();
    auto fail = [&](std::string why) -> GameObject* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!scene) return fail("no scene is loaded");
    // A path skips the shown and uniqueness checks below, so a caller that needs a visible object
    // has to test that itself, as Tap does.
    if (what.find('/') != std::string::npos) {
        GameObject* o = scene->FindPath(what);
        if (!o) return fail("no object at path " + what);
        return o;
    }
    auto all = scene->FindAllNamed(what);
    if (all.empty()) return fail("no object named " + what);
    if (shown_only) {
        // Hidden namesakes go before the count is taken: of three objects with one name and one of
        // them shown, a tap finds that one, while a read with shown_only off is refused with all
        // three paths.
        std::erase_if(all, [](GameObject* o) { return !o->activeInHierarchy(); });
        if (all.empty()) return fail(what + " is hidden");
    }
    if (all.size() > 1) {
        std::string paths;
        for (auto* o : all) paths += " " + o->Path();
        return fail(what + " names " + std::to_string(all.size()) + " objects:" + paths);
    }
    return all.front();
}

DriverError Driver::Tap(const std::string& what) {
    std::string err;
    GameObject* o = Find(what, true, &err);
    if (!o) return err;
    if (!o->activeInHierarchy()) return what + " is hidden";
    UiSystem& ui = device_.ui();
    ui.camera = device_.mainCamera();
    Vec2 at;
    if (!ui.ScreenCenterOf(*o, at)) return what + " is not a control on a canvas";
    const UiHit hit = ui.HitTest(*device_.activeScene(), at);
    // The object's own control; else one inside it (a slot holding its button face); else the
    // control that a graphic of it belongs to (a button's caption).
    auto* own = o->GetComponent<Selectable>();
    if (!own) own = o->GetComponentInChildren<Selectable>();
    if (!own && hit.control && o->IsDescendantOf(&hit.control->gameObject())) own = hit.control;
    if (!own) return what + " is not tappable";
    if (!own->IsActiveAndEnabled()) return what + " is not tappable: its control is disabled";
    if (!own->interactable) return what + " is not interactable";
    if (hit.control != own) {
        const std::string by =
            hit.graphic ? hit.graphic->gameObject().Path() : std::string("nothing");
        return what + " is covered by " + by;
    }
    // The counter and lastTapped are both needed: the counter alone would accept a tap on another
    // control, lastTapped alone an earlier tap on this one. After the frames, own is only compared
    // and not dereferenced, as the tap may have destroyed it.
    const uint64_t taps = ui.tapCount();
    TouchAt(at);
    // The press and the release must both have reached the control: a control that moved, was
    // covered or hidden in between (the view panned under the finger) makes the line fail.
    if (ui.tapCount() == taps || ui.lastTapped() != own) {
        return what + " did not get the tap: the release missed it";
    }
    return {};
}

void Driver::TouchAt(Vec2 screen) {
    constexpr int kTapFinger = 90;
    device_.input().SetFinger(kTapFinger, screen);
    device_.Step();
    device_.input().LiftFinger(kTapFinger);
    device_.Step();
    TouchFreeFrame();
}

void Driver::TouchFreeFrame() { device_.Step(); }

void Driver::Drag(Vec2 a, Vec2 b, double seconds) {
    constexpr int kDragFinger = 91;
    // With a step of 1/60 s, 0.5 s gives 30 intervals, so the loop sets 31 positions and includes
    // both ends. The minimum of 1 keeps t from dividing by zero: a drag of 0 s still puts the
    // finger at a in one frame and at b in the next.
    const int frames =
        std::max(1, static_cast<int>(std::lround(seconds / device_.options().fixed_step)));
    for (int i = 0; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        device_.input().SetFinger(kDragFinger, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        device_.Step();
    }
    device_.input().LiftFinger(kDragFinger);
    device_.Step();
    TouchFreeFrame();
}

void Driver::Pinch(Vec2 c, float from, float to, double seconds) {
    const int frames =
        std::max(1, static_cast<int>(std::lround(seconds / device_.options().fixed_step)));
    for (int i = 0; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // Each finger sits half the distance from the centre: going from 200 to 100, halfway
        // through, the distance is 150 and the fingers are at c.x - 75 and c.x + 75.
        const float half = (from + (to - from) * t) * 0.5f;
        device_.input().SetFingers({{92, {c.x - half, c.y}}, {93, {c.x + half, c.y}}});
        device_.Step();
    }
    device_.input().LiftAll();
    device_.Step();
    TouchFreeFrame();
}

DriverError Driver::Text(const std::string& what, std::string& out) {
    std::string err;
    GameObject* o = Find(what, false, &err);
    if (!o) return err;
    // Qualified with gr:: because inside Driver the plain name Text means this method.
    auto* t = o->GetComponentInChildren<gr::Text>(true);
    if (!t) return what + " has no text";
    out = t->text;
    return {};
}

DriverError Driver::Active(const std::string& what, bool& out) {
    std::string err;
    // Searches hidden objects too, since hidden is a valid answer here; an absent or ambiguous
    // name is an error, not false.
    GameObject* o = Find(what, false, &err);
    if (!o) return err;
    out = o->activeInHierarchy();
    return {};
}

DriverError Driver::Position(const std::string& what, Vec3& out) {
    std::string err;
    GameObject* o = Find(what, false, &err);
    if (!o) return err;
    out = o->position();
    return {};
}

namespace {

// Picks one field out of a component by name. Each override turns the visited value into text and
// lets Take decide whether it is the wanted one; the references are only read, so a visit changes
// nothing in the component.
class FieldReader : public FieldVisitor {
  public:
    explicit FieldReader(std::string want) : want_(std::move(want)) {}
    bool found = false;
    std::string value;
    void OnInt(std::string_view n, int& v) override { Take(n, std::to_string(v)); }
    void OnFloat(std::string_view n, float& v) override { Take(n, Driver::FormatFloat(v)); }
    void OnBool(std::string_view n, bool& v) override { Take(n, v ? "1" : "0"); }
    void OnString(std::string_view n, std::string& v) override { Take(n, v); }
    void OnVec3(std::string_view n, Vec3& v) override {
        Take(n, Driver::FormatFloat(v.x) + " " + Driver::FormatFloat(v.y) + " " +
                    Driver::FormatFloat(v.z));
    }
    void OnColor(std::string_view n, Color& c) override {
        Take(n, Driver::FormatFloat(c.r) + " " + Driver::FormatFloat(c.g) + " " +
                    Driver::FormatFloat(c.b) + " " + Driver::FormatFloat(c.a));
    }
    void OnRef(std::string_view n, RefBase& r) override {
        Take(n, r.Target() ? r.Target()->DebugName() : std::string("null"));
    }
    bool WantsListElements() const override { return want_.find('[') != std::string::npos; }

  private:
    void Take(std::string_view n, std::string v) {
        // The first match wins; later fields of the same name are passed over.
        if (found || n != want_) return;
        found = true;
        value = std::move(v);
    }
    std::string want_;
};

}  // namespace

DriverError Driver::Field(const std::string& what, const std::string& component,
                          const std::string& field, std::string& out) {
    std::string err;
    GameObject* o = Find(what, false, &err);
    if (!o) return err;
    Component* c = o->GetComponentByTypeName(component);
    if (!c) return what + " has no component " + component;
    // Answered before the visit, so it reads the component's own switch even if a field is called
    // enabled too.
    if (field == "enabled") {
        out = c->enabled() ? "1" : "0";
        return {};
    }
    FieldReader r(field);
    c->Fields(r);
    if (!r.found) return component + " has no field " + field;
    out = r.value;
    return {};
}

DriverError Driver::Enable(const std::string& what, const std::string& component, bool on) {
    std::string err;
    GameObject* o = Find(what, false, &err);
    if (!o) return err;
    Component* c = o->GetComponentByTypeName(component);
    if (!c) return what + " has no component " + component;
    c->SetEnabled(on);
    return {};
}

}  // namespace gr
