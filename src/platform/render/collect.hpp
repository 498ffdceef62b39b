#pragma once
// Turns what the active scene shows into a draw list, in pixels of the device's screen (y up).
//
// What is drawn: objects active in the hierarchy, components enabled. World items (filled meshes,
// sprites, polylines and world-space canvases) are seen through the scene's main camera and
// painted far to near (larger z first); equal depths by sortingOrder, then hierarchy order.
// Screen canvases come over the world, by sortingOrder, then hierarchy order, each in hierarchy
// order (later siblings on top). An open dropdown's list is painted over everything, as it also
// catches taps over everything. No camera: the world is not drawn, screen canvases still are.

#include <memory>

#include "platform/render/draw_list.hpp"

namespace gr {

class Device;

// The colour the view is cleared with when the scene has no camera.
constexpr Color kNoCameraClear{0.1f, 0.11f, 0.13f, 1};

// One frame's list, made from nothing (no fringes, every vertex in `out.vertices`).
void CollectDrawList(Device& device, DrawList& out);

// The collection as the window makes it, frame after frame: what did not change since the last
// frame (the track's meshes and lines under a still camera) is handed over as the same blocks,
// without being transformed again, and outer edges of shapes, meshes and lines fade out over a
// pixel (a feathered fringe) so that they show no stair steps.
class DrawCache {
  public:
    explicit DrawCache(bool smooth_edges = true);
    ~DrawCache();
    DrawCache(const DrawCache&) = delete;
    DrawCache& operator=(const DrawCache&) = delete;
    void Collect(Device& device, DrawList& out);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gr
