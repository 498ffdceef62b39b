#pragma once
// A scene: the objects of one level or menu. It owns its objects; its builder creates them,
// then the device runs the load phase (Awake for every active object, then OnEnable) before
// any Start. Lookups by name or tag see active objects only; lookups by path see hidden ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/object.hpp"

namespace gr {

class Device;
class DebugLog;

class Scene {
  public:
    Scene(Device* device, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Device& device() const { return *device_; }
    // The device's debug log (null for a scene without a device).
    DebugLog* debugLog() const;
    // True once the load phase has run: from then on new components get their hooks at once.
    bool live() const { return live_; }

    // Creates an empty active object under `parent` (a root when null), as the last child.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Copies `original` with its subtree and components under `parent` (a root when null).
    // References inside the copy that point into the original subtree are pointed into the
    // copy; references to anything else keep their target.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Marks for destruction at the end of the frame; repeated calls are harmless.
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

    // Lookups (E4): active objects only, first in hierarchy order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // By path from a root ("TrackTemplate/Scripts"), hidden objects included.
    GameObject* FindPath(std::string_view path) const;
    // Every object with this name, hidden ones included, in hierarchy order.
    std::vector<GameObject*> FindAllNamed(std::string_view name) const;
    template <class T>
    T* FindComponent() const {
        for (Component* c : ComponentsOf<T>()) {
            if (!c->destroyed() && c->object()->activeInHierarchy()) return static_cast<T*>(c);
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool include_hidden = false) const {
        std::vector<T*> out;
        for (Component* c : ComponentsOf<T>()) {
            if (c->destroyed()) continue;
            if (!include_hidden && !c->IsActiveAndEnabled()) continue;
            out.push_back(static_cast<T*>(c));
        }
        return out;
    }
    // Every component that is a T, shown or hidden, in hierarchy order; kept until the
    // hierarchy next changes, so that the per-frame systems do not search the whole scene.
    // The reference is good until the next change of the hierarchy.
    template <class T>
    const std::vector<Component*>& ComponentsOf() const {
        TypedList& cache = typed_[std::type_index(typeid(T))];
        if (cache.version != structure_version_) {
            cache.list.clear();
            for (Component* c : *WalkOrder())
                if (dynamic_cast<T*>(c)) cache.list.push_back(c);
            cache.version = structure_version_;
        }
        return cache.list;
    }
    // Depth-first pre-order walk of every object, hidden ones included.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

    // All components in hierarchy order (depth first, child order, component order); a shared
    // snapshot, so that changes made while it is walked do not disturb the walk.
    std::shared_ptr<const std::vector<Component*>> WalkOrder() const;
    uint64_t NextTransformVersion() { return ++transform_counter_; }
    uint64_t NextCreationIndex() { return ++creation_counter_; }
    void StructureChanged() { ++structure_version_; }

  private:
    friend class Device;
    friend class GameObject;

    void RunLoadPhase();
    void DestroyPending();
    void Unload();
    void QuitAll();
    void DestroyNow(GameObject* object);
    void AddRoot(std::shared_ptr<GameObject> object, size_t index);
    std::shared_ptr<GameObject> DetachRoot(GameObject* object);

    Device* device_;
    std::string name_;
    bool live_ = false;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<std::weak_ptr<GameObject>> pending_objects_;
    std::vector<std::weak_ptr<Component>> pending_components_;
    uint64_t structure_version_ = 1;
    uint64_t transform_counter_ = 0;
    uint64_t creation_counter_ = 0;
    mutable uint64_t walk_version_ = 0;
    mutable std::shared_ptr<const std::vector<Component*>> walk_;
    struct TypedList {
        uint64_t version = 0;
        std::vector<Component*> list;
    };
    mutable std::unordered_map<std::type_index, TypedList> typed_;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace gr
