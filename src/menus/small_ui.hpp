#pragma once
// The menus' loading overlay and small self-contained UI behaviours. None of them keeps
// anything in the store.

#include <string>

#include "platform/routine/routine.hpp"
#include "platform/scene/object.hpp"

namespace gr {

// Shows `overlay` and asks for `scene`. Nothing happens while another load is pending (a second
// tap starts no second load); a scene that cannot be loaded hides the overlay and is logged.
// True when the load was asked for.
bool LoadSceneBehindOverlay(Component& from, GameObject* overlay, const std::string& scene);

// The loading overlay: switches off the object it sits on at start; ActiveLoadingScreen shows
// `LoadingScreen`.
class LoadingScreen : public Cloneable<LoadingScreen> {
  public:
    std::string_view TypeName() const override { return "LoadingScreen"; }
    void Fields(FieldVisitor& v) override { v("LoadingScreen", Overlay); }
    Ref<GameObject> Overlay;
    void ActiveLoadingScreen();

  protected:
    void Start() override { gameObject().SetActive(false); }
};

// Animated dots after a text that ends in three dots: 0, 1, 2, 3 dots, one step every 0.3 s.
class TextLoading : public Cloneable<TextLoading> {
  public:
    std::string_view TypeName() const override { return "TextLoading"; }
    void Fields(FieldVisitor& v) override { v("Phase", Phase); }
    int Phase = 3;

  protected:
    void OnEnable() override;

  private:
    Routine UpdateLoading();
};

// A ten-second countdown on the object's text; one second after 0 it hides its parent.
class Timer10s : public Cloneable<Timer10s> {
  public:
    std::string_view TypeName() const override { return "Timer10s"; }

  protected:
    void OnEnable() override;

  private:
    Routine Countdown();
};

// An object that glides towards the first finger while it is held.
class TouchMenu : public Cloneable<TouchMenu> {
  public:
    std::string_view TypeName() const override { return "TouchMenu"; }

  protected:
    void Update() override;
};

// A number label and its icon placed as a pair by the label's length.
class CenterTextWithImage : public Cloneable<CenterTextWithImage> {
  public:
    std::string_view TypeName() const override { return "CenterTextWithImage"; }
    void Fields(FieldVisitor& v) override { v("LinkedImage", LinkedImage); }
    Ref<GameObject> LinkedImage;

  protected:
    void OnEnable() override;
};

// Copies the alpha of `LinkedUI`'s image into the object's image, at load and each frame.
class ImageAlphaLinkedToImage : public Cloneable<ImageAlphaLinkedToImage> {
  public:
    std::string_view TypeName() const override { return "ImageAlphaLinkedToImage"; }
    void Fields(FieldVisitor& v) override { v("LinkedUI", LinkedUI); }
    Ref<GameObject> LinkedUI;

  protected:
    void Awake() override { Copy(); }
    void Update() override { Copy(); }

  private:
    void Copy();
};

// Copies the alpha of the image on the object's grandparent into the object's text, each frame.
class TextAlphaLinkedToButton : public Cloneable<TextAlphaLinkedToButton> {
  public:
    std::string_view TypeName() const override { return "TextAlphaLinkedToButton"; }

  protected:
    void Update() override;
};

// The text as authored, with its placeholders, for texts that show a new number at each display.
class TextTemplate : public Cloneable<TextTemplate> {
  public:
    std::string_view TypeName() const override { return "TextTemplate"; }
    void Fields(FieldVisitor& v) override { v("Template", Template); }
    std::string Template;
};

}  // namespace gr
