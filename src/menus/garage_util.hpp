#pragma once
// Small helpers of the garage scripts (garage*.cpp): null-safe showing of scene objects and
// writing of their texts, fills and tints, and the selected vehicle.

#include <string>

#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

using ObjectRef = Ref<GameObject>;

namespace garage {

inline void Show(const ObjectRef& o, bool on) {
    if (GameObject* g = o.Get()) g->SetActive(on);
}
// The Text on the object, else on its first child that has one.
inline Text* TextOf(GameObject* g) {
    if (!g) return nullptr;
    if (auto* t = g->GetComponent<Text>()) return t;
    return g->GetComponentInChildren<Text>(true);
}
inline void SetText(const ObjectRef& o, const std::string& text) {
    if (Text* t = TextOf(o.Get())) t->text = text;
}
inline void SetFill(const ObjectRef& o, float fraction) {
    if (GameObject* g = o.Get())
        if (auto* img = g->GetComponent<Image>()) img->fillAmount = fraction;
}
inline void Tint(GameObject* g, Color c) {
    if (g)
        if (auto* img = g->GetComponent<Image>()) img->color = c;
}
inline GameObject* Child(GameObject* g, size_t k) { return g ? g->GetChild(k) : nullptr; }

// Player 1's stored colour for display: R / 255, G / 255, B / 255, opacity 1.
Color Player1DisplayColor(const ValueStore& store);

}  // namespace garage
}  // namespace gr
