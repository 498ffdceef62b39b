/*
 * Finds where trigger boxes begin to overlap colliders and tells the components beside each box.
 * Step tests all pairs in world space, compares the result with the contacts each box kept from
 * the previous step, and calls Report only once all the testing is done. Colliders cache their
 * world shape by transform version, while boxes are worked out afresh in each step.
 */
#include "platform/physics/physics.hpp"

#include <algorithm>

#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gr {

const ColliderShape& Collider2D::WorldShape() const {
    const uint64_t v = gameObject().TransformVersion();
    // Version 0 never counts as a hit, which is how SetShape forces a rebuild by zeroing the
    // cached version.
    if (cached_version_ == v && v != 0) return world_;
    // Starts again from the local shape, so that transforms do not pile up from one rebuild to the
    // next.
    world_ = shape_;
    const GameObject& o = gameObject();
    for (auto& p : world_.points) {
        const Vec3 w = o.TransformPoint({p.x, p.y, 0});
        p = {w.x, w.y};
    }
    if (shape_.kind == ColliderShape::Kind::Box) {
        const Vec3 c = o.TransformPoint({shape_.box.center.x, shape_.box.center.y, 0});
        const Vec2 s = o.lossyScale();
        world_.box.center = {c.x, c.y};
        // A mirrored object must not give a negative size: width 3 at scale -2 becomes 6.
        world_.box.size = {shape_.box.size.x * std::abs(s.x), shape_.box.size.y * std::abs(s.y)};
        world_.box.rotation_deg = shape_.box.rotation_deg + o.rotation();
    }
    cached_version_ = v;
    return world_;
}

void TriggerBox2D::Fields(FieldVisitor& v) {
    v("offset.x", offset.x);
    v("offset.y", offset.y);
    v("size.x", size.x);
    v("size.y", size.y);
}

// The offset goes through the object's whole transform: offset (1, 0) on an unrotated object at
// (5, 5) with scale 2 puts the centre at (7, 5).
OrientedBox TriggerBox2D::WorldBox() const {
    const GameObject& o = gameObject();
    const Vec3 c = o.TransformPoint({offset.x, offset.y, 0});
    const Vec2 s = o.lossyScale();
    return OrientedBox{{c.x, c.y}, {size.x * std::abs(s.x), size.y * std::abs(s.y)}, o.rotation()};
}

void PhysicsSystem::Report(TriggerBox2D& box, Collider2D& collider) {
    auto comps = box.gameObject().components();
    for (auto& c : comps) {
        // Checked just before each call, so a component disabled by an earlier reaction is
        // skipped.
        if (c->IsActiveAndEnabled()) c->OnTriggerEnter2D(collider);
    }
}

void PhysicsSystem::Step(Scene& scene) {
    std::vector<TriggerBox2D*> boxes;
    for (Component* c : scene.ComponentsOf<TriggerBox2D>())
        if (c->IsActiveAndEnabled()) boxes.push_back(static_cast<TriggerBox2D*>(c));
    if (boxes.empty()) return;
    std::vector<Collider2D*> colliders;
    for (Component* c : scene.ComponentsOf<Collider2D>())
        if (c->IsActiveAndEnabled()) colliders.push_back(static_cast<Collider2D*>(c));
    auto by_creation = [](const Component* a, const Component* b) {
        return a->creationIndex() < b->creationIndex();
    };
    std::sort(boxes.begin(), boxes.end(), by_creation);
    std::sort(colliders.begin(), colliders.end(), by_creation);

    // Weak, because a reaction to one beginning may destroy the box or collider of a later one.
    struct Begin {
        std::weak_ptr<Entity> box, collider;
    };
    std::vector<Begin> begins;
    for (TriggerBox2D* b : boxes) {
        const OrientedBox wb = b->WorldBox();
        std::vector<std::weak_ptr<Entity>> now;
        for (Collider2D* k : colliders) {
            if (!Overlaps(wb, k->WorldShape())) continue;
            auto wk = k->weak_from_this();
            now.push_back(wk);
            // Two weak pointers match when neither orders before the other; this compares
            // ownership and works even for a collider that has since been destroyed.
            const bool had = std::any_of(b->contacts_.begin(), b->contacts_.end(), [&](auto& e) {
                return !e.owner_before(wk) && !wk.owner_before(e);
            });
            if (!had) begins.push_back({b->weak_from_this(), wk});
        }
        // Replaced even when nothing began, so a collider that left is forgotten: overlaps of no,
        // yes, yes, no, yes report at the second and fifth steps.
        b->contacts_ = std::move(now);
    }
    // Reports run reactions that may move or disable boxes; each is checked again first.
    for (auto& bg : begins) {
        // The locked pointers keep both alive until Report returns.
        auto b = std::static_pointer_cast<TriggerBox2D>(bg.box.lock());
        auto k = std::static_pointer_cast<Collider2D>(bg.collider.lock());
        if (b && k && b->IsActiveAndEnabled()) Report(*b, *k);
    }
}

}  // namespace gr
