#pragma once
// A paged carousel: pages side by side on a strip that slides to show one page at a time,
// turned by its previous and next buttons, by a horizontal swipe over it, and by the arrow keys
// (through an ArrowShortcut on the two buttons). Every page stays active: the pages off to the
// side are only moved out of the view, so that what they hold is enabled with the carousel.

#include <string>
#include <vector>

#include "platform/ui/ui.hpp"

namespace gr {

class Carousel : public Cloneable<Carousel> {
  public:
    std::string_view TypeName() const override { return "Carousel"; }
    void Fields(FieldVisitor& v) override;

    Ref<GameObject> Strip;              // holds the pages; slides along x
    std::vector<Ref<GameObject>> Pages;  // page k (from 1) lies at x = (k - 1) * Spacing
    Ref<GameObject> ButtonPrevious, ButtonNext;  // each shown only while there is a page its way
    float Spacing = kCanvasWidth;
    // A store key holding the page to open at (clamped to 1 .. number of pages); "" for page 1.
    std::string StartPageKey;
    float SwipeDistance = 90;  // canvas units of a horizontal move that turns the page

    int page() const { return page_; }
    int pageCount() const { return static_cast<int>(Pages.size()); }
    // Shows page k (clamped), sliding to it, or at once when `instant`.
    void ShowPage(int k, bool instant = false);
    void PREVIOUS() { ShowPage(page_ - 1); }
    void NEXT() { ShowPage(page_ + 1); }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void ShowArrows();
    int page_ = 1;
    bool swiping_ = false;
    Vec2 swipe_from_;
};

}  // namespace gr
