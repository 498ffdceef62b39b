#pragma once
// Scene objects: named, tagged, in a hierarchy with a stable child order, with a transform and
// components. Activation changes run the enable and disable hooks inside the call.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/math.hpp"

namespace gr {

class Scene;

class GameObject final : public Entity {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_self_; }
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    // Takes effect at once: enable/disable hooks of the subtree run inside this call.
    void SetActive(bool on);
    bool destroyed() const { return destroyed_; }

    // Transform. Local values are relative to the parent; world values compose the chain.
    Vec3 localPosition() const { return local_position_; }
    void SetLocalPosition(Vec3 p) {
        local_position_ = p;
        Touch();
    }
    float localRotation() const { return local_rotation_; }  // degrees about z
    void SetLocalRotation(float deg) {
        local_rotation_ = deg;
        Touch();
    }
    Vec2 localScale() const { return local_scale_; }
    void SetLocalScale(Vec2 s) {
        local_scale_ = s;
        Touch();
    }
    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    float rotation() const;  // world, degrees about z
    void SetRotation(float world_deg);
    Vec2 lossyScale() const;
    // World point of a point given in this object's local frame, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Counts every change of this object's or an ancestor's transform (for caches).
    uint64_t TransformVersion() const;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const;  // nullptr when out of range
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    // Reparents, keeping the world position when `keep_world` (the default), else the local one.
    void SetParent(GameObject* new_parent, bool keep_world = true);
    size_t SiblingIndex() const;
    void SetAsLastSibling();
    // Finds a descendant by a path of names ("Canvas/LobbyMessage"), hidden ones included.
    GameObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const GameObject* other) const;
    std::string Path() const;  // from the scene root, "TrackTemplate/Scripts"

    Scene& scene() const { return *scene_; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->destroyed_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool include_hidden = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!include_hidden && !ch->activeSelf()) continue;
            if (auto* t = ch->GetComponentInChildren<T>(include_hidden)) return t;
        }
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view type) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    std::string DebugName() const override { return Path(); }
    DebugLog* EntityLog() const override;

  private:
    friend class Scene;
    friend class Component;

    void Attach(std::shared_ptr<Component> c);
    void Touch();
    void RecomputeActive(bool parent_active);
    void AddChildAt(std::shared_ptr<GameObject> child, size_t index);
    std::shared_ptr<GameObject> DetachChild(GameObject* child);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // set when attached to the scene
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Vec3 local_position_;
    float local_rotation_ = 0;
    Vec2 local_scale_{1, 1};
    uint64_t transform_version_ = 0;
};

}  // namespace gr
