#pragma once
// Small helpers of the race modes' files: null-safe showing, placing and tinting of scene
// objects, and the marker arrays.

#include <cmath>
#include <string>
#include <vector>

#include "core/gameplay.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr::turn {

inline void Show(const ObjectRef& o, bool on) {
    if (GameObject* g = o.Get()) g->SetActive(on);
}
inline bool ActiveInScene(const ObjectRef& o) {
    GameObject* g = o.Get();
    return g && g->activeInHierarchy();
}
inline bool ActiveSelf(const ObjectRef& o) {
    GameObject* g = o.Get();
    return g && g->activeSelf();
}
// The object's world position, (0, 0, 0) when there is none.
inline Vec3 PositionOf(const ObjectRef& o) {
    GameObject* g = o.Use();  // an empty reference logs the call
    return g ? g->position() : Vec3{};
}
inline Vec3 PositionOf(GameObject* g) { return g ? g->position() : Vec3{}; }
// Moves the object to x, y, keeping its z.
inline void SetXY(GameObject* g, float x, float y) {
    if (!g) return;
    const Vec3 p = g->position();
    g->SetPosition({x, y, p.z});
}
inline void SetXY(const ObjectRef& o, float x, float y) { SetXY(o.Use(), x, y); }
inline void SetXY(const ObjectRef& o, Vec3 p) { SetXY(o.Use(), p.x, p.y); }

// The tint of what an object draws: its sprite, else its UI graphic.
inline void Tint(GameObject* g, Color c) {
    if (!g) return;
    if (auto* s = g->GetComponent<SpriteRenderer>())
        s->color = c;
    else if (auto* gr = g->GetComponent<Graphic>())
        gr->color = c;
}
inline GameObject* Child(GameObject* g, size_t k) { return g ? g->GetChild(k) : nullptr; }
inline GameObject* Child(const ObjectRef& o, size_t k) { return Child(o.Get(), k); }
// The sprite name an object draws ("" when it draws none).
inline std::string SpriteOf(GameObject* g) {
    if (!g) return {};
    if (auto* s = g->GetComponent<SpriteRenderer>()) return s->sprite;
    return {};
}
inline void SetSprite(GameObject* g, const std::string& sprite) {
    if (!g) return;
    if (auto* s = g->GetComponent<SpriteRenderer>()) s->sprite = sprite;
}

// Entry k of a marker array, or nullptr when k is outside it or the entry is empty.
// A copied marker is named after its template and its position ("DotPlayer1Pos(3)"), so that
// each marker has a name of its own.
inline std::string MarkerName(const GameObject& tmpl, int position) {
    return tmpl.name() + "(" + std::to_string(position) + ")";
}

inline GameObject* Entry(const std::vector<ObjectRef>& list, int k) {
    if (k < 0 || k >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(k)].Get();
}
// Puts `o` in entry k, growing the array when it is too short.
inline void SetEntry(std::vector<ObjectRef>& list, int k, GameObject* o) {
    if (k < 0) return;
    if (k >= static_cast<int>(list.size())) list.resize(static_cast<size_t>(k) + 1);
    list[static_cast<size_t>(k)] = o;
}

// The heading of a move: the rotation about z that faces along (dx, dy), reached from the
// destination object's rotation by the frame's share of a full turn.
inline float HeadingFrom(GameObject* destination, float dx, float dy, float dt) {
    const float angle = std::atan2(dy, dx) * kRadToDeg;
    const float from = destination ? destination->rotation() : 0.0f;
    return SlerpAngleDeg(from, angle, dt * 360.0f);
}

}  // namespace gr::turn
