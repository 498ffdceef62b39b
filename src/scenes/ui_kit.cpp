/*
 * Builds a scene's screen UI in code: each helper creates a GameObject through the scene, adds the
 * components it needs and returns the object or component for further setup. Ui makes the sized
 * rectangle on which text groups, buttons and labels are placed, and MakeButton puts an image, a
 * click binding and a Texts group together. The language flag given at construction decides which
 * text variant starts active.
 */
#include "scenes/ui_kit.hpp"

namespace gr {

GameObject* UiKit::Canvas(const std::string& name, int order, GameObject* parent) {
    GameObject* o = s_.CreateObject(name, parent);
    auto* c = o->AddComponent<gr::Canvas>();
    c->mode = gr::Canvas::Mode::Screen;
    c->sortingOrder = order;
    return o;
}

GameObject* UiKit::Ui(GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject* o = s_.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->AddComponent<RectUI>()->size = size;
    return o;
}

GameObject* UiKit::Stretch(GameObject* parent, const std::string& name) {
    GameObject* o = s_.CreateObject(name, parent);
    o->AddComponent<RectUI>()->stretch = true;
    return o;
}

Image* UiKit::AddImage(GameObject* o, const std::string& sprite, Color color, bool raycast) {
    auto* img = o->AddComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

GameObject* UiKit::Texts(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Words w,
                         float font, Color color) {
    GameObject* group = Ui(parent, name, at, size);
    for (const char* language : {"English", "French"}) {
        const bool fr = std::string_view(language) == "French";
        GameObject* variant = Ui(group, language, {0, 0}, size);
        variant->SetTag(language);
        auto* text = variant->AddComponent<Text>();
        text->text = fr ? w.fr : w.en;
        text->fontSize = font;
        text->color = color;
        // Exactly one variant ends up active: with french_ true, "English" compares false with
        // true and is hidden, while "French" is shown.
        variant->SetActive(fr == french_);
    }
    return group;
}

GameObject* UiKit::MakeButton(GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                              Words label, Event bindings) {
    GameObject* o = Ui(parent, name, at, size);
    AddImage(o, "button", UiStyle::kButton);
    o->AddComponent<Button>()->onClick = std::move(bindings);
    // The label covers the whole button and its font follows the height: a button 60 units high
    // gets a font of 27.
    Texts(o, "Label", {0, 0}, size, label, size.y * 0.45f, UiStyle::kButtonText);
    return o;
}

Text* UiKit::Label(GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                   const std::string& text, float font, Color color) {
    auto* t = Ui(parent, name, at, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = font;
    t->color = color;
    return t;
}

}  // namespace gr
