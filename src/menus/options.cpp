/*
 * Carries the player's settings between the value store, the controls and the scene. Awake gathers
 * the tagged objects, Start pushes the stored values into the controls, and afterwards a change
 * handler reads its control, writes the store and applies the value where there is something to
 * apply. The shared panel reaches the music and the click sound through two virtual getters, which
 * the race panel answers from its gameplay object. The language travels as a name plus its
 * position in the list, and both must stay in step.
 */
#include "menus/options.hpp"

#include <cmath>
#include <cstdlib>

#include "core/gameplay.hpp"
#include "keys/key_table.hpp"
#include "menus/links.hpp"
#include "platform/audio/audio.hpp"
#include "platform/device/device.hpp"
#include "platform/services/url_opener.hpp"

namespace gr {
namespace {

// Null stands both for an empty reference and for an object without the component, so callers need
// one test.
template <class T>
T* ComponentOf(const Ref<GameObject>& o) {
    GameObject* g = o.Get();
    return g ? g->GetComponent<T>() : nullptr;
}

// Child 0 is the "off" icon, child 1 the "on" icon.
void ShowIcons(const Ref<GameObject>& toggle, bool on) {
    GameObject* t = toggle.Get();
    if (!t) return;
    if (GameObject* off = t->GetChild(0)) off->SetActive(!on);
    if (GameObject* on_icon = t->GetChild(1)) on_icon->SetActive(on);
}

// Truncates towards zero, so 7.9 reads as 7; a missing slider reads as 0.
int SliderInt(const Ref<GameObject>& slider) {
    Slider* s = ComponentOf<Slider>(slider);
    return s ? static_cast<int>(std::trunc(s->value())) : 0;
}

// A missing toggle counts as off.
bool ToggleOn(const Ref<GameObject>& toggle) {
    Toggle* t = ComponentOf<Toggle>(toggle);
    return t && t->isOn();
}

AudioSource* SourceOf(GameObject* o) { return o ? o->GetComponent<AudioSource>() : nullptr; }

}  // namespace

std::string LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang) {
    const char* chosen = "";
    for (const char* v : {lc_all, lc_messages, lang}) {
        // An empty variable counts as unset: with LC_ALL empty, LC_MESSAGES unset and LANG
        // "fr_FR.UTF-8", the loop goes on to LANG and the result is French.
        if (v && v[0]) {
            chosen = v;
            break;
        }
    }
    // The length test must come first, because the one-letter locale "C" has no second character
    // to read.
    const std::string_view l(chosen);
    return l.size() >= 2 && (l[0] == 'f' || l[0] == 'F') && (l[1] == 'r' || l[1] == 'R')
               ? "French"
               : "English";
}

std::string SystemLanguage() {
    return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                            std::getenv("LANG"));
}

// The result is a snapshot: objects created or tagged later are not in it.
std::vector<Ref<GameObject>> CollectTagged(Scene& scene, std::string_view tag) {
    std::vector<Ref<GameObject>> out;
    scene.ForEachObject([&](GameObject& o) {
        if (o.CompareTag(tag)) out.emplace_back(&o);
    });
    return out;
}

// ---- Languages -----------------------------------------------------------------------------

void Languages::Fields(FieldVisitor& v) {
    v("English", English);
    v("French", French);
    v("Languages", LanguageNames);
}

void Languages::Awake() {
    English = CollectTagged(scene(), "English");
    French = CollectTagged(scene(), "French");
}

void Languages::Start() {
    ValueStore& s = store();
    // Written only while the key is missing, so a language chosen by the player survives later
    // starts. It must precede ChangeLanguage, which reads the name back from the store.
    if (!s.HasKey(keys::kOptionLanguage)) s.SetString(keys::kOptionLanguage, SystemLanguage());
    ChangeLanguage();
}

void Languages::ChangeLanguage() {
    ValueStore& s = store();
    const std::string language = s.GetString(keys::kOptionLanguage);
    // The position is derived from the name, so "French" at index 1 stores 1. A name that is not
    // in the list leaves the old number in place, and the loops below then hide any text whose
    // language it does not equal.
    for (size_t i = 0; i < LanguageNames.size(); ++i)
        if (language == LanguageNames[i])
            s.SetInt(keys::kOptionLanguageNumber, static_cast<int>(i));
    for (const Ref<GameObject>& o : English)
        if (GameObject* g = o.Get()) g->SetActive(language == "English");
    for (const Ref<GameObject>& o : French)
        if (GameObject* g = o.Get()) g->SetActive(language == "French");
}

// ---- both options panels -------------------------------------------------------------------

void OptionsPanel::Fields(FieldVisitor& v) {
    v("ToggleSound", ToggleSound);
    v("SliderSound", SliderSound);
    v("ToggleMusic", ToggleMusic);
    v("SliderMusic", SliderMusic);
    v("ToggleMovementCamera", ToggleMovementCamera);
    v("ToggleGrid", ToggleGrid);
    v("DropdownLanguage", DropdownLanguage);
    v("Audios", Audios);
    v("ScriptLanguages", ScriptLanguages);
}

void OptionsPanel::Awake() { Audios = CollectTagged(scene(), "Audio"); }

void OptionsPanel::Start() {
    ValueStore& s = store();
    // Setting a control below can run its change handler as a tap would, so the click object stays
    // inactive until the last statement of Start. A return added in between would leave it
    // switched off.
    GameObject* click = ClickObject();
    if (click) click->SetActive(false);
    if (s.GetInt(keys::kOptionMovementCamera) == 1)
        if (Toggle* t = ComponentOf<Toggle>(ToggleMovementCamera)) t->SetIsOn(true);
    // The stored flag is inverted: 1 means disabled and turns the toggle off. The icons are set
    // here as well, because a toggle that already has the right value sends no notification and
    // its handler would not draw them.
    auto disabled = [&](std::string_view key, const Ref<GameObject>& toggle) {
        if (s.GetInt(key) == 1) {
            if (Toggle* t = ComponentOf<Toggle>(toggle)) t->SetIsOn(false);
            ShowIcons(toggle, false);
        } else {
            ShowIcons(toggle, true);
        }
    };
    disabled(keys::kOptionSoundDisabled, ToggleSound);
    // HasKey tells a volume never stored from a stored 0; without a key the slider keeps the
    // position the scene gave it.
    if (s.HasKey(keys::kOptionSoundVolume))
        if (Slider* sl = ComponentOf<Slider>(SliderSound))
            sl->SetValue(static_cast<float>(s.GetInt(keys::kOptionSoundVolume)));
    disabled(keys::kOptionMusicDisabled, ToggleMusic);
    // Only an explicit 0 turns the grid toggle off; a missing key leaves it as the scene has it.
    if (s.HasKey(keys::kOptionGrid) && s.GetInt(keys::kOptionGrid) == 0)
        if (Toggle* t = ComponentOf<Toggle>(ToggleGrid)) t->SetIsOn(false);
    if (s.HasKey(keys::kOptionMusicVolume))
        if (Slider* sl = ComponentOf<Slider>(SliderMusic))
            sl->SetValue(static_cast<float>(s.GetInt(keys::kOptionMusicVolume)));
    // The entry is the position kept beside the language name, not the name itself.
    if (s.HasKey(keys::kOptionLanguage))
        if (Dropdown* d = ComponentOf<Dropdown>(DropdownLanguage))
            d->SetValue(s.GetInt(keys::kOptionLanguageNumber));
    if (click) click->SetActive(true);
}

void OptionsPanel::CHANGE_OPTION_SOUND_DISABLED() {
    const bool on = ToggleOn(ToggleSound);
    // Muting leaves the source volumes alone, so switching the sound back on restores the level
    // that was set.
    for (const Ref<GameObject>& o : Audios)
        if (AudioSource* a = SourceOf(o.Get())) a->SetMute(!on);
    ShowIcons(ToggleSound, on);
    store().SetInt(keys::kOptionSoundDisabled, on ? 0 : 1);
}

void OptionsPanel::CHANGE_OPTION_SOUND_VOLUME() {
    const int v = SliderInt(SliderSound);
    // The store keeps the slider position rather than the resulting volume, so Start can hand it
    // straight back to the slider.
    store().SetInt(keys::kOptionSoundVolume, v);
    for (const Ref<GameObject>& o : Audios)
        if (AudioSource* a = SourceOf(o.Get())) a->SetVolume(static_cast<float>(v) / 10.0f);
}

void OptionsPanel::CHANGE_OPTION_MUSIC_DISABLED() {
    const bool on = ToggleOn(ToggleMusic);
    if (AudioSource* a = SourceOf(MusicObject())) a->SetMute(!on);
    ShowIcons(ToggleMusic, on);
    store().SetInt(keys::kOptionMusicDisabled, on ? 0 : 1);
}

void OptionsPanel::CHANGE_OPTION_MUSIC_VOLUME() {
    const int v = SliderInt(SliderMusic);
    store().SetInt(keys::kOptionMusicVolume, v);
    // Music uses twentieths where the other sounds use tenths: position 8 gives 0.4 here and 0.8
    // there.
    if (AudioSource* a = SourceOf(MusicObject())) a->SetVolume(static_cast<float>(v) / 20.0f);
}

// Here 1 means on, the opposite of the two "disabled" flags.
void OptionsPanel::CHANGE_OPTION_MOVEMENT_CAMERA() {
    store().SetInt(keys::kOptionMovementCamera, ToggleOn(ToggleMovementCamera) ? 1 : 0);
}

void OptionsPanel::CHANGE_OPTION_GRID() {
    store().SetInt(keys::kOptionGrid, ToggleOn(ToggleGrid) ? 1 : 0);
}

void OptionsPanel::CHANGE_OPTION_LANGUAGE() {
    Dropdown* d = ComponentOf<Dropdown>(DropdownLanguage);
    if (!d) return;
    // Without a language script the same two names in the same order stand in, so dropdown entries
    // keep their meaning.
    const Languages* languages = ScriptLanguages.Get();
    const std::vector<std::string> names =
        languages ? languages->LanguageNames : std::vector<std::string>{"English", "French"};
    const int v = d->value();
    // Checked before the cast to size_t, which would turn a negative entry into a huge index. With
    // two names, entry 2 is logged and nothing is stored.
    if (v < 0 || v >= static_cast<int>(names.size())) {
        log().Write("options: no language at entry " + std::to_string(v));
        return;
    }
    // Both keys are written before ChangeLanguage runs, since it takes the language from the store
    // and not from the dropdown.
    store().SetString(keys::kOptionLanguage, names[static_cast<size_t>(v)]);
    store().SetInt(keys::kOptionLanguageNumber, v);
    if (Languages* l = ScriptLanguages.Get()) l->ChangeLanguage();
}

void OptionsPanel::RATE_US() { device().Resident<UrlOpener>().Open(links::kStorePage); }

void OptionsPanel::CONTACT() { device().Resident<UrlOpener>().Open(links::kSupportMail); }

// ---- the menu's and the race's panels ------------------------------------------------------

void OptionsMainMenu::Fields(FieldVisitor& v) {
    OptionsPanel::Fields(v);
    v("Music", Music);
    v("SoundClick1", SoundClick1);
}

void OptionsInGame::Fields(FieldVisitor& v) {
    OptionsPanel::Fields(v);
    v("Grids", Grids);
    v("ScriptGameplay", ScriptGameplay);
}

void OptionsInGame::Awake() {
    // The base step fills Audios; without it the sound handlers would have no sources to act on.
    OptionsPanel::Awake();
    Grids = CollectTagged(scene(), "Grid");
}

// With no gameplay object this is null, and the music handlers then store the choice without
// applying it.
GameObject* OptionsInGame::MusicObject() const {
    const Gameplay* g = ScriptGameplay.Get();
    return g ? g->Music.Get() : nullptr;
}

GameObject* OptionsInGame::ClickObject() const {
    const Gameplay* g = ScriptGameplay.Get();
    return g ? g->SoundClick1.Get() : nullptr;
}

void OptionsInGame::CHANGE_OPTION_MOVEMENT_CAMERA() {
    Gameplay* g = ScriptGameplay.Get();
    if (g) {
        // The race's toggle is matched first, then its handler is called directly, so the handler
        // runs even when the toggle already had that value and sent no notification.
        if (Toggle* race = ComponentOf<Toggle>(g->ToggleMovementCamera))
            race->SetIsOn(ToggleOn(ToggleMovementCamera));
        g->CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA();
    }
    OptionsPanel::CHANGE_OPTION_MOVEMENT_CAMERA();
}

void OptionsInGame::CHANGE_OPTION_GRID() {
    OptionsPanel::CHANGE_OPTION_GRID();
    const bool on = ToggleOn(ToggleGrid);
    for (const Ref<GameObject>& o : Grids)
        if (GameObject* g = o.Get()) g->SetActive(on);
}

}  // namespace gr
