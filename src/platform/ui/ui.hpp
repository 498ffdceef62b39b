#pragma once
// The UI model, independent of drawing. UI objects live under a Canvas: a screen canvas lays its
// children out on the 1280 x 720 reference canvas (origin bottom-left, y up, scaled to the
// screen), a world canvas places them in world units on world objects (controls that ride on
// moving cars). Every UI object has a RectUI: its size, pivot and whether it fills its parent.

#include <string>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/math.hpp"
#include "platform/ui/binding.hpp"

namespace gr {

constexpr float kCanvasWidth = 1280.0f;
constexpr float kCanvasHeight = 720.0f;

class Canvas : public Cloneable<Canvas> {
  public:
    enum class Mode { Screen, World };
    std::string_view TypeName() const override { return "Canvas"; }
    Mode mode = Mode::Screen;
    int sortingOrder = 0;  // higher screen canvases are drawn over and hit before lower ones
};

class RectUI : public Cloneable<RectUI> {
  public:
    std::string_view TypeName() const override { return "RectUI"; }
    void Fields(FieldVisitor& v) override {
        v("width", size.x);
        v("height", size.y);
        v("stretch", stretch);
    }
    Vec2 size{100, 40};
    Vec2 pivot{0.5f, 0.5f};
    bool stretch = false;  // fills the parent's rectangle (full-screen areas)
    // The rectangle in the object's local frame: min and max corners.
    void LocalRect(Vec2& min, Vec2& max) const;
    Vec2 EffectiveSize() const;
};

// Something drawn on a canvas. `raycastTarget` graphics catch taps: the topmost one under the
// point gets the tap, and if neither it nor an ancestor handles taps, the tap is blocked there
// (a cover).
class Graphic : public Component {
  public:
    void Fields(FieldVisitor& v) override {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
    Color color;
    bool raycastTarget = true;
};

class Image : public Cloneable<Image, Graphic> {
  public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    std::string_view TypeName() const override { return "Image"; }
    void Fields(FieldVisitor& v) override {
        Graphic::Fields(v);
        v("sprite", sprite);
        v("fillAmount", fillAmount);
    }
    std::string sprite = "rect";  // a shape of the art library
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
};

class Text : public Cloneable<Text, Graphic> {
  public:
    enum class Align { Left, Center, Right };
    Text() { raycastTarget = false; }
    std::string_view TypeName() const override { return "Text"; }
    void Fields(FieldVisitor& v) override {
        Graphic::Fields(v);
        v("text", text);
        v("fontSize", fontSize);
    }
    std::string text;
    float fontSize = 28;  // canvas units (reference pixels on a screen canvas)
    Align align = Align::Center;
    bool bold = false;
};

// Base of the controls that take taps.
class Selectable : public Component {
  public:
    void Fields(FieldVisitor& v) override { v("interactable", interactable); }
    bool interactable = true;
    // A tap released over the control (the press began on it too).
    virtual void OnTap() = 0;
    // While a finger that pressed on it moves (sliders).
    virtual void OnDrag(Vec2 /*canvas_or_world_point*/) {}
};

class Button : public Cloneable<Button, Selectable> {
  public:
    std::string_view TypeName() const override { return "Button"; }
    void Fields(FieldVisitor& v) override;
    Event onClick;
    void OnTap() override;
};

class Toggle : public Cloneable<Toggle, Selectable> {
  public:
    std::string_view TypeName() const override { return "Toggle"; }
    void Fields(FieldVisitor& v) override;
    bool isOn() const { return is_on_; }
    // Raises onValueChanged whenever the value actually changes, from code too.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { is_on_ = on; }
    Event onValueChanged;
    void OnTap() override { SetIsOn(!is_on_); }

  private:
    bool is_on_ = false;
};

class Slider : public Cloneable<Slider, Selectable> {
  public:
    std::string_view TypeName() const override { return "Slider"; }
    void Fields(FieldVisitor& v) override;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value() const { return value_; }
    // Clamped (and rounded when wholeNumbers); raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    Event onValueChanged;
    void OnTap() override {}
    void OnDrag(Vec2 local_point) override;

  private:
    float Normalize(float v) const;
    float value_ = 0;
};

class Dropdown : public Cloneable<Dropdown, Selectable> {
  public:
    std::string_view TypeName() const override { return "Dropdown"; }
    void Fields(FieldVisitor& v) override;
    std::vector<std::string> options;
    int value() const { return value_; }
    void SetValue(int v);               // clamped to the options; raises onValueChanged on a change
    void SetValueWithoutNotify(int v);  // clamped to the options, as SetValue
    Event onValueChanged;
    bool expanded = false;  // its option list is open
    void OnTap() override { expanded = !expanded; }
    // The option list's rows lie under the control, each as tall as the control.
    int OptionAt(Vec2 local_point) const;

  private:
    int value_ = 0;
};

class InputField : public Cloneable<InputField, Selectable> {
  public:
    std::string_view TypeName() const override { return "InputField"; }
    void Fields(FieldVisitor& v) override;
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit (in code points)
    bool focused = false;
    Event onValueChanged;
    Event onEndEdit;
    void SetText(const std::string& t);  // raises onValueChanged on a change
    void Submit();                       // ends editing: raises onEndEdit
    void OnTap() override { focused = true; }
};

// The canvas rectangle of a UI object in its own local frame, and its space.
struct UiPlacement {
    Canvas* canvas = nullptr;  // nullptr: not under a canvas
    bool world = false;
};
UiPlacement PlacementOf(const GameObject& o);

}  // namespace gr
