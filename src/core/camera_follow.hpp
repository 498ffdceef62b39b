#pragma once
// `CameraFollow`: late in each frame, glides the race camera towards its destination object,
// runs the opening zoom of a race (the size follows the camera's depth) and holds the camera at
// its working depth once the player has taken the view in hand.

#include <string_view>

#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class TouchCamera;

class CameraFollow : public Cloneable<CameraFollow> {
public:
    std::string_view TypeName() const override { return "CameraFollow"; }
    void Fields(FieldVisitor& v) override;

    Ref<GameObject> DestinationCamera;
    float SmoothSpeed = 0.125f;
    Ref<TouchCamera> ScriptTouchCamera;
    int StartingZoomBegan = 0;
    Ref<Toggle> ToggleMovementCamera;
    int DeplacementStarted = 0;  // a one-finger drag has moved the view

    // The camera's depth before the race start and after the opening zoom.
    static constexpr float kWorkingDepth = -13.0f;
    // Speeds chosen while the movement camera is off: gliding to a point the mode set, and
    // following the player's own pans.
    static constexpr float kSlowSpeed = 0.03f;
    static constexpr float kQuickSpeed = 0.5f;

protected:
    void LateUpdate() override;

private:
    bool warned_ = false;
};

}  // namespace gr
