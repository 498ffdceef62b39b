#pragma once
// "MainMenu" as a plain level list, until the full main menu is built: one button per
// registered track scene "Track{g}", which starts that track as a solo race.

namespace gr {

class Scene;
void BuildLevelListScene(Scene& scene);

}  // namespace gr
