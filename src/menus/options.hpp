#pragma once
// The two options panels and the language switch. `OptionsMainMenu` serves the menu's options
// panel, `OptionsInGame` the options panel of every race scene; both keep the choices in the
// store (the settings keys) and set their controls from it when they start. Setting a control
// from code notifies its change handler whenever the value changes, which is how the stored
// options take effect at start. `Languages` shows the texts of the chosen language and hides
// the others; at the first start it follows the system locale.

#include <string>
#include <vector>

#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class Gameplay;

// "French" for a locale name beginning with "fr", else "English". The locale is the first
// non-empty of LC_ALL, LC_MESSAGES and LANG, as the C library chooses the messages' language.
std::string LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang);
// The system language of this process's environment, as above.
std::string SystemLanguage();

class Languages : public Cloneable<Languages> {
  public:
    std::string_view TypeName() const override { return "Languages"; }
    void Fields(FieldVisitor& v) override;
    // The text variants tagged "English" and "French", collected when the scene loads. The
    // scene builders hide their panels while building, so hidden objects are collected too.
    std::vector<Ref<GameObject>> English, French;
    // The language list: positions are the dropdown entries and "OptionLanguageNumber".
    std::vector<std::string> LanguageNames{"English", "French"};
    // Shows the variants of the stored "OptionLanguage" and hides the others.
    void ChangeLanguage();

  protected:
    void Awake() override;
    void Start() override;
};

// What both options panels share: the controls, the handlers and the start.
class OptionsPanel : public Component {
  public:
    void Fields(FieldVisitor& v) override;
    Ref<GameObject> ToggleSound, SliderSound, ToggleMusic, SliderMusic, ToggleMovementCamera,
        ToggleGrid, DropdownLanguage;
    std::vector<Ref<GameObject>> Audios;  // every object tagged "Audio", collected at load
    Ref<Languages> ScriptLanguages;

    void CHANGE_OPTION_SOUND_DISABLED();
    void CHANGE_OPTION_SOUND_VOLUME();
    void CHANGE_OPTION_MUSIC_DISABLED();
    void CHANGE_OPTION_MUSIC_VOLUME();
    virtual void CHANGE_OPTION_MOVEMENT_CAMERA();
    virtual void CHANGE_OPTION_GRID();
    void CHANGE_OPTION_LANGUAGE();
    void RATE_US();
    void CONTACT();

  protected:
    void Awake() override;
    void Start() override;
    // The music source and the click sound of this scene.
    virtual GameObject* MusicObject() const = 0;
    virtual GameObject* ClickObject() const = 0;
};

class OptionsMainMenu : public Cloneable<OptionsMainMenu, OptionsPanel> {
  public:
    std::string_view TypeName() const override { return "OptionsMainMenu"; }
    void Fields(FieldVisitor& v) override;
    Ref<GameObject> Music, SoundClick1;

  protected:
    GameObject* MusicObject() const override { return Music.Get(); }
    GameObject* ClickObject() const override { return SoundClick1.Get(); }
};

class OptionsInGame : public Cloneable<OptionsInGame, OptionsPanel> {
  public:
    std::string_view TypeName() const override { return "OptionsInGame"; }
    void Fields(FieldVisitor& v) override;
    std::vector<Ref<GameObject>> Grids;  // every object tagged "Grid", collected at load
    Ref<Gameplay> ScriptGameplay;
    // Also drives the race camera through the record's own toggle and handler.
    void CHANGE_OPTION_MOVEMENT_CAMERA() override;
    // Also shows or hides the track's grid.
    void CHANGE_OPTION_GRID() override;

  protected:
    void Awake() override;
    GameObject* MusicObject() const override;
    GameObject* ClickObject() const override;
};

// Every object of the scene with this tag, hidden ones included, in hierarchy order.
std::vector<Ref<GameObject>> CollectTagged(Scene& scene, std::string_view tag);

}  // namespace gr
