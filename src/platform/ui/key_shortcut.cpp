/*
 * Turns a key press into at most one tap, given to the first listed control that passes the same
 * hit test as a finger at its centre.
 */
#include "platform/ui/key_shortcut.hpp"

#include "platform/device/device.hpp"

namespace gr {

namespace {

void TapFirstReachable(const std::vector<Ref<Selectable>>& targets) {
    for (const Ref<Selectable>& r : targets) {
        Selectable* s = r.Get();
        if (s && TapIfReachable(*s)) return;
    }
}

}  // namespace

bool TapIfReachable(Selectable& s) {
    if (!s.IsActiveAndEnabled() || !s.interactable) return false;
    Device& d = s.device();
    UiSystem& ui = d.ui();
    // Must be set before the two calls below: both use the camera to place controls on world
    // canvases.
    ui.camera = d.mainCamera();
    Vec2 at;
    if (!ui.ScreenCenterOf(s.gameObject(), at)) return false;
    if (ui.HitTest(s.scene(), at).control != &s) return false;  // covered
    s.OnTap();
    return true;
}

void EscapeShortcut::Update() {
    if (device().input().escapePressed()) TapFirstReachable(targets);
}

void ArrowShortcut::Update() {
    const int arrow = device().input().arrowPressed();
    if (arrow != 0) TapFirstReachable(arrow < 0 ? left : right);
}

}  // namespace gr
