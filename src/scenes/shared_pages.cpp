/*
 * Builds sound sources, option controls and a feedback popup for whichever scene asks for them.
 * Nothing is kept here between calls: objects go into the scene, and handles come back by return
 * value, through the script's fields or through an out pointer. The two page builders draw with
 * the caller's UiKit and bind their controls to a script, so what the player changes goes straight
 * to that script. Starting values are set without notifying, so building the options runs no
 * handler.
 */
#include "scenes/shared_pages.hpp"

#include "menus/feedback_popup.hpp"
#include "menus/options.hpp"
#include "platform/audio/audio.hpp"

namespace gr {
namespace {

constexpr Vec2 kCentre{kCanvasWidth / 2, kCanvasHeight / 2};
constexpr Color kControl{0.2f, 0.22f, 0.27f, 1};

}  // namespace

SceneAudio BuildSceneAudio(Scene& scene, GameObject* parent) {
    GameObject* audio = scene.CreateObject("Audio", parent);
    GameObject* click = scene.CreateObject("SoundClick1", audio);
    // Only the click carries the tag. The music is returned as its own object, loops, and starts
    // by itself through playOnAwake.
    click->SetTag("Audio");
    click->AddComponent<AudioSource>()->clip = "click";
    GameObject* music = scene.CreateObject("Music", audio);
    auto* m = music->AddComponent<AudioSource>();
    m->clip = "music";
    m->loop = true;
    m->playOnAwake = true;
    return {click, music};
}

void BuildOptionsControls(UiKit& kit, GameObject* page, OptionsPanel* script) {
// Binds through the base class, so a panel derived from OptionsPanel can be passed. The bindings
// refer to the script, so it has to live as long as the controls.
#define OPT(NAME) Bind(script, #NAME, &OptionsPanel::NAME)
    auto row_label = [&](const std::string& name, float y, Words w) {
        kit.Texts(page, name, {-250, y}, {220, 50}, w, 28);
    };
    auto toggle = [&](const std::string& name, float y, bool on, bool icons, Binding changed) {
        GameObject* o = kit.Ui(page, name, {-60, y}, {70, 50});
        kit.AddImage(o, "rounded", kControl);
        auto* t = o->AddComponent<Toggle>();
        t->SetIsOnWithoutNotify(on);
        t->onValueChanged.push_back(std::move(changed));
        if (icons) {
            // A status light right of the check box: red while off, green while on.
            kit.AddImage(kit.Ui(o, "IconOff", {20, 0}, {18, 18}), "dot", {0.9f, 0.3f, 0.25f, 1},
                         false);
            kit.AddImage(kit.Ui(o, "IconOn", {20, 0}, {18, 18}), "dot", {0.3f, 0.85f, 0.4f, 1},
                         false);
            // The lights are taken by index, in the order they were made above: 0 is red, 1 is
            // green. A child added before them would break this.
            o->GetChild(0)->SetActive(!on);
            o->GetChild(1)->SetActive(on);
        }
        return o;
    };
    auto slider = [&](const std::string& name, float y, float max, Binding changed) {
        GameObject* o = kit.Ui(page, name, {170, y}, {280, 36});
        kit.AddImage(o, "rounded", {0.35f, 0.37f, 0.42f, 1});
        auto* s = o->AddComponent<Slider>();
        s->minValue = 0;
        s->maxValue = max;
        s->wholeNumbers = true;
        // Starts at the top of the range: 10 for the sound and 20 for the music, both in whole
        // steps from 0.
        s->SetValueWithoutNotify(max);
        s->onValueChanged.push_back(std::move(changed));
        return o;
    };
    row_label("LabelSound", 170, {"Sound", "Son"});
    script->ToggleSound = toggle("ToggleSound", 170, true, true, OPT(CHANGE_OPTION_SOUND_DISABLED));
    script->SliderSound = slider("SliderSound", 170, 10, OPT(CHANGE_OPTION_SOUND_VOLUME));
    row_label("LabelMusic", 105, {"Music", "Musique"});
    script->ToggleMusic = toggle("ToggleMusic", 105, true, true, OPT(CHANGE_OPTION_MUSIC_DISABLED));
    script->SliderMusic = slider("SliderMusic", 105, 20, OPT(CHANGE_OPTION_MUSIC_VOLUME));
    row_label("LabelMovementCamera", 40, {"Free camera", "Caméra libre"});
    script->ToggleMovementCamera =
        toggle("ToggleMovementCamera", 40, false, false, OPT(CHANGE_OPTION_MOVEMENT_CAMERA));
    row_label("LabelGrid", -25, {"Grid", "Grille"});
    script->ToggleGrid = toggle("ToggleGrid", -25, true, false, OPT(CHANGE_OPTION_GRID));
    row_label("LabelLanguage", -90, {"Language", "Langue"});
    GameObject* language = kit.Ui(page, "DropdownLanguage", {120, -90}, {300, 50});
    // A light face: the dropdown writes its entry in dark text.
    kit.AddImage(language, "rounded", {0.93f, 0.94f, 0.96f, 1});
    auto* dropdown = language->AddComponent<Dropdown>();
    dropdown->options = {"English", "Français"};
    // The index follows the order of the list above, 0 for English and 1 for French, so the two
    // have to change together.
    dropdown->SetValueWithoutNotify(kit.french() ? 1 : 0);
    dropdown->onValueChanged.push_back(OPT(CHANGE_OPTION_LANGUAGE));
    script->DropdownLanguage = language;
    kit.MakeButton(page, "ButtonRateUs", {-180, -160}, {320, 56}, {"Rate the game", "Noter le jeu"},
                   {OPT(RATE_US)});
    kit.MakeButton(page, "ButtonContact", {180, -160}, {320, 56}, {"Contact us", "Nous écrire"},
                   {OPT(CONTACT)});
#undef OPT
}

GameObject* BuildFeedbackPopup(UiKit& kit, GameObject* canvas, Button** close) {
    GameObject* popup = kit.Stretch(canvas, "StomtPopup");
    kit.AddImage(popup, "rect", UiStyle::kDim);
    kit.AddImage(kit.Ui(popup, "Box", kCentre, {700, 400}), "panel", UiStyle::kPanel);
    kit.Texts(popup, "Title", {640, 510}, {640, 56},
              {"Tell us what you think", "Donnez-nous votre avis"}, 36);
    GameObject* input = kit.Ui(popup, "InputFeedback", {640, 390}, {600, 120});
    kit.AddImage(input, "rounded", {1, 1, 1, 0.95f});
    auto* field = input->AddComponent<InputField>();
    field->characterLimit = 500;
    // The script sits on the popup itself, and both buttons below call it.
    auto* script = popup->AddComponent<FeedbackPopup>();
    script->Input = field;
    kit.MakeButton(popup, "ButtonSend", {780, 240}, {220, 62}, {"Send", "Envoyer"},
                   {Bind(script, "SEND", &FeedbackPopup::SEND)});
    GameObject* close_button =
        kit.MakeButton(popup, "ButtonClose", {500, 240}, {220, 62}, {"Close", "Fermer"},
                       {Bind(script, "CLOSE", &FeedbackPopup::CLOSE)});
    // The out pointer may be null, for a caller that has no use for the close button.
    if (close) *close = close_button->GetComponent<Button>();
    popup->SetActive(false);
    return popup;
}

}  // namespace gr
