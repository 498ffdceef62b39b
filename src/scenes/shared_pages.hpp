#pragma once
// Pages that the menu scene and every race scene build alike: the options controls with their
// options script, and the feedback popup.

#include "scenes/ui_kit.hpp"

namespace gr {

class OptionsPanel;
class Button;

// "Audio" under `parent` (a root when null) with the click sound "SoundClick1" (tagged
// "Audio", so the sound options reach it) and the looping "Music".
struct SceneAudio {
    GameObject* click;
    GameObject* music;
};
SceneAudio BuildSceneAudio(Scene& scene, GameObject* parent);

// The rows of an options page on `page` (a box about 760 x 560 centred on its origin): sound and
// music toggles with volume sliders, the movement camera, the grid, the language, and the
// rate-us and contact buttons; each control is bound to the same-named handler of `script`,
// whose fields are set to them.
void BuildOptionsControls(UiKit& kit, GameObject* page, OptionsPanel* script);

// "StomtPopup" on `canvas`, hidden: a box with a title, the text field "InputFeedback", and the
// buttons "ButtonSend" and "ButtonClose" of its FeedbackPopup. `close` receives the close button
// (for the Escape key).
GameObject* BuildFeedbackPopup(UiKit& kit, GameObject* canvas, Button** close);

}  // namespace gr
