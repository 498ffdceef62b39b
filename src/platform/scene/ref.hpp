#pragma once
// Liveness-checked references. Every object and component is an Entity owned by its scene;
// a Ref reads as empty once its target has been destroyed, so no reference ever dangles.

#include <memory>
#include <string>

namespace gr {

class Entity : public std::enable_shared_from_this<Entity> {
  public:
    virtual ~Entity() = default;
    // A readable name for logs and inspection ("Scripts", "Scripts.Gameplay").
    virtual std::string DebugName() const = 0;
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
        } else {
            ptr_.reset();
            raw_ = nullptr;
        }
    }
    bool operator==(const RefBase& o) const { return Target() == o.Target(); }

  protected:
    std::weak_ptr<Entity> ptr_;
    Entity* raw_ = nullptr;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(T* t) : RefBase(t) {}  // NOLINT: implicit from a raw pointer, as fields are set in builders
    T* Get() const { return static_cast<T*>(Target()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Target() != nullptr; }
    Ref& operator=(T* t) {
        Reset(t);
        return *this;
    }
};

}  // namespace gr
