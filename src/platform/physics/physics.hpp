#pragma once
// Trigger contacts: oriented trigger boxes against static tagged colliders. Each frame, in the
// contact phase, every enabled box on an active object is tested against every enabled collider
// on an active object. A contact begins when a box overlaps a collider that it did not overlap
// at the previous test; each beginning is reported to the components of the box's object
// (OnTriggerEnter2D), boxes in creation order, then colliders in creation order. Disabling a box
// ends its contacts, so enabling it again reports everything it then overlaps.

#include <memory>
#include <vector>

#include "platform/geom/shapes.hpp"
#include "platform/scene/component.hpp"

namespace gr {

class Scene;

// A static collider; its shape is given in its object's local frame and its tag is the object's.
class Collider2D : public Cloneable<Collider2D> {
  public:
    Collider2D() = default;
    explicit Collider2D(ColliderShape shape) : shape_(std::move(shape)) {}
    std::string_view TypeName() const override { return "Collider2D"; }
    const ColliderShape& localShape() const { return shape_; }
    void SetShape(ColliderShape s) {
        shape_ = std::move(s);
        cached_version_ = 0;
    }
    // The shape in world coordinates (recomputed when the object moves).
    const ColliderShape& WorldShape() const;
    bool isTrigger = true;

  private:
    ColliderShape shape_;
    mutable ColliderShape world_;
    mutable uint64_t cached_version_ = 0;
};

// An oriented box; centre = the object's world position + offset, rotation = the object's.
class TriggerBox2D : public Cloneable<TriggerBox2D> {
  public:
    std::string_view TypeName() const override { return "TriggerBox2D"; }
    void Fields(FieldVisitor& v) override;
    Vec2 offset;
    Vec2 size{1, 1};
    OrientedBox WorldBox() const;
    const std::vector<std::weak_ptr<Entity>>& contacts() const { return contacts_; }

  protected:
    void OnDisable() override { contacts_.clear(); }

  private:
    friend class PhysicsSystem;
    std::vector<std::weak_ptr<Entity>> contacts_;  // colliders overlapped at the last test
};

class PhysicsSystem {
  public:
    // The contact phase of one frame.
    void Step(Scene& scene);
    // Delivers one beginning to the components of the box's object.
    static void Report(TriggerBox2D& box, Collider2D& collider);
};

}  // namespace gr
