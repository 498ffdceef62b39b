/*
 * Implements the object tree: transforms, parent and child links, component attachment and
 * activation. Parents own their children through shared pointers, while the link back to the
 * parent is a raw pointer that AddChildAt and DetachChild keep matched to the lists. World values
 * are not stored but worked out by walking up the parents on each call. SetParent, SetActive and
 * Attach may run component hooks before they return, so the tree can change during those calls.
 */
#include "platform/scene/object.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene.hpp"

namespace gr {

DebugLog* GameObject::EntityLog() const { return scene_ ? scene_->debugLog() : nullptr; }
namespace {

Vec2 Rotate(Vec2 v, float deg) {
    if (deg == 0) return v;  // most objects are not rotated: no trigonometry for them
    const double r = static_cast<double>(deg) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c)};
}

}  // namespace

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Touch() { transform_version_ = scene_->NextTransformVersion(); }

uint64_t GameObject::TransformVersion() const {
    uint64_t v = transform_version_;
    // Takes the highest stamp on the way to the root, so moving a parent changes the result for
    // its whole subtree without visiting it. An own stamp of 4 under a parent stamped 9 gives 9.
    for (const GameObject* p = parent_; p; p = p->parent_) v = std::max(v, p->transform_version_);
    return v;
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
    // The order is scale, rotate, then move. With scale 2, rotation 90 and position (5, 0), the
    // local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    Vec2 q = Rotate({local.x * local_scale_.x, local.y * local_scale_.y}, local_rotation_);
    Vec3 out{q.x + local_position_.x, q.y + local_position_.y, local.z + local_position_.z};
    return parent_ ? parent_->TransformPoint(out) : out;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    // Undoes the outermost parent first, then this object's move, rotation and scale, the reverse
    // of TransformPoint.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec2 q = Rotate({p.x - local_position_.x, p.y - local_position_.y}, -local_rotation_);
    // A zero scale, as at the start of a pop-in, is divided as 1 to keep the result finite; a
    // point on such an axis does not survive the round trip.
    const float sx = local_scale_.x == 0 ? 1 : local_scale_.x;
    const float sy = local_scale_.y == 0 ? 1 : local_scale_.y;
    return {q.x / sx, q.y / sy, p.z - local_position_.z};
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->TransformPoint(local_position_) : local_position_;
}

void GameObject::SetPosition(Vec3 world) {
    local_position_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

float GameObject::rotation() const {
    return parent_ ? parent_->rotation() + local_rotation_ : local_rotation_;
}

void GameObject::SetRotation(float world_deg) {
    // World rotation is a plain sum of degrees along the chain and is not wrapped. Under a parent
    // at 30, a world value of 90 stores 60.
    local_rotation_ = parent_ ? world_deg - parent_->rotation() : world_deg;
    Touch();
}

Vec2 GameObject::lossyScale() const {
    Vec2 s = local_scale_;
    // Multiplies the scales axis by axis and leaves the rotations between the levels out of
    // account.
    for (const GameObject* p = parent_; p; p = p->parent_) {
        s.x *= p->local_scale_.x;
        s.y *= p->local_scale_.y;
    }
    return s;
}

GameObject* GameObject::GetChild(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

size_t GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::AddChildAt(std::shared_ptr<GameObject> child, size_t index) {
    child->parent_ = this;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    scene_->StructureChanged();
}

std::shared_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            // This extra shared pointer keeps the child alive once the list lets go of it, and
            // hands ownership to the caller.
            auto keep = *it;
            children_.erase(it);
            keep->parent_ = nullptr;
            scene_->StructureChanged();
            return keep;
        }
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* new_parent, bool keep_world) {
    // Setting the current parent again does nothing, so the sibling order stays as it was.
    if (new_parent == parent_ || new_parent == this) return;
    if (new_parent && new_parent->IsDescendantOf(this)) return;  // would make a cycle
    // The world pose is read before detaching, because afterwards parent_ is null and the same
    // calls would return local values.
    const Vec3 world = position();
    const float world_rot = rotation();
    std::shared_ptr<GameObject> self =
        parent_ ? parent_->DetachChild(this) : scene_->DetachRoot(this);
    if (!self) return;
    if (new_parent) {
        new_parent->AddChildAt(self, new_parent->children_.size());
    } else {
        scene_->AddRoot(self, scene_->roots_.size());
    }
    // Only position and rotation are kept in world terms; the local scale stays, so the world
    // scale can change with the new parent.
    if (keep_world) {
        SetPosition(world);
        SetRotation(world_rot);
    } else {
        // The local values are unchanged here, but the chain above is new, so caches keyed on
        // TransformVersion need a fresh stamp.
        Touch();
    }
    // The new parent may differ in activity from the old one, so hooks can run here, after the
    // links and transform are settled. A root counts as having an active parent.
    RecomputeActive(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto keep = *it;
    list.erase(it);
    list.push_back(keep);
    scene_->StructureChanged();
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        // For "Canvas/LobbyMessage", head is "Canvas" in the first pass and "LobbyMessage" in the
        // second. The first child with a matching name is taken and later namesakes are not tried;
        // an empty path returns this object.
        const std::string_view head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_) {
            if (ch->name_ == head) {
                next = ch.get();
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

bool GameObject::IsDescendantOf(const GameObject* other) const {
    for (const GameObject* p = this; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

Component* GameObject::GetComponentByTypeName(std::string_view type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->TypeName() == type) return c.get();
    return nullptr;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    c->object_ = this;
    c->creation_index_ = scene_->NextCreationIndex();
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->StructureChanged();
    if (scene_->live() && active_in_hierarchy_) {
        // Awake runs on attachment even if the component is disabled; RefreshEnabledState then
        // calls OnEnable only if it is enabled.
        raw->awoken_ = true;
        raw->Awake();
        raw->RefreshEnabledState();
    }
}

void GameObject::SetActive(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    RecomputeActive(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::RecomputeActive(bool parent_active) {
    const bool now = parent_active && active_self_ && !destroyed_;
    // A child's state depends on its parent only through this flag, so when it does not change the
    // whole subtree can be skipped.
    if (now == active_in_hierarchy_) return;
    // Stored before the hooks, since RefreshEnabledState reads it through IsActiveAndEnabled.
    active_in_hierarchy_ = now;
    if (scene_->live()) {
        // Copies guard against hooks that add or remove components or children.
        auto comps = components_;
        for (auto& c : comps) {
            // An earlier hook in this loop may have destroyed a component that the copied list
            // still holds.
            if (c->destroyed_ || c->object_ != this) continue;
            if (now && !c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            c->RefreshEnabledState();
        }
    }
    auto kids = children_;
    for (auto& ch : kids) {
        // Passes the field rather than now, because a hook above may have called SetActive and
        // changed it again. Children moved elsewhere by a hook are left to their new parent.
        if (ch->parent_ == this) ch->RecomputeActive(active_in_hierarchy_);
    }
}

}  // namespace gr
