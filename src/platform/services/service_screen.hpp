#pragma once
// The game service's own screens (achievements, leaderboards): a full-screen page over the
// active scene with a title, one line a row and a close button. It covers what lies under it
// until closed; it goes with the scene.

#include <string>
#include <vector>

namespace gr {

class Device;

// Shows the page "ServiceScreen" in the device's active scene, replacing one already shown.
void ShowServiceScreen(Device& device, const std::string& title,
                       const std::vector<std::string>& rows);

}  // namespace gr
