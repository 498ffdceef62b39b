#pragma once
// "GarageTest": the garage panel on its own, with a small stand-in for the main menu's part in
// it (opening and closing the panel, the per-frame refill by waiting, the level check after a
// purchase). Tests and screenshots use it.

namespace gr {

class Scene;
void BuildGarageTestScene(Scene& scene);

}  // namespace gr
