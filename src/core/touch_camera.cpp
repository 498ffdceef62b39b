#include "core/touch_camera.hpp"

#include <cmath>

#include "core/camera_follow.hpp"
#include "platform/device/device.hpp"

namespace gr {

namespace {

constexpr float kDegToRad = 0.017453292f;

// A screen vector turned into the world by the camera's rotation about z.
Vec3 WorldOffset(const GameObject& camera_object, Vec2 v) {
    const float rad = camera_object.rotation() * kDegToRad;
    const float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, 0.0f};
}

}  // namespace

void TouchCamera::Fields(FieldVisitor& v) {
    v("camera", camera);
    v("DestinationCamera", DestinationCamera);
    v("MaxCameraSize", MaxCameraSize);
    v("MinCameraSize", MinCameraSize);
    v("MinCameraX", MinCameraX);
    v("MaxCameraX", MaxCameraX);
    v("MinCameraY", MinCameraY);
    v("MaxCameraY", MaxCameraY);
    v("GameIsStarted", GameIsStarted);
    v("GameIsStarted2", GameIsStarted2);
    v("MenuIsDisplayed", MenuIsDisplayed);
    v("ZoomIsActived", ZoomIsActived);
    v("DeplacementIsActived", DeplacementIsActived);
    v("DeplacementIsActived2", DeplacementIsActived2);
    v("MustStartTheGame", MustStartTheGame);
    v("MustStartTheGameUsed", MustStartTheGameUsed);
    v("ReplayPlaying", ReplayPlaying);
    v("ScriptCameraFollow", ScriptCameraFollow);
    v("ToggleMovementCamera", ToggleMovementCamera);
    v("oldTouchDistance", oldTouchDistance);
}

void TouchCamera::Start() { DeplacementIsActived2 = 1; }

void TouchCamera::Update() {
    if (!CheckScene()) return;
    const Input& input = device().input();
    const int count = input.touchCount();
    if (count == 0) {
        oldTouchPositions[0].reset();
        oldTouchPositions[1].reset();
    } else if (count == 1) {
        OneTouch(input.GetTouch(0).position);
    } else {
        TwoTouches(input.GetTouch(0).position, input.GetTouch(1).position);
    }
    // The desktop's wheel stands in for a pinch about the view centre, which pans nothing.
    if (const float steps = input.wheel(); steps != 0.0f && ZoomAllowed()) {
        Zoom(std::pow(kWheelZoomStep, steps));
    }
}

void TouchCamera::OneTouch(Vec2 p) {
    if (!oldTouchPositions[0] || oldTouchPositions[1]) {
        // A drag begins (after no touch, or after a pinch): record it, move nothing yet.
        oldTouchPositions[0] = p;
        oldTouchPositions[1].reset();
        return;
    }
    if (DragAllowed()) {
        if (ScriptCameraFollow && ScriptCameraFollow->DeplacementStarted == 0) {
            ScriptCameraFollow->DeplacementStarted = 1;
        }
        if (DeplacementIsActived2 == 1) ReAnchor();
        Pan((*oldTouchPositions[0] - p) * camera->orthographicSize / camera->pixelHeight() * 2.0f);
    } else {
        StopFollowDrag();
    }
    oldTouchPositions[0] = p;
}

void TouchCamera::TwoTouches(Vec2 t1, Vec2 t2) {
    if (!oldTouchPositions[1]) {
        // A pinch begins: record it, move nothing yet.
        oldTouchPositions[0] = t1;
        oldTouchPositions[1] = t2;
        oldTouchDistance = Length(t1 - t2);
        return;
    }
    const Vec2 screen{camera->pixelWidth(), camera->pixelHeight()};
    const Vec2 r1 = *oldTouchPositions[0], r2 = *oldTouchPositions[1];
    const float d = Length(t1 - t2);
    const bool re_anchor = ReplayPlaying == 0 || MovementCameraOn();

    // Put the destination on the track point under the previous pinch centre...
    if (PinchPanAllowed()) {
        if (DeplacementIsActived2 == 1 && re_anchor) ReAnchor();
        Pan((r1 + r2 - screen) * camera->orthographicSize / screen.y);
    } else {
        StopFollowDrag();
    }
    // ...zoom by the change of the fingers' distance. Coincident fingers (now or in the previous
    // frame) give no usable ratio: the zoom is skipped for that frame rather than dividing by
    // zero or collapsing the size to nothing...
    if (ZoomAllowed() && d > 0.0f && oldTouchDistance > 0.0f) Zoom(oldTouchDistance / d);
    // ...and move it back by the new pinch centre at the new size, so that the track point ends
    // under the fingers once the camera has reached the destination.
    if (PinchPanAllowed()) {
        if (DeplacementIsActived2 == 1 && re_anchor) ReAnchor();
        Pan(-((t1 + t2 - screen) * camera->orthographicSize / screen.y));
    } else {
        StopFollowDrag();
    }
    oldTouchPositions[0] = t1;
    oldTouchPositions[1] = t2;
    oldTouchDistance = d;
}

void TouchCamera::Zoom(float factor) {
    if (GameIsStarted == 0) MustStartTheGame = 1;
    float size = camera->orthographicSize * factor;
    GameIsStarted2 = 1;
    if (size > MaxCameraSize) size = MaxCameraSize;
    if (size < MinCameraSize) size = MinCameraSize;
    camera->orthographicSize = size;
}

void TouchCamera::Pan(Vec2 screen_offset) {
    GameObject& dest = *DestinationCamera;
    dest.SetPosition(dest.position() + WorldOffset(camera->gameObject(), screen_offset));
    GameIsStarted2 = 1;
    ClampDestination();
}

void TouchCamera::ReAnchor() {
    DestinationCamera->SetPosition(camera->gameObject().position());
    DeplacementIsActived2 = 0;
}

void TouchCamera::ClampDestination() {
    Vec3 p = DestinationCamera->position();
    if (p.x > MaxCameraX) p.x = MaxCameraX;
    if (p.x < MinCameraX) p.x = MinCameraX;
    if (p.y > MaxCameraY) p.y = MaxCameraY;
    if (p.y < MinCameraY) p.y = MinCameraY;
    DestinationCamera->SetPosition(p);
}

void TouchCamera::StopFollowDrag() {
    if (ScriptCameraFollow) ScriptCameraFollow->DeplacementStarted = 0;
}

bool TouchCamera::MovementCameraOn() const {
    return ToggleMovementCamera && ToggleMovementCamera->isOn();
}

bool TouchCamera::DragAllowed() const {
    return (GameIsStarted == 1 && DeplacementIsActived == 1 && ReplayPlaying == 0) ||
           (MovementCameraOn() && ZoomIsActived == 1);
}

bool TouchCamera::PinchPanAllowed() const {
    return (GameIsStarted == 1 && DeplacementIsActived == 1) ||
           (MovementCameraOn() && ZoomIsActived == 1);
}

bool TouchCamera::ZoomAllowed() const { return MenuIsDisplayed != 1 && ZoomIsActived == 1; }

bool TouchCamera::CheckScene() {
    const bool ok = camera && DestinationCamera;
    if (!ok) {
        oldTouchPositions[0].reset();
        oldTouchPositions[1].reset();
    }
    if (!warned_ && (!ok || !ScriptCameraFollow)) {
        warned_ = true;
        log().Write("TouchCamera: " + DebugName() + " lacks its " +
                    (!camera              ? "camera"
                     : !DestinationCamera ? "DestinationCamera"
                                          : "ScriptCameraFollow"));
    }
    return ok;
}

}  // namespace gr
