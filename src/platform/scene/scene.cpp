/*
 * Keeps a tree of objects under a list of roots and runs the life-cycle hooks of their components.
 * A change to the tree raises a version number, and WalkOrder rebuilds its flat component list
 * only when that number has moved. RunLoadPhase makes the scene live, wakes components, then
 * enables them. Destroy marks and queues its target, which stays in the tree until DestroyPending
 * runs the remaining hooks and takes it out. Unload runs the closing hooks over the whole tree
 * before it releases the roots.
 */
#include "platform/scene/scene.hpp"

#include <unordered_map>

#include "platform/device/device.hpp"

namespace gr {

DebugLog* Scene::debugLog() const { return device_ ? &device_->log() : nullptr; }

Scene::Scene(Device* device, std::string name) : device_(device), name_(std::move(name)) {}

// After an explicit Unload the root list is empty, so this second call returns at once and no hook
// runs twice.
Scene::~Scene() { Unload(); }

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(this, std::move(name));
    // Taken before the move below hands ownership to the tree; `obj` is null from then on.
    GameObject* raw = obj.get();
    if (parent) {
        parent->AddChildAt(std::move(obj), parent->children_.size());
    } else {
        AddRoot(std::move(obj), roots_.size());
    }
    raw->Touch();
    // A root has no parent to hide it, so it is treated as if under an active one.
    raw->RecomputeActive(parent ? parent->active_in_hierarchy_ : true);
    return raw;
}

void Scene::AddRoot(std::shared_ptr<GameObject> object, size_t index) {
    object->parent_ = nullptr;
    // An index past the end means "last": with 3 roots, index 7 becomes 3. Unclamped, the iterator
    // below would point outside the vector.
    index = std::min(index, roots_.size());
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
    StructureChanged();
}

std::shared_ptr<GameObject> Scene::DetachRoot(GameObject* object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == object) {
            // A second owner, so that erasing the list entry cannot free the object before the
            // caller receives it.
            auto keep = *it;
            roots_.erase(it);
            StructureChanged();
            return keep;
        }
    }
    return nullptr;
}

namespace {

// Remaps references that point into the copied subtree onto their copies.
class RemapVisitor : public FieldVisitor {
  public:
    explicit RemapVisitor(const std::unordered_map<const Entity*, Entity*>& map) : map_(map) {}
    // The map's keys are addresses of copied entities, so a target outside the subtree, or a null
    // one, is not found and the reference stays as it is.
    void OnRef(std::string_view, RefBase& r) override {
        auto it = map_.find(r.Target());
        if (it != map_.end()) r.Reset(it->second);
    }

  private:
    const std::unordered_map<const Entity*, Entity*>& map_;
};

}  // namespace

// Works in two passes: the whole subtree is copied first, then the references are remapped. One
// pass would not do, since a component may refer to a sibling that is copied after it and has no
// entry in the map yet.
GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    std::unordered_map<const Entity*, Entity*> map;
    std::vector<Component*> copies;
    // Build the copy detached and inactive in the hierarchy, so no hook runs before the
    // references are remapped.
    std::function<std::shared_ptr<GameObject>(const GameObject&)> copy_tree =
        [&](const GameObject& src) {
            auto dst = std::make_shared<GameObject>(this, src.name_);
            dst->tag_ = src.tag_;
            dst->active_self_ = src.active_self_;
            dst->local_position_ = src.local_position_;
            dst->local_rotation_ = src.local_rotation_;
            dst->local_scale_ = src.local_scale_;
            map[&src] = dst.get();
            for (auto& c : src.components_) {
                if (c->destroyed_) continue;
                std::shared_ptr<Component> cc = c->Clone();
                if (!cc) {
                    device_->log().Write("copy of " + src.Path() + " leaves out its " +
                                         std::string(c->TypeName()) + ", which cannot be copied");
                    continue;
                }
                cc->object_ = dst.get();
                // The copy gets a number of its own, so copies count as created now, in the order
                // they are walked.
                cc->creation_index_ = NextCreationIndex();
                map[c.get()] = cc.get();
                copies.push_back(cc.get());
                dst->components_.push_back(std::move(cc));
            }
            for (auto& ch : src.children_) {
                auto cch = copy_tree(*ch);
                cch->parent_ = dst.get();
                dst->children_.push_back(std::move(cch));
            }
            return dst;
        };
    std::shared_ptr<GameObject> root = copy_tree(original);
    RemapVisitor remap(map);
    // Only the copies are visited; the original's references are not touched.
    for (Component* c : copies) c->Fields(remap);
    GameObject* raw = root.get();
    // Place the copy at the original's world pose under the new parent.
    const Vec3 world = original.position();
    const float world_rot = original.rotation();
    if (parent) {
        parent->AddChildAt(std::move(root), parent->children_.size());
    } else {
        AddRoot(std::move(root), roots_.size());
    }
    // The copied local position was relative to the original's parent. With plain unrotated
    // parents, local x 1 under a parent at x 10 is world x 11; as a root the copy would sit at 1
    // without this. Scale is not converted: the copy keeps the original's local scale.
    raw->SetPosition(world);
    raw->SetRotation(world_rot);
    // Comes last, so that whatever this call sets off finds the references remapped and the pose
    // final.
    raw->RecomputeActive(parent ? parent->active_in_hierarchy_ : true);
    return raw;
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    // The queue holds weak pointers: if an ancestor is destroyed first and the object is freed
    // with it, the entry simply fails to lock. Children are not marked here but when DestroyNow
    // reaches them.
    pending_objects_.push_back(std::static_pointer_cast<GameObject>(object->shared_from_this()));
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    pending_components_.push_back(
        std::static_pointer_cast<Component>(component->shared_from_this()));
    // Marked at once so that lookups no longer return it; hooks run at the end of the frame.
    component->destroyed_ = true;
    if (component->enabled_called_) {
        // Cleared before the hook, so that neither a nested call nor a later DestroyNow or Unload,
        // which test the same flag, runs OnDisable again. OnDisable runs inside this call;
        // OnDestroy is what waits.
        component->enabled_called_ = false;
        component->KillRoutines();
        component->OnDisable();
    }
}

void Scene::DestroyNow(GameObject* object) {
    // Hooks first, depth first, then release the subtree.
    std::function<void(GameObject&)> hooks = [&](GameObject& o) {
        o.destroyed_ = true;
        // Walks a copy, because a hook may change the object's own list; the shared pointers in it
        // also keep the components alive until the loop ends.
        auto comps = o.components_;
        for (auto& c : comps) {
            if (c->enabled_called_) {
                c->enabled_called_ = false;
                c->KillRoutines();
                c->OnDisable();
            }
            c->destroyed_ = true;
            // A component that never had its Awake gets no OnDestroy either.
            if (c->awoken_) c->OnDestroy();
        }
        auto kids = o.children_;
        for (auto& ch : kids) hooks(*ch);
    };
    hooks(*object);
    if (object->parent_) {
        object->parent_->DetachChild(object);
    } else {
        // The returned pointer is dropped, which gives up the tree's ownership of the subtree.
        DetachRoot(object);
    }
}

void Scene::DestroyPending() {
    // Destroys can queue further destroys (OnDestroy of one object destroying another).
    while (!pending_components_.empty() || !pending_objects_.empty()) {
        // Moved out so that hooks queue into an empty list instead of growing the one being
        // walked. If OnDestroy of a component destroys an object, that object is taken in this
        // same round, as objects are collected afterwards; a component destroyed during the object
        // loop waits for the next round.
        auto comps = std::move(pending_components_);
        pending_components_.clear();
        for (auto& w : comps) {
            auto c = w.lock();
            if (!c || !c->object_) continue;
            if (c->awoken_) c->OnDestroy();
            auto& list = c->object_->components_;
            // `c` still owns the component here, so erasing it from the list does not free it in
            // mid-loop.
            std::erase_if(list, [&](const std::shared_ptr<Component>& p) { return p == c; });
            StructureChanged();
        }
        auto objs = std::move(pending_objects_);
        pending_objects_.clear();
        for (auto& w : objs) {
            if (auto o = w.lock()) DestroyNow(o.get());
        }
    }
}

void Scene::RunLoadPhase() {
    // Live from the first Awake on: what an Awake adds or activates gets its hooks at once.
    live_ = true;
    auto order = WalkOrder();
    for (Component* c : *order) {
        if (!c->awoken_ && !c->destroyed_ && c->object_->activeInHierarchy()) {
            // Set before the call, so that a nested path testing the flag does not wake the
            // component a second time.
            c->awoken_ = true;
            c->Awake();
        }
    }
    // Asked for again because an Awake may have added components; if the structure is unchanged,
    // this returns the same list.
    order = WalkOrder();
    for (Component* c : *order) {
        if (!c->destroyed_) c->RefreshEnabledState();
    }
}

void Scene::QuitAll() {
    auto order = WalkOrder();
    for (Component* c : *order)
        if (c->awoken_ && !c->destroyed_) c->OnApplicationQuit();
}

void Scene::Unload() {
    if (roots_.empty()) return;
    auto order = WalkOrder();
    if (live_) {
        // Two passes: every OnDisable runs before the first OnDestroy, whereas DestroyNow finishes
        // one component before the next. A component already queued by Destroy is still in the
        // tree, so it gets its OnDestroy here and its queue entry is dropped below.
        for (Component* c : *order) {
            if (c->enabled_called_) {
                c->enabled_called_ = false;
                c->KillRoutines();
                c->OnDisable();
            }
        }
        for (Component* c : *order) {
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    live_ = false;
    // These lists hold raw component pointers, so they go before the roots that own the
    // components.
    walk_.reset();
    typed_.clear();
    order.reset();
    roots_.clear();
    pending_objects_.clear();
    pending_components_.clear();
}

GameObject* Scene::Find(std::string_view name) const {
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // Skips the whole subtree, as nothing below an inactive object can be active in the
        // hierarchy.
        if (!o.activeInHierarchy()) return false;
        if (o.name() == name) {
            found = &o;
            return true;
        }
        for (auto& ch : o.children())
            if (walk(*ch)) return true;
        return false;
    };
    for (auto& r : roots_)
        if (walk(*r)) break;
    return found;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (o.tag() == tag) out.push_back(&o);
        for (auto& ch : o.children()) walk(*ch);
    };
    for (auto& r : roots_) walk(*r);
    return out;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// "/A/B/C" loses its leading slash, then splits into head "A" and rest "B/C", which goes to
// FindChild. When several roots share the head's name, a failed search under one moves on to the
// next.
GameObject* Scene::FindPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* g = r->FindChild(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllNamed(std::string_view name) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& o) {
        if (o.name() == name && !o.destroyed()) out.push_back(&o);
    });
    return out;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        fn(o);
        for (auto& ch : o.children()) walk(*ch);
    };
    for (auto& r : roots_) walk(*r);
}

std::shared_ptr<const std::vector<Component*>> Scene::WalkOrder() const {
    // The versions start at 0 and 1, so the first call builds the list. The null check covers the
    // time after Unload, which drops the list without raising the version.
    if (walk_ && walk_version_ == structure_version_) return walk_;
    // A new vector each time, never a refill of the old one, which a caller may still be walking.
    auto list = std::make_shared<std::vector<Component*>>();
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.components()) list->push_back(c.get());
        for (auto& ch : o.children()) walk(*ch);
    };
    for (auto& r : roots_) walk(*r);
    walk_ = std::move(list);
    walk_version_ = structure_version_;
    return walk_;
}

}  // namespace gr
