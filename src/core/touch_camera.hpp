#pragma once
// `TouchCamera`: turns the player's touches into moves of the race camera's destination object.
// One finger drags the view; two fingers pinch to zoom about the pinch centre and pan; the
// desktop wheel zooms about the view centre. The destination stays within the track's limits
// and the orthographic size within its size limits. The camera itself only reaches the
// destination through `CameraFollow`. The race modes steer both through the int flags below.

#include <optional>
#include <string_view>

#include "platform/geom/vec2.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class CameraFollow;

class TouchCamera : public Cloneable<TouchCamera> {
public:
    std::string_view TypeName() const override { return "TouchCamera"; }
    void Fields(FieldVisitor& v) override;

    Ref<Camera> camera;                 // the orthographic camera whose size is zoomed
    Ref<GameObject> DestinationCamera;  // the point the camera follows
    float MaxCameraSize = 0, MinCameraSize = 0;
    float MinCameraX = 0, MaxCameraX = 0, MinCameraY = 0, MaxCameraY = 0;

    // Camera flags, 0 or 1.
    int GameIsStarted = 0;
    int GameIsStarted2 = 0;  // the player has panned or zoomed at least once; never cleared
    int MenuIsDisplayed = 0;
    int ZoomIsActived = 1;
    int DeplacementIsActived = 0;
    int DeplacementIsActived2 = 1;  // the mode drives the destination; the next pan re-anchors
    int MustStartTheGame = 0;       // start request: a zoom before the race started
    int MustStartTheGameUsed = 0;
    int ReplayPlaying = 0;

    Ref<CameraFollow> ScriptCameraFollow;
    Ref<Toggle> ToggleMovementCamera;

    // Gesture memory: the first and second touch of the previous frame, and their distance
    // during a pinch.
    std::optional<Vec2> oldTouchPositions[2];
    float oldTouchDistance = 0;

    // Zoom factor per wheel step away from the player.
    static constexpr float kWheelZoomStep = 0.9f;

protected:
    void Start() override;
    void Update() override;

private:
    bool MovementCameraOn() const;
    bool DragAllowed() const;
    bool PinchPanAllowed() const;
    bool ZoomAllowed() const;
    void OneTouch(Vec2 p);
    void TwoTouches(Vec2 t1, Vec2 t2);
    // Moves the destination by the world offset of a screen vector, then clamps it.
    void Pan(Vec2 screen_offset);
    void ReAnchor();
    void ClampDestination();
    // Multiplies the size by `factor` within the limits: the step shared by pinch and wheel.
    void Zoom(float factor);
    void StopFollowDrag();
    bool CheckScene();

    bool warned_ = false;
};

}  // namespace gr
