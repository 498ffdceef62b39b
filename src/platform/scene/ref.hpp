#pragma once
// Liveness-checked references. Every object and component is an Entity owned by its scene;
// a Ref reads as empty once its target has been destroyed, so no reference ever dangles.

#include <memory>
#include <string>
#include <string_view>

#include "platform/device/log.hpp"

namespace gr {

class Entity : public std::enable_shared_from_this<Entity> {
  public:
    virtual ~Entity() = default;
    // A readable name for logs and inspection ("Scripts", "Scripts.Gameplay").
    virtual std::string DebugName() const = 0;
    // The debug log of the device the entity lives on (null outside a device).
    virtual DebugLog* EntityLog() const { return nullptr; }
};

// The untyped part of a reference, which copies remap and inspection prints.
class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(Entity* e) { Reset(e); }
    Entity* Target() const { return ptr_.expired() ? nullptr : raw_; }
    void Reset(Entity* e) {
        if (e) {
            ptr_ = e->weak_from_this();
            raw_ = ptr_.expired() ? nullptr : e;
            log_ = e->EntityLog();
            name_ = e->DebugName();
        } else {
            ptr_.reset();
            raw_ = nullptr;
        }
    }
    // The target for a call through the reference. When it is empty (its target destroyed, or
    // never set) the caller skips the call, and the reference writes one debug-log line naming
    // what it last pointed to, so that a missing object never goes by silently.
    Entity* TargetForCall() const {
        Entity* t = Target();
        if (!t && log_) log_->Write("call through an empty reference to " + name_ + " skipped");
        return t;
    }
    bool operator==(const RefBase& o) const { return Target() == o.Target(); }

  protected:
    std::weak_ptr<Entity> ptr_;
    Entity* raw_ = nullptr;
    // Kept from the last target: the device's log outlives its scenes and their references.
    DebugLog* log_ = nullptr;
    std::string name_;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(T* t) : RefBase(t) {}  // NOLINT: implicit from a raw pointer, as fields are set in builders
    T* Get() const { return static_cast<T*>(Target()); }
    // Get for a call through the reference: null with a debug-log line when empty.
    T* Use() const { return static_cast<T*>(TargetForCall()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Target() != nullptr; }
    Ref& operator=(T* t) {
        Reset(t);
        return *this;
    }
};

}  // namespace gr
