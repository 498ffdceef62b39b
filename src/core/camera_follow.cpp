#include "core/camera_follow.hpp"

#include <algorithm>
#include <cmath>

#include "core/touch_camera.hpp"
#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"

namespace gr {

void CameraFollow::Fields(FieldVisitor& v) {
    v("DestinationCamera", DestinationCamera);
    v("SmoothSpeed", SmoothSpeed);
    v("ScriptTouchCamera", ScriptTouchCamera);
    v("StartingZoomBegan", StartingZoomBegan);
    v("ToggleMovementCamera", ToggleMovementCamera);
    v("DeplacementStarted", DeplacementStarted);
}

void CameraFollow::LateUpdate() {
    if (!DestinationCamera || !ScriptTouchCamera) {
        if (!warned_) {
            warned_ = true;
            log().Write("CameraFollow: " + DebugName() + " lacks its " +
                        (!DestinationCamera ? "DestinationCamera" : "ScriptTouchCamera"));
        }
        return;
    }
    const bool movement_camera = ToggleMovementCamera && ToggleMovementCamera->isOn();
    // With the movement camera on, the view moves only while the player drags it.
    if (movement_camera && DeplacementStarted != 1) return;
    if (!movement_camera) {
        SmoothSpeed = ScriptTouchCamera->DeplacementIsActived2 == 1 ? kSlowSpeed : kQuickSpeed;
    }

    GameObject& self = gameObject();
    GameObject& dest = *DestinationCamera;
    const float t = std::clamp(SmoothSpeed * 50.0f * device().clock().deltaTime(), 0.0f, 1.0f);
    const Vec3 from = self.position();
    Vec3 to = from + (dest.position() - from) * t;
    // The glide closes in for ever in ever smaller steps, each of which moves the whole view: it
    // ends on the destination once what is left of it is under a twentieth of a pixel.
    if (const Camera* cam = self.GetComponent<Camera>()) {
        const float pixel = 2.0f * cam->orthographicSize / std::max(1.0f, cam->pixelHeight());
        const Vec3 left = dest.position() - to;
        if (std::max({std::fabs(left.x), std::fabs(left.y), std::fabs(left.z)}) < pixel * 0.05f)
            to = dest.position();
    }
    self.SetPosition(to);

    const int g = ScriptTouchCamera->GameIsStarted2;
    const int z = StartingZoomBegan;
    Vec3 p = self.position();
    if (g != 1 && z == 1) {
        // Opening zoom: the visible height follows the camera's glide towards the
        // destination's depth.
        if (Camera* cam = self.GetComponent<Camera>()) cam->orthographicSize = -p.z;
    } else if (g == 0 && z == 0) {
        p.z = kWorkingDepth;
        self.SetPosition(p);
    } else if (g == 1 && z == 1 && dest.position().z != kWorkingDepth) {
        // The player took the view in hand: the opening zoom ends where it stands.
        Vec3 d = dest.position();
        d.z = kWorkingDepth;
        dest.SetPosition(d);
        p.z = kWorkingDepth;
        self.SetPosition(p);
    }
}

}  // namespace gr
