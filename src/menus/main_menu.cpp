/*
 * Runs the main menu: it chooses the opening view, moves between panels and hands out the player's
 * level rewards. Start shows the title or, after a race, goes straight to the panel of the last
 * game mode. The navigation methods clear the panels, show one and note its name in ActualMenu,
 * from which BACK finds the parent panel and Reopen restores the view after the garage or profile.
 * Rewards start in DISPLAY_PANEL_NEW_LEVEL, which computes the level from the stored XP, and each
 * closing of the reward panel grants the next one still due.
 */
#include "menus/main_menu.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

#include "keys/key_table.hpp"
#include "menus/garage.hpp"
#include "menus/links.hpp"
#include "menus/small_ui.hpp"
#include "platform/device/device.hpp"
#include "platform/services/url_opener.hpp"

namespace gr {
namespace {

void Show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.Get()) g->SetActive(on);
}

void SetText(const Ref<Text>& t, const std::string& value) {
    if (Text* text = t.Get()) text->text = value;
}


// a + b, held within the 32-bit range.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    // The sum is formed in 64 bits and only then cut to the range, so it cannot wrap before the
    // clamp.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

void MainMenu::Fields(FieldVisitor& v) {
    v("Anim", Anim);
    v("ActualMenu", ActualMenu);
    v("ButtonFullScreen", ButtonFullScreen);
    v("PanelMenu", PanelMenu);
    v("PanelPlay", PanelPlay);
    v("PanelSolo", PanelSolo);
    v("PanelMultiplayer", PanelMultiplayer);
    v("PanelLocal", PanelLocal);
    v("PanelLevels", PanelLevels);
    v("PanelNewLevel", PanelNewLevel);
    v("PanelOptions", PanelOptions);
    v("PanelCredits", PanelCredits);
    v("PanelGarage", PanelGarage);
    v("PanelProfile", PanelProfile);
    v("ButtonFullScreenNewLevel", ButtonFullScreenNewLevel);
    v("ButtonBack", ButtonBack);
    v("ButtonBackLevels", ButtonBackLevels);
    v("ButtonVehicles", ButtonVehicles);
    v("PanelNoMoreOil", PanelNoMoreOil);
    v("ButtonFullScreenNoMoreOil", ButtonFullScreenNoMoreOil);
    v("PanelNoMoreShield", PanelNoMoreShield);
    v("ButtonFullScreenNoMoreShield", ButtonFullScreenNoMoreShield);
    v("PanelCarReviewing", PanelCarReviewing);
    v("ButtonFullScreenCarReviewing", ButtonFullScreenCarReviewing);
    v("PanelCupLocked", PanelCupLocked);
    v("ButtonFullScreenCupLocked", ButtonFullScreenCupLocked);
    v("PanelLevelLocked", PanelLevelLocked);
    v("ButtonFullScreenLevelLocked", ButtonFullScreenLevelLocked);
    v("PanelLevelLockedLocal", PanelLevelLockedLocal);
    v("ButtonFullScreenLevelLockedLocal", ButtonFullScreenLevelLockedLocal);
    v("PanelLevelDoesNotExist", PanelLevelDoesNotExist);
    v("ButtonFullScreenLevelDoesNotExist", ButtonFullScreenLevelDoesNotExist);
    v("PanelTutorial", PanelTutorial);
    v("ButtonFullScreenTutorial", ButtonFullScreenTutorial);
    v("StomtPopup", StomtPopup);
    v("PanelComingSoon", PanelComingSoon);
    v("LoadingScreen", LoadingScreen);
    v("TextLevel", TextLevel);
    v("TextNewLevel", TextNewLevel);
    v("TextNewLevelRuby", TextNewLevelRuby);
    v("TextNewLevelCoins", TextNewLevelCoins);
    v("ImageXPCounter", ImageXPCounter);
    v("TitleWordOne", TitleWordOne);
    v("TitleWordTwo", TitleWordTwo);
    v("Level", Level);
    v("NecessaryXP", NecessaryXP);
    v("XPForNextLevel", XPForNextLevel);
    v("LastNecessaryXP", LastNecessaryXP);
}

// ---- start ---------------------------------------------------------------------------------

void MainMenu::Start() {
    ValueStore& s = store();
    log().Write("Time: " + LocalDateTimeText(device().clock().Now()));
    log().Write("XP: " + std::to_string(s.GetInt(keys::kXP)));
    log().Write("Coins: " + std::to_string(s.GetInt(keys::kCoins)));
    log().Write("Rubies: " + std::to_string(s.GetInt(keys::kRubies)));
    Animator* anim = Anim.Get();
    // The flag decides between two openings: without it the title plays and the panels are hidden,
    // with it the menu appears at once on the panel the race was started from.
    if (s.GetInt(keys::kLastSceneWasATrack) != 1) {
        if (anim) anim->SetBool("DisplayTitle", true);
        ActualMenu = "MainMenu";
        for (const Ref<GameObject>* o :
             {&ButtonBack, &ButtonBackLevels, &PanelPlay, &PanelOptions, &PanelCredits,
              &PanelGarage, &PanelProfile, &PanelSolo, &PanelMultiplayer, &PanelLocal,
              &PanelLevels, &PanelNewLevel, &ButtonFullScreenNewLevel, &PanelTutorial,
              &ButtonFullScreenTutorial})
            Show(*o, false);
        // Only brings the level and the XP bar up to date; a reward that is due waits for
        // DISPLAY_PANEL_NEW_LEVEL.
        ComputeLevel(false);
    }
    if (s.GetInt(keys::kLastSceneWasATrack) == 1) {
        if (anim) anim->SetBool("InstantDisplayMenu", true);
        for (const Ref<GameObject>* o :
             {&TitleWordOne, &TitleWordTwo, &PanelNewLevel, &PanelMenu, &ButtonFullScreenNewLevel,
              &PanelTutorial, &ButtonFullScreenTutorial})
            Show(*o, false);
        // Used up here, so the next Start shows the title unless the flag is set again.
        s.SetInt(keys::kLastSceneWasATrack, 0);
        DISPLAY_UI();
        // The stored game mode leads back to its panel, and opening that panel sets ActualMenu,
        // which the fallback below tests.
        if (s.GetString(keys::kGamemode) == "Racing") DISPLAY_LEVELS_RACING();
        if (s.GetString(keys::kGamemode) == "LocalDual") DISPLAY_LEVELS_LOCALDUAL();
        if (s.GetString(keys::kGamemode) == "OnlineDual") DISPLAY_MULTIPLAYER();
        // Any other mode (a race left without setting the mode back) would leave no panel and
        // no way on: the main panel opens instead.
        if (ActualMenu.empty()) DISPLAY_MENU();
        // Comes last because it may open the garage over the panel just chosen; ActualMenu then
        // already names the panel to return to.
        DISPLAY_PANEL_NEW_LEVEL();
    }
}

void MainMenu::DISPLAY_UI() {
    ValueStore& s = store();
    // Either mark is enough to keep the tutorial from being offered.
    if (s.GetInt(keys::kTutorialPassed) != 1 && s.GetInt(keys::kTutorialDone) != 1)
        StartRoutine(DISPLAY_TUTORIAL(), "DISPLAY_TUTORIAL");
    if (Animator* anim = Anim.Get()) anim->SetBool("DisplayMenu", true);
    Show(ButtonFullScreen, false);
}

Routine MainMenu::DISPLAY_TUTORIAL() {
    // The routine gives control back here, so the menu is already in use when the offer appears
    // two seconds later.
    co_await WaitSeconds{2};
    Show(PanelTutorial, true);
    Show(ButtonFullScreenTutorial, true);
}

// ---- navigation ----------------------------------------------------------------------------

void MainMenu::HidePanels() {
    // PanelMenu and ButtonVehicles are not in this list, so each caller has to set them where its
    // view needs it. The new-level panel is missing too, so changing panels does not close a
    // reward.
    for (const Ref<GameObject>* o :
         {&ButtonBack, &ButtonBackLevels, &PanelPlay, &PanelOptions, &PanelCredits, &PanelGarage,
          &PanelProfile, &PanelSolo, &PanelMultiplayer, &PanelLocal, &PanelLevels,
          &PanelNoMoreOil, &ButtonFullScreenNoMoreOil, &PanelCarReviewing,
          &ButtonFullScreenCarReviewing, &PanelNoMoreShield, &ButtonFullScreenNoMoreShield,
          &PanelCupLocked, &ButtonFullScreenCupLocked, &PanelLevelLocked,
          &ButtonFullScreenLevelLocked, &PanelLevelLockedLocal, &ButtonFullScreenLevelLockedLocal,
          &PanelLevelDoesNotExist, &ButtonFullScreenLevelDoesNotExist})
        Show(*o, false);
}

void MainMenu::DISPLAY_MENU() {
    HidePanels();
    ActualMenu = "MainMenu";
    Show(PanelMenu, true);
    Show(ButtonBack, false);
}

// For panels that replace the main panel: PanelMenu is switched off, and `name` must be one that
// BACK and Reopen know.
void MainMenu::OpenPanel(const char* name, const Ref<GameObject>& panel) {
    HidePanels();
    ActualMenu = name;
    Show(PanelMenu, false);
    Show(panel, true);
    Show(ButtonBack, true);
}

// Unlike OpenPanel this leaves PanelMenu as it is and brings back the vehicle button, which
// OpenLevels hides.
void MainMenu::OpenModePanel(const char* name, const Ref<GameObject>& panel) {
    HidePanels();
    Show(ButtonVehicles, true);
    ActualMenu = name;
    Show(panel, true);
    Show(ButtonBack, true);
}

void MainMenu::OpenLevels(const char* mode) {
    HidePanels();
    Show(ButtonVehicles, false);
    ActualMenu = mode;
    // The mode serves both as the panel's name and as the stored game mode. It is written before
    // the panel is shown, because the level buttons read it when they are enabled.
    store().SetString(keys::kGamemode, mode);
    Show(PanelLevels, true);
    Show(ButtonBackLevels, true);
}

void MainMenu::DISPLAY_PLAY() { OpenPanel("Play", PanelPlay); }
void MainMenu::DISPLAY_OPTIONS() { OpenPanel("Options", PanelOptions); }
void MainMenu::DISPLAY_CREDITS() { OpenPanel("Credits", PanelCredits); }
void MainMenu::DISPLAY_SOLO() { OpenModePanel("Solo", PanelSolo); }
void MainMenu::DISPLAY_MULTIPLAYER() { OpenModePanel("Multiplayer", PanelMultiplayer); }
void MainMenu::DISPLAY_LOCAL() { OpenModePanel("Local", PanelLocal); }
void MainMenu::DISPLAY_LEVELS_RACING() { OpenLevels("Racing"); }
void MainMenu::DISPLAY_LEVELS_LOCALDUAL() { OpenLevels("LocalDual"); }

void MainMenu::BACK() {
    // This is a reference to the field that the calls below change. The else chain keeps the new
    // value from being tested in the same tap; with separate ifs one tap could climb several
    // panels.
    const std::string& m = ActualMenu;
    if (m == "Play" || m == "Options" || m == "Credits") {
        DISPLAY_MENU();
    } else if (m == "Solo" || m == "Multiplayer") {
        DISPLAY_PLAY();
    } else if (m == "Racing") {
        DISPLAY_SOLO();
    } else if (m == "Local") {
        // The local duel lies under multiplayer: from "LocalDual" four taps lead through "Local",
        // "Multiplayer" and "Play" to the main panel, where a further tap matches no branch.
        DISPLAY_MULTIPLAYER();
    } else if (m == "LocalDual") {
        DISPLAY_LOCAL();
    }
}

// Works after the garage or profile because OpenOver leaves ActualMenu alone. For "Racing" and
// "LocalDual" it also stores the game mode again; a name that is not listed opens nothing.
void MainMenu::Reopen() {
    const std::string& m = ActualMenu;
    if (m == "MainMenu") DISPLAY_MENU();
    else if (m == "Play") DISPLAY_PLAY();
    else if (m == "Options") DISPLAY_OPTIONS();
    else if (m == "Credits") DISPLAY_CREDITS();
    else if (m == "Solo") DISPLAY_SOLO();
    else if (m == "Multiplayer") DISPLAY_MULTIPLAYER();
    else if (m == "Local") DISPLAY_LOCAL();
    else if (m == "Racing") DISPLAY_LEVELS_RACING();
    else if (m == "LocalDual") DISPLAY_LEVELS_LOCALDUAL();
}

void MainMenu::OpenOver(const Ref<GameObject>& panel) {
    // Without the panel (the garage before it is part of the menu), what is shown stays, and
    // only the level-up check runs.
    if (!panel.Get()) {
        log().Write("menu: this panel is not part of the menu yet");
    } else {
        HidePanels();
        Show(PanelMenu, false);
        Show(panel, true);
    }
    // Runs with or without the panel, so opening the garage or profile can also bring up a level
    // reward.
    DISPLAY_PANEL_NEW_LEVEL();
}

// Tanks that refill by waiting are brought up to date here for as long as the menu receives
// updates.
void MainMenu::Update() { RefillTanksByWaiting(device()); }

void MainMenu::DISPLAY_GARAGE() { OpenOver(PanelGarage); }
void MainMenu::DISPLAY_PROFILE() { OpenOver(PanelProfile); }

void MainMenu::HIDE_GARAGE() {
    // Hidden explicitly, since Reopen clears the panels only when ActualMenu names one it knows.
    Show(PanelGarage, false);
    Reopen();
}

void MainMenu::HIDE_PROFILE() {
    Show(PanelProfile, false);
    Reopen();
}

void MainMenu::HIDE_PANEL_NO_MORE_OIL() {
    Show(PanelNoMoreOil, false);
    Show(ButtonFullScreenNoMoreOil, false);
}

void MainMenu::HIDE_PANEL_NO_MORE_SHIELD() {
    Show(PanelNoMoreShield, false);
    Show(ButtonFullScreenNoMoreShield, false);
}

// ---- tutorial, feedback, store page --------------------------------------------------------

void MainMenu::PLAY_TUTORIAL() {
    // The tutorial runs on "Track4". Unlike a level button this does not save the store first.
    if (device().loadPending()) return;
    // Tested before the mode is written, so a track that cannot be loaded leaves the stored game
    // mode unchanged.
    if (!device().CanLoadScene("Track4")) {
        LoadSceneBehindOverlay(*this, LoadingScreen.Get(), "Track4");  // hides it and logs
        return;
    }
    Show(ButtonFullScreen, false);
    store().SetString(keys::kGamemode, "Tutorial");
    LoadSceneBehindOverlay(*this, LoadingScreen.Get(), "Track4");
}

// Only sets the mark that DISPLAY_UI tests; neither the tutorial panel nor its full-screen button
// is hidden here.
void MainMenu::SKIP_TUTORIAL() { store().SetInt(keys::kTutorialPassed, 1); }

void MainMenu::SHOW_STOMT_WIDGET() {
    // Switching the popup off first means it is enabled anew even if it was already open.
    Show(StomtPopup, false);
    Show(PanelComingSoon, false);
    Show(StomtPopup, true);
}

void MainMenu::UPDATE() { device().Resident<UrlOpener>().Open(links::kStorePage); }

// ---- player level --------------------------------------------------------------------------

void MainMenu::ComputeLevel(bool reset) {
    // The count starts at level 1 each time. With `reset` the thresholds start at 0 and 100;
    // without it they are taken from the fields as they stand, so those must hold the values for
    // level 1.
    Level = 1;
    if (reset) {
        LastNecessaryXP = 0;
        NecessaryXP = 100;
        XPForNextLevel = 100;
    }
    // In 64 bits: the thresholds triple, and the last level's next threshold passes 2^31.
    const int64_t xp = store().GetInt(keys::kXP);
    int64_t necessary = NecessaryXP, last = LastNecessaryXP, span = XPForNextLevel;
    // With 350 XP after a reset, 100 is reached (level 2, next at 300), then 300 (level 3, next at
    // 900). The span is then 600 and the bar stands at 50 / 600, about 8 percent.
    while (xp >= necessary && Level < kMaxPlayerLevel) {
        last = necessary;
        necessary *= 3;
        ++Level;
        // The next threshold is three times the last one, so the distance between them is twice
        // the last.
        span = last * 2;
    }
    // The fields are int, so larger thresholds are stored as the highest int; the bar below still
    // uses the full 64-bit values.
    auto fit = [](int64_t v) { return static_cast<int>(std::min<int64_t>(v, INT32_MAX)); };
    LastNecessaryXP = fit(last);
    NecessaryXP = fit(necessary);
    XPForNextLevel = fit(span);
    if (Image* bar = ImageXPCounter.Get()) {
        // The last level has no next one: its bar stays full.
        const float fill = Level == kMaxPlayerLevel
                               ? 1.0f
                               : static_cast<float>(xp - last) / static_cast<float>(span);
        bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    }
    // DISPLAY_PANEL_NEW_LEVEL and HIDE_PANEL_NEW_LEVEL compare this stored level with the last
    // reward.
    store().SetInt(keys::kLevel, Level);
    SetText(TextLevel, std::to_string(Level));
}

// Grants exactly one level's reward, the one after the last granted, and leaves it to the caller
// to check that it is due. For level 4 at 100 coins a level that is 400 coins and 4 rubies.
void MainMenu::GrantNextReward(int coins_per_level) {
    ValueStore& s = store();
    Show(PanelNewLevel, true);
    Show(ButtonFullScreenNewLevel, true);
    const int k = s.GetInt(keys::kLastReward) + 1;
    s.SetInt(keys::kLastReward, k);
    // Multiplied in 64 bits; SaturatingAdd then holds the balance at the top of the range instead
    // of letting it wrap.
    const int64_t coins = int64_t{k} * coins_per_level;
    SetText(TextNewLevel, std::to_string(k));
    SetText(TextNewLevelCoins, std::to_string(coins));
    SetText(TextNewLevelRuby, std::to_string(k));
    s.SetInt(keys::kCoins, SaturatingAdd(s.GetInt(keys::kCoins), coins));
    s.SetInt(keys::kRubies, SaturatingAdd(s.GetInt(keys::kRubies), k));
    s.Save();  // a reward is kept once it is granted
}

void MainMenu::DISPLAY_PANEL_NEW_LEVEL() {
    ValueStore& s = store();
    if (s.GetInt(keys::kNeedToLoadGarage) == 1) {
        // Cleared before the garage opens, because DISPLAY_GARAGE comes back to this method
        // through OpenOver; with the flag still set the two would call each other without end.
        // That second pass does the level check.
        s.SetInt(keys::kNeedToLoadGarage, 0);
        DISPLAY_GARAGE();
        return;
    }
    // Has to come before the comparison, as it writes the stored level that is compared.
    ComputeLevel(true);
    if (s.GetInt(keys::kLastReward) >= s.GetInt(keys::kLevel)) return;
    GrantNextReward(100);
}

// Closing the panel opens it again while rewards are due. From last reward 2 at level 5, the
// opening grants level 3 with 300 coins, the first closing level 4 with 40, the second level 5
// with 50, and the third leaves the panel closed.
void MainMenu::HIDE_PANEL_NEW_LEVEL() {
    Show(PanelNewLevel, false);
    Show(ButtonFullScreenNewLevel, false);
    ValueStore& s = store();
    // Uses the level stored by the last ComputeLevel; XP is not looked at again here.
    if (s.GetInt(keys::kLastReward) >= s.GetInt(keys::kLevel)) return;
    GrantNextReward(10);
}

}  // namespace gr
