/*
 * Maps points between screen pixels and world units from the camera's position and
 * orthographicSize, ignoring its rotation; the two conversions are inverses, so they must change
 * together.
 */
#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/object.hpp"

namespace gr {

float Camera::pixelWidth() const { return static_cast<float>(device().screenWidth()); }
float Camera::pixelHeight() const { return static_cast<float>(device().screenHeight()); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec3 c = gameObject().position();
    const float h = pixelHeight(), w = pixelWidth();
    // Half the view's height is orthographicSize: at 5 on a 1000-pixel-high screen, a pixel spans
    // 0.01 units on both axes.
    const float units_per_px = 2.0f * orthographicSize / h;
    return {c.x + (screen.x - w * 0.5f) * units_per_px, c.y + (screen.y - h * 0.5f) * units_per_px,
            c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 c = gameObject().position();
    const float h = pixelHeight(), w = pixelWidth();
    // Needs a nonzero orthographicSize, as it divides by it.
    const float px_per_unit = h / (2.0f * orthographicSize);
    return {(world.x - c.x) * px_per_unit + w * 0.5f, (world.y - c.y) * px_per_unit + h * 0.5f,
            world.z - c.z};
}

}  // namespace gr
