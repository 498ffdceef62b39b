/*
 * Small behaviours of the menu screens, each working alone on its own object and its relatives.
 * The text animations run as routines started when their object is enabled, the followers and
 * alpha copies work frame by frame, and a missing component or reference makes a step do nothing.
 */
#include "menus/small_ui.hpp"

#include <algorithm>

#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

bool LoadSceneBehindOverlay(Component& from, GameObject* overlay, const std::string& scene) {
    Device& d = from.device();
    // Tested before the overlay is touched, so a second request leaves the overlay of the running
    // load as it is.
    if (d.loadPending()) return false;
    if (!d.CanLoadScene(scene)) {
        if (overlay) overlay->SetActive(false);
        from.log().Write("scene " + scene + " cannot be loaded; staying in the menu");
        return false;
    }
    if (overlay) overlay->SetActive(true);
    return d.LoadScene(scene);
}

void LoadingScreen::ActiveLoadingScreen() {
    if (GameObject* o = Overlay.Get()) o->SetActive(true);
}

void TextLoading::OnEnable() { StartRoutine(UpdateLoading(), "UpdateLoading"); }

Routine TextLoading::UpdateLoading() {
    for (;;) {
        if (Text* t = gameObject().GetComponent<Text>()) {
            // Phase counts the dots now at the end of the text and must match it: "Loading..." at
            // 3 becomes "Loading" at 0, then gains one dot a step. The min keeps the new length
            // from wrapping below zero on a text shorter than three characters.
            if (Phase == 3) {
                t->text.resize(t->text.size() - std::min<size_t>(3, t->text.size()));
                Phase = 0;
            } else {
                t->text += ".";
                ++Phase;
            }
        }
        // Outside the test for the text, because without a wait the endless loop would never give
        // control back.
        co_await WaitSeconds{0.3f};
    }
}

void Timer10s::OnEnable() {
    if (Text* t = gameObject().GetComponent<Text>()) t->text = "10";
    // Ends a countdown left from an earlier enabling; two at once would both write to the label.
    StopRoutine("Countdown");
    StartRoutine(Countdown(), "Countdown");
}

Routine Timer10s::Countdown() {
    for (int i = 10;;) {
        co_await WaitSeconds{1};
        --i;
        if (Text* t = gameObject().GetComponent<Text>()) t->text = std::to_string(i);
        // Ten waits bring the text from 10 to 0; the eleventh makes i -1 and hides the parent.
        if (i < 0) {
            if (GameObject* p = gameObject().parent()) p->SetActive(false);
            co_return;
        }
    }
}

void TouchMenu::Update() {
    Device& d = device();
    if (d.input().touchCount() == 0) return;
    const Touch& t = d.input().GetTouch(0);
    if (t.phase != TouchPhase::Moved && t.phase != TouchPhase::Stationary) return;
    Camera* cam = d.mainCamera();
    if (!cam) return;
    const Vec3 target = cam->ScreenToWorldPoint({t.position.x, t.position.y, 10});
    const Vec3 p = gameObject().position();
    // The step is a share of the remaining distance: at 0.02 s a frame, a gap of 10 shrinks by
    // 0.2. The cap at 1 keeps a very long frame from overshooting the finger.
    const float share = std::min(1.0f, d.clock().deltaTime());
    gameObject().SetPosition(p + (target - p) * share);
}

void CenterTextWithImage::OnEnable() {
    static constexpr float kLabelX[] = {0, 0.223988f, 0.44793618f, 0.67247283f,
                                        0.8961199f, 1.1211399f, 1.3473276f};
    static constexpr float kIconX[] = {0.09344949f, 0.31731644f, 0.54125625f, 0.7658719f,
                                       0.9894657f,  1.2145683f,  1.440892f};
    const Text* t = gameObject().GetComponent<Text>();
    if (!t || t->text.empty()) return;
    // The row is the text length less one, capped at the last: "250" uses row 2, and seven or more
    // characters use row 6. The empty text has returned already, as its length less one would
    // wrap.
    const size_t row = std::min<size_t>(t->text.size(), 7) - 1;
    auto place = [](GameObject& o, float x) {
        Vec3 p = o.position();
        p.x = x;
        o.SetPosition(p);
    };
    place(gameObject(), kLabelX[row]);
    if (GameObject* icon = LinkedImage.Get()) place(*icon, kIconX[row]);
}

void ImageAlphaLinkedToImage::Copy() {
    Image* mine = gameObject().GetComponent<Image>();
    GameObject* linked = LinkedUI.Get();
    const Image* theirs = linked ? linked->GetComponent<Image>() : nullptr;
    if (mine && theirs) mine->color.a = theirs->color.a;
}

void TextAlphaLinkedToButton::Update() {
    Text* mine = gameObject().GetComponent<Text>();
    GameObject* parent = gameObject().parent();
    GameObject* grand = parent ? parent->parent() : nullptr;
    const Image* image = grand ? grand->GetComponent<Image>() : nullptr;
    if (mine && image) mine->color.a = image->color.a;
}

}  // namespace gr
