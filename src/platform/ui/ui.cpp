/*
 * Implements the controls and the path from a touch to their handlers. Dispatch hit-tests each new
 * touch, remembers per finger what it pressed, sends moves to that control as drags, and taps it
 * if the finger lifts over it again. HitTest relies on ScreenToLocal and LocalRect sharing one
 * pivot-centred space. The controls store a changed value first and then pass it to their bindings
 * through Invoke.
 */
#include <algorithm>
#include <cmath>

#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace gr {

void Invoke(const Event& event, const EventArgs& args, DebugLog& log) {
    // Copy: a handler may rebind or destroy the control.
    const Event copy = event;
    for (const Binding& b : copy) {
        // Looked up for each binding in turn, because an earlier handler may have destroyed a
        // later one's target.
        Component* target = b.target.Get();
        if (!target || target->destroyed()) {
            log.Write("event handler " + b.handler + " skipped: its target is gone");
            continue;
        }
        if (!b.call) continue;
        EventArgs a = args;
        // The binding's own argument applies only when the event brings 0: a button bound with 3
        // sends empty args, so its handler gets 3.
        if (b.argument != 0 && a.i == 0) a.i = b.argument;
        b.call(*target, a);
    }
}

namespace {
// Visits each binding under an indexed name such as "onClick[0].target". The callable and the
// argument are not visited.
void VisitEvent(FieldVisitor& v, const std::string& name, Event& e) {
    for (size_t i = 0; i < e.size(); ++i) {
        v(name + "[" + std::to_string(i) + "].target", static_cast<RefBase&>(e[i].target));
        v(name + "[" + std::to_string(i) + "].handler", e[i].handler);
    }
}
}  // namespace

// The corners are relative to the pivot, which is the local origin: size 200 x 100 with pivot
// (0.5, 0.5) spans (-100, -50) to (100, 50).
void RectUI::LocalRect(Vec2& min, Vec2& max) const {
    const Vec2 s = EffectiveSize();
    min = {-pivot.x * s.x, -pivot.y * s.y};
    max = {(1 - pivot.x) * s.x, (1 - pivot.y) * s.y};
}

Vec2 RectUI::EffectiveSize() const {
    if (!stretch) return size;
    return {kCanvasWidth, kCanvasHeight};
}

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    VisitEvent(v, "onClick", onClick);
}

void Button::OnTap() { Invoke(onClick, EventArgs{}, log()); }

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("isOn", is_on_);
    VisitEvent(v, "onValueChanged", onValueChanged);
}

void Toggle::SetIsOn(bool on) {
    if (is_on_ == on) return;
    // Stored before the handlers run, so they read the new state, and one that sets the same state
    // again returns early instead of recursing. Without an object the state changes silently.
    is_on_ = on;
    EventArgs a;
    a.i = on ? 1 : 0;
    a.f = on ? 1.0f : 0.0f;
    if (object()) Invoke(onValueChanged, a, log());
}

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("value", value_);
    v("minValue", minValue);
    v("maxValue", maxValue);
    VisitEvent(v, "onValueChanged", onValueChanged);
}

float Slider::Normalize(float v) const {
    // NaN would pass through std::clamp unchanged, so it is replaced first. Ordering the limits
    // lets minValue be the larger one.
    if (std::isnan(v)) v = minValue;
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    // Normalized before the comparison, so with wholeNumbers a drag from 2.2 to 2.4 stays at 2 and
    // notifies nobody.
    v = Normalize(v);
    if (v == value_) return;
    value_ = v;
    EventArgs a;
    a.f = v;
    // Truncates: 2.7 is passed as 2 in `i`, while `f` keeps the full value.
    a.i = static_cast<int>(v);
    if (object()) Invoke(onValueChanged, a, log());
}

void Slider::SetValueWithoutNotify(float v) { value_ = Normalize(v); }

void Slider::OnDrag(Vec2 local_point) {
    auto* rect = gameObject().GetComponent<RectUI>();
    if (!rect) return;
    Vec2 mn, mx;
    rect->LocalRect(mn, mx);
    // On a rect from -100 to 100, x = 50 gives t = 0.75, so a 0 to 10 slider is set to 7.5. A rect
    // without width gives minValue.
    const float t = mx.x > mn.x ? (local_point.x - mn.x) / (mx.x - mn.x) : 0.0f;
    SetValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue));
}

void Dropdown::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("value", value_);
    v("options", options);
    VisitEvent(v, "onValueChanged", onValueChanged);
}

void Dropdown::SetValue(int v) {
    // With no options the upper bound below would be -1, under the lower bound, which std::clamp
    // does not allow.
    if (options.empty()) return;
    v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value_) return;
    value_ = v;
    EventArgs a;
    a.i = v;
    if (object()) Invoke(onValueChanged, a, log());
}

void Dropdown::SetValueWithoutNotify(int v) {
    if (options.empty()) return;
    value_ = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

// Gives the row under the point, or -1 when it is on the control itself, beside the list or past
// the last option.
int Dropdown::OptionAt(Vec2 local_point) const {
    auto* rect = gameObject().GetComponent<RectUI>();
    if (!rect) return -1;
    Vec2 mn, mx;
    rect->LocalRect(mn, mx);
    const float h = mx.y - mn.y;
    if (local_point.x < mn.x || local_point.x > mx.x || h <= 0) return -1;
    const float below = mn.y - local_point.y;  // rows hang under the control
    if (below < 0) return -1;
    // Rows are as tall as the control and counted downwards from its bottom edge: with height 40
    // and bottom at -20, y = -70 is 50 below, which is row 1.
    const int row = static_cast<int>(below / h);
    return row < static_cast<int>(options.size()) ? row : -1;
}

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("text", text);
    VisitEvent(v, "onValueChanged", onValueChanged);
    VisitEvent(v, "onEndEdit", onEndEdit);
}

// characterLimit counts UTF-8 code points, not bytes; 0 or less means no limit.
void InputField::SetText(const std::string& t) {
    std::string next = t;
    if (characterLimit > 0) {
        // Cut at a code-point boundary.
        int points = 0;
        size_t i = 0;
        while (i < next.size()) {
            const unsigned char c = static_cast<unsigned char>(next[i]);
            // Bytes of the form 10xxxxxx continue a code point and are not counted. With a limit
            // of 2, "aéb" stops at the "b", at byte 3, so both bytes of "é" are kept.
            if ((c & 0xC0) != 0x80) {
                if (points == characterLimit) break;
                ++points;
            }
            ++i;
        }
        next.resize(i);
    }
    // Compared after the cut, so typing past the limit raises no event.
    if (next == text) return;
    text = next;
    EventArgs a;
    a.s = text;
    if (object()) Invoke(onValueChanged, a, log());
}

void InputField::Submit() {
    // Focus is dropped before the handlers run, so one of them may focus the field again.
    // onEndEdit fires even when the text has not changed.
    focused = false;
    EventArgs a;
    a.s = text;
    if (object()) Invoke(onEndEdit, a, log());
}

// The nearest canvas counts, starting with the object itself; the result has no canvas when there
// is none up to the root.
UiPlacement PlacementOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (auto* c = p->GetComponent<Canvas>()) return {c, c->mode == Canvas::Mode::World};
    }
    return {};
}

// ---- hit testing --------------------------------------------------------------------------

bool UiSystem::ScreenToLocal(const GameObject& o, Vec2 screen, Vec2& out) const {
    const UiPlacement pl = PlacementOf(o);
    if (!pl.canvas) return false;
    Vec3 p;
    if (pl.world) {
        if (!camera) return false;
        p = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    } else {
        p = {screen.x / canvasScale, screen.y / canvasScale, 0};
    }
    auto* rect = o.GetComponent<RectUI>();
    if (rect && rect->stretch && !pl.world) {
        // Full-screen areas are laid over the whole canvas, whatever their own position.
        out = {p.x - kCanvasWidth * rect->pivot.x, p.y - kCanvasHeight * rect->pivot.y};
        return true;
    }
    // The object's own z puts the point in its plane before the inverse transform.
    const Vec3 local = o.InverseTransformPoint({p.x, p.y, o.position().z});
    out = {local.x, local.y};
    return true;
}

bool UiSystem::ScreenCenterOf(const GameObject& o, Vec2& out) const {
    const UiPlacement pl = PlacementOf(o);
    auto* rect = o.GetComponent<RectUI>();
    if (!pl.canvas || !rect) return false;
    Vec2 mn, mx;
    rect->LocalRect(mn, mx);
    // The middle of the rect, not the pivot: with pivot (0, 0) and size 100 x 40 it is (50, 20).
    const Vec2 mid{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    if (!pl.world) {
        if (rect->stretch) {
            out = {kCanvasWidth * 0.5f * canvasScale, kCanvasHeight * 0.5f * canvasScale};
            return true;
        }
        const Vec3 c = o.TransformPoint({mid.x, mid.y, 0});
        out = {c.x * canvasScale, c.y * canvasScale};
        return true;
    }
    if (!camera) return false;
    const Vec3 w = o.TransformPoint({mid.x, mid.y, 0});
    const Vec3 s = camera->WorldToScreenPoint(w);
    out = {s.x, s.y};
    return true;
}

// Finds the topmost graphic under the point, then the control that owns it by walking up its
// parents. An expanded dropdown is answered first and ends the search.
UiHit UiSystem::HitTest(Scene& scene, Vec2 screen) const {
    UiHit hit;
    // An open dropdown's list lies over everything.
    for (Dropdown* d : scene.FindComponents<Dropdown>()) {
        if (!d->expanded) continue;
        Vec2 local;
        if (!ScreenToLocal(d->gameObject(), screen, local)) continue;
        // The hit is returned even for row -1, so an open list catches presses everywhere and
        // Dispatch can close it on a press outside.
        const int row = d->OptionAt(local);
        hit.dropdown = d;
        hit.option = row;
        return hit;
    }
    struct Key {
        int layer;
        float depth;  // screen: canvas order; world: nearness to the camera
        size_t order;
    };
    Key best{-1, 0, 0};
    Graphic* best_g = nullptr;
    const std::vector<Component*>& graphics = scene.ComponentsOf<Graphic>();
    for (size_t i = 0; i < graphics.size(); ++i) {
        auto* g = static_cast<Graphic*>(graphics[i]);
        if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
        auto* rect = g->gameObject().GetComponent<RectUI>();
        if (!rect) continue;
        const UiPlacement pl = PlacementOf(g->gameObject());
        if (!pl.canvas) continue;
        Vec2 local;
        if (!ScreenToLocal(g->gameObject(), screen, local)) continue;
        Vec2 mn, mx;
        rect->LocalRect(mn, mx);
        if (local.x < mn.x || local.x > mx.x || local.y < mn.y || local.y > mx.y) continue;
        // Screen canvases are layer 1 and so beat world ones at layer 0. Negating z makes the
        // smaller z win: -2 beats -5.
        Key k = pl.world ? Key{0, -g->gameObject().position().z, i}
                         : Key{1, static_cast<float>(pl.canvas->sortingOrder), i};
        // On equal layer and depth the graphic later in the scene's list wins.
        const bool better =
            !best_g || k.layer > best.layer ||
            (k.layer == best.layer &&
             (k.depth > best.depth || (k.depth == best.depth && k.order > best.order)));
        if (better) {
            best = k;
            best_g = g;
        }
    }
    hit.graphic = best_g;
    if (!best_g) return hit;
    for (GameObject* p = &best_g->gameObject(); p; p = p->parent()) {
        if (auto* s = p->GetComponent<Selectable>()) {
            if (s->IsActiveAndEnabled()) {
                // An enabled control that is not interactable still ends the walk, so it blocks
                // the tap instead of passing it to a control further up. Inactive or disabled
                // controls are passed over.
                hit.control = s->interactable ? s : nullptr;
                return hit;
            }
        }
        if (p->GetComponent<Canvas>()) break;
    }
    return hit;
}

InputField* UiSystem::Focused(Scene& scene) const {
    for (InputField* f : scene.FindComponents<InputField>())
        if (f->focused) return f;
    return nullptr;
}

// Needs every touch phase in order: a move or lift with no recorded press is ignored. At most one
// tap or dropdown choice is carried out a call, even if several fingers lift together.
void UiSystem::Dispatch(Scene& scene, const Input& input) {
    bool dispatched = false;
    for (const Touch& t : input.touches()) {
        if (t.phase == TouchPhase::Began) {
            const UiHit h = HitTest(scene, t.position);
            Press p;
            if (h.dropdown) {
                // Presses hold weak references, so a control destroyed before the finger lifts is
                // simply not found again.
                p.dropdown = h.dropdown->weak_from_this();
                p.option = h.option;
            } else if (h.control) {
                p.control = h.control->weak_from_this();
            }
            // A press anywhere but on a text field takes the keyboard away from it.
            if (!h.control || !dynamic_cast<InputField*>(h.control)) {
                if (InputField* f = Focused(scene); f && h.control != f) f->focused = false;
            }
            presses_[t.fingerId] = p;
            continue;
        }
        auto it = presses_.find(t.fingerId);
        if (it == presses_.end()) continue;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            if (auto c = it->second.control.lock()) {
                auto* s = static_cast<Selectable*>(static_cast<Component*>(c.get()));
                Vec2 local;
                // Drags go to the control that was pressed, even once the finger has left its
                // rect, but stop while it is inactive or not interactable.
                if (s->IsActiveAndEnabled() && s->interactable &&
                    ScreenToLocal(s->gameObject(), t.position, local))
                    s->OnDrag(local);
            }
            continue;
        }
        // Ended or canceled.
        Press p = it->second;
        // Removed before any handler runs, and for canceled touches too, so no press outlives its
        // finger.
        presses_.erase(it);
        if (t.phase != TouchPhase::Ended || dispatched) continue;
        const UiHit h = HitTest(scene, t.position);
        if (auto d = p.dropdown.lock()) {
            auto* dd = static_cast<Dropdown*>(static_cast<Component*>(d.get()));
            if (h.dropdown == dd) {
                // Any lift that hits the open dropdown closes it, but a value is set only if press
                // and lift are on the same row: pressing row 1 and lifting on row 2 changes
                // nothing.
                dd->expanded = false;
                if (h.option >= 0 && h.option == p.option) dd->SetValue(h.option);
                dispatched = true;
            }
            continue;
        }
        auto c = p.control.lock();
        // The second hit test must find the pressed control again, so sliding off it, or its being
        // covered or made non-interactable meanwhile, cancels the tap.
        if (c && h.control == static_cast<Component*>(c.get())) {
            dispatched = true;
            ++tap_count_;
            // Recorded before OnTap, whose handlers may destroy the control; the locked `c` keeps
            // its memory alive until the call returns.
            last_tapped_ = h.control;
            h.control->OnTap();
        }
    }
}

}  // namespace gr
