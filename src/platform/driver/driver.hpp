#pragma once
// Drives a Device as a player and a tester would: load a scene, step frames or seconds, tap
// controls by name or path, touch, drag and pinch, and read back store keys, texts, activity and
// component fields. The automation runner (script.hpp) is a thin layer over it.

#include <optional>
#include <string>

#include "platform/device/device.hpp"

namespace gr {

// Empty on success, else why the step failed.
using DriverError = std::optional<std::string>;

class Driver {
public:
    explicit Driver(Device& device) : device_(device) {}
    Device& device() { return device_; }

    // Loads a scene and runs frames until it is the active scene and has started.
    DriverError Load(const std::string& scene);
    void Frames(int n);
    void Seconds(double s);

    // Finds an object: a NAME-OR-PATH with a '/' is a path from a root; otherwise a name that
    // must be unique in the scene (among the shown objects only when `shown_only`).
    GameObject* Find(const std::string& name_or_path, bool shown_only, std::string* error);

    // Taps the control: fails when it is hidden, covered, not interactable or not a control, and
    // when the tap did not reach it (the control moved or was covered between press and release).
    // The press and the release take one frame each, then one frame without touches.
    DriverError Tap(const std::string& name_or_path);
    // A press and release at a screen point (pixels, y up), then a frame without touches.
    void TouchAt(Vec2 screen);
    // One finger from a to b over `seconds`, then lifted, then a frame without touches (so that
    // two gestures in a row never read as one).
    void Drag(Vec2 a, Vec2 b, double seconds);
    // Two fingers side by side around a centre, their distance going from `from` to `to`.
    void Pinch(Vec2 centre, float from, float to, double seconds);

    // Reading.
    DriverError Text(const std::string& name_or_path, std::string& out);
    DriverError Active(const std::string& name_or_path, bool& out);
    DriverError Position(const std::string& name_or_path, Vec3& out);
    DriverError Field(const std::string& name_or_path, const std::string& component,
                      const std::string& field, std::string& out);

    // Switches a component of the object on or off (a test standing in for what it does).
    DriverError Enable(const std::string& name_or_path, const std::string& component, bool on);

    // Text forms used by prints and expectations.
    static std::string FormatFloat(float v);

private:
    // Every gesture ends with one: its lift shows as Ended for a frame, and the next gesture must
    // not begin in the frame right after, or a touch reader sees one finger that jumped.
    void TouchFreeFrame();
    Device& device_;
};

}  // namespace gr
