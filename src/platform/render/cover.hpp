#pragma once
// Whatever a draw list paints under an opaque rectangle that covers its whole view (a
// full-screen title or panel) cannot be seen: painting can start at the command that holds it.

#include <cstddef>

#include "platform/render/draw_list.hpp"

namespace gr {

// The index of the last command whose opaque triangles include a rectangle covering the list's
// whole view in whole pixels (0 when there is none): the commands before it cannot be seen. Only
// commands of a few triangles are looked at (a cover is a simple shape), so that the search
// stays cheap.
size_t FirstUncoveredCommand(const DrawList& list);

}  // namespace gr
