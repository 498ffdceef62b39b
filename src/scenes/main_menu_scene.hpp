#pragma once
// The menu scene "MainMenu": the title, the main panel and its sub-panels, the level panel with
// its cup carousel and refusal panels, the level-up reward, the tutorial offer, the options, the
// credits, the profile, the feedback popup and the loading overlay (docs/main-menu.md).

namespace gr {

class Scene;
void BuildMainMenuScene(Scene& scene);

// Cups of the level panel, of eight levels each.
inline constexpr int kMenuCups = 3;

}  // namespace gr
