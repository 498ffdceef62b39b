// The options and the language: what the controls change at once, what persists across a
// restart, and how a race scene applies it.

#include <cstdlib>
#include <filesystem>

#include "core/gameplay.hpp"
#include "menu_fixture.hpp"
#include "menus/options.hpp"
#include "platform/audio/audio.hpp"
#include "scenes/registry.hpp"

namespace gr::testing {
namespace {

// Checks the language and the options at three depths: the locale rule as a plain function, the
// menu scene on a first start, and the game's own scenes across a restart. ScopedEnv sets the
// locale variables for one scope and puts them back, so a menu load must happen while its guard is
// alive. Controls are found by scene path through On and changed through their setters, after
// which the tests read the store, the audio sources and the label objects. The restart is a second
// Device built on the same store folder.
class ScopedEnv {
  public:
    // A null value removes the variable. The old value is copied into a string first, because
    // setenv may invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that was set but empty is restored as empty, and one that was absent is removed
    // again; had_ tells the two apart.
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Gives null when the path finds no object. The callers use the result at once, so the path has to
// exist in that scene.
template <class T>
T* On(Scene& s, const std::string& path) {
    GameObject* o = s.FindPath(path);
    return o ? o->GetComponent<T>() : nullptr;
}

// LC_ALL comes before LC_MESSAGES, which comes before LANG. An empty value counts as unset, so
// {"", "fr_CA", "en_GB"} gives French, while "en_US" in LC_ALL beats two French values. Other
// languages, "C" and a lone "f" fall to English.
TEST(Language, TheSystemLocaleChoosesFrenchOrEnglish) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    } const cases[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", "French"}, {nullptr, nullptr, "fr", "French"},
        {nullptr, nullptr, "de_DE.UTF-8", "English"}, {nullptr, nullptr, nullptr, "English"},
        {"", "fr_CA", "en_GB", "French"},            {"en_US", "fr_FR", "fr_FR", "English"},
        {nullptr, nullptr, "C", "English"},          {nullptr, nullptr, "f", "English"},
    };
    // Null entries are printed as "-", since a null char pointer must not be streamed.
    for (const Case& c : cases)
        EXPECT_EQ(LanguageOfLocale(c.all, c.messages, c.lang), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST_F(MenuTest, AFirstStartFollowsTheSystemLanguageThenTheStoredChoice) {
    // Both variables outrank LANG, so they are removed for the whole test to let LANG decide
    // whatever the machine has set.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    {
        ScopedEnv lang("LANG", "fr_FR.UTF-8");
        // The language is chosen during this load; the guard may end right after it because the
        // choice is then in the store.
        LoadMenu();
    }
    EXPECT_EQ(device.store().GetString("OptionLanguage"), "French");
    // The number is the dropdown's index: 0 for English, 1 for French.
    EXPECT_EQ(device.store().GetInt("OptionLanguageNumber"), 1);
    Scene& s = *device.activeScene();
    EXPECT_TRUE(s.FindPath("MenuCanvas/PanelMenu/ButtonPlay/Label/French")->activeSelf());
    EXPECT_FALSE(s.FindPath("MenuCanvas/PanelMenu/ButtonPlay/Label/English")->activeSelf());
    // The dropdown matches the language chosen at the first start.
    EXPECT_EQ(On<Dropdown>(s, "MenuCanvas/PanelOptions/DropdownLanguage")->value(), 1);

    // Switching relabels every text at once, hidden panels included; a German system keeps the
    // stored choice.
    On<Dropdown>(s, "MenuCanvas/PanelOptions/DropdownLanguage")->SetValue(0);
    EXPECT_EQ(device.store().GetString("OptionLanguage"), "English");
    EXPECT_TRUE(s.FindPath("MenuCanvas/PanelMenu/ButtonPlay/Label/English")->activeSelf());
    // activeSelf reads the object's own flag, so the variant can be checked while the panel around
    // it is hidden.
    EXPECT_TRUE(s.FindPath("RefusalCanvas/PanelNoMoreOil/Text/English")->activeSelf());
    EXPECT_FALSE(s.FindPath("RefusalCanvas/PanelNoMoreOil/Text/French")->activeSelf());
    // This guard lasts to the end of the test and covers both loads below: the first finds a
    // stored choice, the second an emptied store.
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    LoadMenu();
    EXPECT_EQ(device.store().GetString("OptionLanguage"), "English");
    device.store().DeleteAll();
    LoadMenu();
    // English now comes from the German locale falling back, not from the earlier choice.
    EXPECT_EQ(device.store().GetString("OptionLanguage"), "English");
    EXPECT_EQ(device.store().GetInt("OptionLanguageNumber"), 0);
}

TEST(Options, TakeEffectAtOncePersistAcrossARestartAndApplyInARace) {
    // Declared before both devices, so the folder is removed only after they are destroyed.
    const TempFolder dir("gridrally-menu-options");
    const DeviceOptions o = dir.Store();
    const std::string panel = "MenuCanvas/PanelOptions/";
    {
        // The inner block destroys this device before the second one opens the same store file.
        Device device(o);
        RegisterGameScenes(device);
        Driver driver(device);
        ASSERT_FALSE(driver.Load("MainMenu"));
        Scene& s = *device.activeScene();
        AudioSource* click = On<AudioSource>(s, "Audio/SoundClick1");
        AudioSource* music = On<AudioSource>(s, "Audio/Music");
        // Nothing stored: the controls and the sources keep what the scene set.
        EXPECT_FALSE(device.store().HasKey("OptionSoundVolume"));
        // Together with the next check this gives the scale of the sound slider: 10 stands for
        // full volume, so one step is a tenth.
        EXPECT_EQ(On<Slider>(s, panel + "SliderSound")->value(), 10.0f);
        EXPECT_EQ(click->volume(), 1.0f);

        On<Toggle>(s, panel + "ToggleSound")->SetIsOn(false);
        EXPECT_TRUE(click->mute());
        EXPECT_TRUE(s.FindPath(panel + "ToggleSound/IconOff")->activeSelf());
        EXPECT_FALSE(s.FindPath(panel + "ToggleSound/IconOn")->activeSelf());
        // A value between steps is stored truncated (the scene's sliders step by whole numbers).
        Slider* sound = On<Slider>(s, panel + "SliderSound");
        // With whole numbers on, the slider could not deliver a value such as 7.9.
        sound->wholeNumbers = false;
        sound->SetValue(7.9f);
        EXPECT_EQ(device.store().GetInt("OptionSoundVolume"), 7);
        // The volume follows the stored value: 7.9 becomes 7 and then 0.7, not 0.79.
        EXPECT_NEAR(click->volume(), 0.7f, 1e-6);
        On<Toggle>(s, panel + "ToggleMusic")->SetIsOn(false);
        EXPECT_TRUE(music->mute());
        On<Slider>(s, panel + "SliderMusic")->SetValue(5);
        EXPECT_EQ(device.store().GetInt("OptionMusicVolume"), 5);
        // Music is scaled lower than sound: 5 gives 0.25 here, where the sound slider's tenth per
        // step would give 0.5.
        EXPECT_NEAR(music->volume(), 0.25f, 1e-6);
        // The menu's grid and camera toggles only store.
        On<Toggle>(s, panel + "ToggleGrid")->SetIsOn(false);
        On<Toggle>(s, panel + "ToggleMovementCamera")->SetIsOn(true);
        // The stored 0 and 1 are read back by the race scene in the second half.
        EXPECT_EQ(device.store().GetInt("OptionGrid"), 0);
        EXPECT_EQ(device.store().GetInt("OptionMovementCamera"), 1);
        On<Dropdown>(s, panel + "DropdownLanguage")->SetValue(1);
        device.Quit();
    }
    {
        // A restart: the menu's controls and sources come back as they were left.
        Device device(o);
        RegisterGameScenes(device);
        Driver driver(device);
        ASSERT_FALSE(driver.Load("MainMenu"));
        Scene& s = *device.activeScene();
        // No control is touched before these checks, so the states can only come from the store.
        EXPECT_FALSE(On<Toggle>(s, panel + "ToggleSound")->isOn());
        EXPECT_TRUE(On<AudioSource>(s, "Audio/SoundClick1")->mute());
        EXPECT_TRUE(On<AudioSource>(s, "Audio/Music")->mute());
        EXPECT_NEAR(On<AudioSource>(s, "Audio/Music")->volume(), 0.25f, 1e-6);
        // French was picked in the dropdown just before the first run ended.
        EXPECT_TRUE(s.FindPath(panel + "Title/French")->activeSelf());

        // A race scene applies them too: sound, music, grid hidden, camera, French.
        ASSERT_FALSE(driver.Load("Track1"));
        // A new reference is taken because the load replaced the active scene; s belongs to the
        // menu.
        Scene& r = *device.activeScene();
        // The race has its own options panel under a different root, with control names matching
        // those of the menu.
        const std::string race = "TrackTemplate/MenuCanvas/Menu/PanelOptions/";
        EXPECT_TRUE(On<AudioSource>(r, "TrackTemplate/Audio/SoundClick1")->mute());
        EXPECT_TRUE(On<AudioSource>(r, "TrackTemplate/Audio/Music")->mute());
        EXPECT_NEAR(On<AudioSource>(r, "TrackTemplate/Audio/Music")->volume(), 0.25f, 1e-6);
        // The menu only stored the grid as 0; the race scene is what hides the object.
        EXPECT_FALSE(r.FindPath("Track/Grid")->activeSelf());
        EXPECT_TRUE(On<Toggle>(r, "TrackTemplate/HUD/ToggleMovementCamera")->isOn());
        EXPECT_TRUE(r.FindPath("TrackTemplate/HUD/ButtonMenu/Label/French")->activeSelf());

        // The race's panel changes them at once: the grid comes back and is stored.
        On<Toggle>(r, race + "ToggleGrid")->SetIsOn(true);
        EXPECT_TRUE(r.FindPath("Track/Grid")->activeSelf());
        EXPECT_EQ(device.store().GetInt("OptionGrid"), 1);
        On<Dropdown>(r, race + "DropdownLanguage")->SetValue(0);
        EXPECT_TRUE(r.FindPath("TrackTemplate/HUD/ButtonMenu/Label/English")->activeSelf());
        On<Toggle>(r, race + "ToggleMovementCamera")->SetIsOn(false);
        // The camera toggle exists twice in a race, and changing the one in the panel must also
        // move the one in the HUD.
        EXPECT_FALSE(On<Toggle>(r, "TrackTemplate/HUD/ToggleMovementCamera")->isOn());
        EXPECT_EQ(device.store().GetInt("OptionMovementCamera"), 0);
    }
}

}  // namespace
}  // namespace gr::testing
