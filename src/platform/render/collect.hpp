#pragma once
// Turns what the active scene shows into a draw list, in pixels of the device's screen (y up).
//
// What is drawn: objects active in the hierarchy, components enabled. World items (filled meshes,
// sprites, polylines and world-space canvases) are seen through the scene's main camera and
// painted far to near (larger z first); equal depths by sortingOrder, then hierarchy order.
// Screen canvases come over the world, by sortingOrder, then hierarchy order, each in hierarchy
// order (later siblings on top). An open dropdown's list is painted over everything, as it also
// catches taps over everything. No camera: the world is not drawn, screen canvases still are.

#include "platform/render/draw_list.hpp"

namespace gr {

class Device;

// The colour the view is cleared with when the scene has no camera.
constexpr Color kNoCameraClear{0.1f, 0.11f, 0.13f, 1};

void CollectDrawList(Device& device, DrawList& out);

}  // namespace gr
