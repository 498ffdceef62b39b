#pragma once
// Components: behaviour and data attached to a scene object. The engine calls the hooks below
// at fixed points of the frame (docs/frame.md):
//   Awake      once, the first time the object is active in the hierarchy (scene load, activation,
//   copy) OnEnable   each time the component becomes enabled on an object active in the hierarchy
//   Start      once, in the start phase of the first frame in which it is enabled and active
//   Update, LateUpdate   every frame while enabled and active, once started
//   OnDisable  each time it stops being enabled and active (inside the call that caused it)
//   OnDestroy  when it or its object is destroyed, or its scene unloads
//   OnApplicationQuit   when the device quits
//   OnTriggerEnter2D    when a contact begins between a trigger box on this object and a collider

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/routine/routine.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/ref.hpp"

namespace gr {

class GameObject;
class Scene;
class Device;
class Collider2D;
class DebugLog;
class ValueStore;

class Component : public Entity {
  public:
    Component() = default;
    // Copies carry the editor-set data only: a copy is unattached, unstarted and runs no routine.
    Component(const Component& o)
        : Entity(), enabled_(o.enabled_), routine_table_(o.routine_table_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // The type's name as the scene contract and inspection know it ("Gameplay", "TestTrack1").
    virtual std::string_view TypeName() const = 0;
    // Lists the component's fields by name (see FieldVisitor).
    virtual void Fields(FieldVisitor&) {}
    // A copy of this component for Instantiate; nullptr when the type cannot be copied.
    virtual std::shared_ptr<Component> Clone() const { return nullptr; }

    GameObject& gameObject() const { return *object_; }
    GameObject* object() const { return object_; }
    Scene& scene() const;
    Device& device() const;
    DebugLog& log() const;
    ValueStore& store() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }
    // Order of creation within the scene (copies count as created when copied).
    uint64_t creationIndex() const { return creation_index_; }

    // Routines hosted by this component (docs/frame.md, "Routines").
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    // Starts the routine that this component's table maps `name` to; an unknown name or one
    // mapped to nothing starts nothing and returns an empty handle.
    RoutineHandle StartRoutine(std::string_view name);
    void StopRoutine(std::string_view name);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount(std::string_view name = {}) const;

    std::string DebugName() const override;
    DebugLog* EntityLog() const override;

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}

    using RoutineFactory = std::function<Routine(Component&)>;
    // Maps a routine name to what it runs; a derived class may map the same name again, or to
    // nothing (an empty factory), to change what starting that name does.
    void MapRoutine(std::string name, RoutineFactory factory) {
        routine_table_[std::move(name)] = std::move(factory);
    }
    template <class Derived>
    void MapRoutine(std::string name, Routine (Derived::*method)()) {
        MapRoutine(std::move(name),
                   [method](Component& c) { return (static_cast<Derived&>(c).*method)(); });
    }

  private:
    friend class GameObject;
    friend class Scene;
    friend class Device;
    friend class PhysicsSystem;
    friend class RoutineScheduler;

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_called_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    uint64_t creation_index_ = 0;
    std::unordered_map<std::string, RoutineFactory> routine_table_;
    std::vector<std::shared_ptr<RoutineState>> routines_;

    void RefreshEnabledState();  // calls OnEnable / OnDisable to match IsActiveAndEnabled
    void KillRoutines();
};

// Base for copyable components: Clone copy-constructs the derived type.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace gr
