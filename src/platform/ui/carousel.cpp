/*
 * Keeps one page number and derives the strip's position from it. ShowPage clamps and stores the
 * number and refreshes the arrows; Update then eases the strip towards that page each frame and
 * turns a finished swipe into another ShowPage call. OnEnable places the strip at once, so opening
 * shows no slide.
 */
#include "platform/ui/carousel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/device/device.hpp"

namespace gr {

void Carousel::Fields(FieldVisitor& v) {
    v("Strip", Strip);
    v("Pages", Pages);
    v("ButtonPrevious", ButtonPrevious);
    v("ButtonNext", ButtonNext);
    v("Spacing", Spacing);
    v("StartPageKey", StartPageKey);
    v("page", page_);
}

void Carousel::OnEnable() {
    int start = 1;
    // An absent key reads 0, which ShowPage clamps to page 1.
    if (!StartPageKey.empty()) start = store().GetInt(StartPageKey);
    ShowPage(start, true);
    swiping_ = false;
}

void Carousel::ShowPage(int k, bool instant) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs; without pages, page 1
    // is current and both arrows are hidden.
    page_ = std::clamp(k, 1, std::max(1, pageCount()));
    if (instant) {
        if (GameObject* strip = Strip.Get()) {
            Vec3 p = strip->localPosition();
            p.x = -static_cast<float>(page_ - 1) * Spacing;
            strip->SetLocalPosition(p);
        }
    }
    ShowArrows();
}

void Carousel::ShowArrows() {
    if (GameObject* b = ButtonPrevious.Get()) b->SetActive(page_ > 1);
    if (GameObject* b = ButtonNext.Get()) b->SetActive(page_ < pageCount());
}

void Carousel::Update() {
    // Slide towards the page shown: a fixed share of the way each second, snapping when close.
    if (GameObject* strip = Strip.Get()) {
        Vec3 p = strip->localPosition();
        const float target = -static_cast<float>(page_ - 1) * Spacing;
        if (p.x != target) {
            // At 60 frames a second this is 12/60 = 0.2 of the remaining way; the cap stops a
            // frame longer than 1/12 s from overshooting.
            const float share = std::min(1.0f, device().clock().deltaTime() * 12.0f);
            p.x += (target - p.x) * share;
            if (std::fabs(target - p.x) < 0.5f) p.x = target;
            strip->SetLocalPosition(p);
        }
    }
    // A swipe: the first finger pressed over the carousel and lifted after a mostly horizontal
    // move of at least SwipeDistance.
    const Input& in = device().input();
    if (in.touchCount() == 0) return;
    const Touch& t = in.GetTouch(0);
    Vec2 local;
    if (!device().ui().ScreenToLocal(gameObject(), t.position, local)) return;
    if (t.phase == TouchPhase::Began) {
        auto* rect = gameObject().GetComponent<RectUI>();
        Vec2 min, max;
        if (rect) rect->LocalRect(min, max);
        swiping_ = rect && local.x >= min.x && local.x <= max.x && local.y >= min.y &&
                   local.y <= max.y;
        swipe_from_ = local;
    } else if (swiping_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
        swiping_ = false;
        const Vec2 d = local - swipe_from_;
        // A move of (-100, 30) passes, 100 being over both 90 and 60, and shows the next page;
        // (-100, 60) does not.
        if (std::fabs(d.x) >= SwipeDistance && std::fabs(d.x) > 2 * std::fabs(d.y))
            ShowPage(page_ + (d.x < 0 ? 1 : -1));
    }
}

}  // namespace gr
