#pragma once
// Helpers of the end screens that the solo race and the online duel share: the giant medals,
// their canvas animation and the camera's zoom and drag while a screen is up.

#include "core/gameplay.hpp"
#include "core/touch_camera.hpp"
#include "modes/turn/scene_util.hpp"
#include "platform/scene/animator.hpp"

namespace gr::turn {

// Shows the giant medal of `score` (1 bronze, 2 silver, 3 gold) and hides the others.
inline void ShowGiantMedal(Gameplay& g, int score) {
    Show(g.GiantBronzeMedal, score == 1);
    Show(g.GiantSilverMedal, score == 2);
    Show(g.GiantGoldMedal, score == 3);
}

inline void SetCamera(TouchCamera* cam, int on) {
    if (!cam) return;
    cam->ZoomIsActived = on;
    cam->DeplacementIsActived = on;
}

inline void SetAnimateGiantMedals(Gameplay& g, bool on) {
    if (Animator* a = g.AnimatorCanvas.Get()) a->SetBool("AnimateGiantMedals", on);
}

}  // namespace gr::turn
