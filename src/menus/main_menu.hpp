#pragma once
// `MainMenu`: the script of the menu scene "MainMenu". It drives the title, the main panel and
// its sub-panels with a one-step BACK, the tutorial offer, the feedback popup and the store
// link; keeps the panel being shown in `ActualMenu`; writes "Gamemode" when a level panel
// opens; and at start decides whether the menu is entered cold (title first) or back from a race
// (straight to the panel of the mode just played, then the garage or a pending level-up
// reward). It also holds the player level: its computation from "XP", its text and bar, and the
// level-up rewards, one panel at a time.

#include <string>

#include "platform/scene/animator.hpp"
#include "platform/scene/object.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

class MainMenu : public Cloneable<MainMenu> {
  public:
    std::string_view TypeName() const override { return "MainMenu"; }
    void Fields(FieldVisitor& v) override;

    // The highest player level: the next threshold past it no longer fits in 32 bits.
    static constexpr int kMaxPlayerLevel = 17;

    Ref<Animator> Anim;  // "DisplayTitle", "InstantDisplayMenu", "DisplayMenu"
    // The panel being shown: "MainMenu", "Play", "Options", "Credits", "Solo", "Multiplayer",
    // "Local", "Racing", "LocalDual"; "" until the first operation that writes it.
    std::string ActualMenu;
    Ref<GameObject> ButtonFullScreen, PanelMenu, PanelPlay, PanelSolo, PanelMultiplayer,
        PanelLocal, PanelLevels, PanelNewLevel, PanelOptions, PanelCredits, PanelGarage,
        PanelProfile, ButtonFullScreenNewLevel, ButtonBack, ButtonBackLevels, ButtonVehicles;
    Ref<GameObject> PanelNoMoreOil, ButtonFullScreenNoMoreOil, PanelNoMoreShield,
        ButtonFullScreenNoMoreShield, PanelCarReviewing, ButtonFullScreenCarReviewing,
        PanelCupLocked, ButtonFullScreenCupLocked, PanelLevelLocked, ButtonFullScreenLevelLocked,
        PanelLevelLockedLocal, ButtonFullScreenLevelLockedLocal, PanelLevelDoesNotExist,
        ButtonFullScreenLevelDoesNotExist;
    Ref<GameObject> PanelTutorial, ButtonFullScreenTutorial, StomtPopup, PanelComingSoon,
        LoadingScreen;
    Ref<Text> TextLevel, TextNewLevel, TextNewLevelRuby, TextNewLevelCoins;
    Ref<Image> ImageXPCounter;
    Ref<GameObject> TitleWordOne, TitleWordTwo;
    int Level = 1, NecessaryXP = 100, XPForNextLevel = 100, LastNecessaryXP = 0;

    void HidePanels();
    void DISPLAY_UI();
    void DISPLAY_MENU();
    void BACK();
    void DISPLAY_PLAY();
    void DISPLAY_OPTIONS();
    void DISPLAY_CREDITS();
    void PLAY_TUTORIAL();
    void SKIP_TUTORIAL();
    void DISPLAY_GARAGE();
    void DISPLAY_PROFILE();
    void HIDE_GARAGE();
    void HIDE_PROFILE();
    void DISPLAY_SOLO();
    void DISPLAY_MULTIPLAYER();
    void DISPLAY_TURNAMENT() {}
    void DISPLAY_LOCAL();
    void DISPLAY_LAN() {}
    void DISPLAY_ONLINE() {}
    void DISPLAY_LEVELS_RACING();
    void DISPLAY_LEVELS_LOCALDUAL();
    void HIDE_PANEL_NEW_LEVEL();
    void HIDE_PANEL_NO_MORE_OIL();
    void HIDE_PANEL_NO_MORE_SHIELD();
    void DISPLAY_PANEL_NEW_LEVEL();
    void SHOW_STOMT_WIDGET();
    void UPDATE();

    // The player level from "XP": the fields, the text, the bar and "Level". `reset` starts the
    // thresholds afresh (the level-up check does; the cold start uses the constructed values).
    void ComputeLevel(bool reset);

  protected:
    void Start() override;
    // The refill by waiting of the selected vehicle's tanks, each frame of the menu scene.
    void Update() override;

  private:
    Routine DISPLAY_TUTORIAL();
    // Hides the sub-panels, then records `name` and shows `panel` with the BACK button.
    void OpenPanel(const char* name, const Ref<GameObject>& panel);
    void OpenModePanel(const char* name, const Ref<GameObject>& panel);
    void OpenLevels(const char* mode);
    // Reopens the panel named by ActualMenu (closing the garage or the profile).
    void Reopen();
    void OpenOver(const Ref<GameObject>& panel);
    // Shows the reward of the next unrewarded level; `coins_per_level` is 100 for the first of
    // a check and 10 for each further one.
    void GrantNextReward(int coins_per_level);
};

}  // namespace gr
