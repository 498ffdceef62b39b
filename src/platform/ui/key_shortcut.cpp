#include "platform/ui/key_shortcut.hpp"

#include "platform/device/device.hpp"

namespace gr {

void EscapeShortcut::Update() {
    Device& d = device();
    if (!d.input().escapePressed()) return;
    UiSystem& ui = d.ui();
    ui.camera = d.mainCamera();
    for (const Ref<Selectable>& r : targets) {
        Selectable* s = r.Get();
        if (!s || !s->IsActiveAndEnabled() || !s->interactable) continue;
        Vec2 at;
        if (!ui.ScreenCenterOf(s->gameObject(), at)) continue;
        if (ui.HitTest(scene(), at).control != s) continue;  // covered
        s->OnTap();
        return;
    }
}

}  // namespace gr
