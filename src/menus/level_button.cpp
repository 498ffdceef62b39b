/*
 * Reads a level button's cup, level and global level from its object's name and decides from
 * stored medals, the unlock count and the available scenes whether the level is open. OnEnable
 * draws the lock and the medal and may raise the unlock count, which other buttons read when they
 * are enabled and PLAY_LEVEL_LOCKED reads to choose its explanation. PLAY goes through the tank
 * checks before it loads the track. The panels that answer a refused tap belong to the MainMenu
 * that ScriptMainMenu refers to; without it they are simply not shown.
 */
#include "menus/level_button.hpp"

#include <charconv>

#include "keys/key_table.hpp"
#include "menus/main_menu.hpp"
#include "menus/small_ui.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

constexpr std::string_view kPrefix = "ButtonCup";

// The whole text has to be one number: "12x" fails at the leftover character, "0" and "05" at the
// leading zero, and a value too large for int at the error code.
bool ParseInt(std::string_view digits, int& out) {
    if (digits.empty() || digits[0] == '0') return false;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return r.ec == std::errc() && r.ptr == digits.data() + digits.size();
}

void Show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.Get()) g->SetActive(on);
}

std::string SceneOf(int g) { return "Track" + std::to_string(g); }

// The panel's text group "Text": each child's template with "-X-" standing for `value`.
void FillTemplate(GameObject* panel, const std::string& value) {
    GameObject* text = panel ? panel->FindChild("Text") : nullptr;
    if (!text) return;
    for (const auto& child : text->children()) {
        const TextTemplate* tpl = child->GetComponent<TextTemplate>();
        Text* t = child->GetComponent<Text>();
        if (!tpl || !t) continue;
        // Filling starts from the stored template and not from the text on screen, so the panel
        // can be filled again with another value.
        t->text = tpl->Template;
        for (size_t at = t->text.find("-X-"); at != std::string::npos;
             at = t->text.find("-X-", at + value.size()))
            t->text.replace(at, 3, value);
    }
}

}  // namespace

// "ButtonCup2Level3" gives cup 2 from the characters between the prefix and the first 'L', and
// level 3 from those after "Level". `cup` may already be written when the level turns out
// unreadable, so use the outputs only after true.
bool ParseLevelButtonName(const std::string& name, int& cup, int& level) {
    const std::string_view n(name);
    if (n.substr(0, kPrefix.size()) != kPrefix) return false;
    const size_t l = n.find('L', kPrefix.size());
    if (l == std::string_view::npos || n.substr(l, 5) != "Level") return false;
    return ParseInt(n.substr(kPrefix.size(), l - kPrefix.size()), cup) &&
           ParseInt(n.substr(l + 5), level) && level <= 8;
}

bool TestButtonClickedMainMenu::Numbers(int& c, int& l, int& g) {
    if (!ParseLevelButtonName(gameObject().name(), c, l)) {
        log().Write("level button: cannot read the cup and level of " + gameObject().name());
        return false;
    }
    // Eight levels a cup, counted from 1: cup 2, level 3 is 3 + 16 - 8 = 11.
    g = l + 8 * c - 8;
    return true;
}

// Counts the levels before l in the same cup that have a medal; level l itself is left out. For
// cup 2, level 6 these are the global levels 9 to 13.
int TestButtonClickedMainMenu::Passed(int c, int l) const {
    int passed = 0;
    for (int k = 1; k < l; ++k)
        if (store().GetInt(ScoreKey(8 * c - 8 + k)) > 0) ++passed;
    return passed;
}

// Adds up the scores of the levels below g across all earlier cups, not just this one: for cup 2,
// level 1 (g = 9) those of levels 1 to 8.
int TestButtonClickedMainMenu::MedalSum(int g, const std::string& mode) const {
    // The medals are read under "Score" + mode + "DayLevel" + level: only the solo race
    // ("Racing") writes such keys, so any other mode's sum is 0.
    if (mode != "Racing") return 0;
    int sum = 0;
    for (int k = 1; k < g; ++k) sum += store().GetInt(ScoreKey(k));
    return sum;
}

void TestButtonClickedMainMenu::ShowMedal(int s) {
    static constexpr const char* kIcons[] = {"Medals/EmptyMedal", "Medals/BronzeMedal",
                                             "Medals/SilverMedal", "Medals/GoldMedal"};
    // At most one icon stays on; s = 0 switches all four off, "EmptyMedal" included.
    for (int i = 0; i < 4; ++i)
        if (GameObject* icon = gameObject().FindChild(kIcons[i])) icon->SetActive(i == s && s > 0);
}

void TestButtonClickedMainMenu::OnEnable() {
    int c = 0, l = 0, g = 0;
    if (!Numbers(c, l, g)) return;
    ValueStore& s = store();
    const std::string mode = s.GetString(keys::kGamemode);
    if (mode != "Racing" && mode != "LocalDual") return;
    const bool racing = mode == "Racing";
    GameObject* lock = gameObject().GetChild(1);
    GameObject* marker = lock ? lock->GetChild(0) : nullptr;
    const int passed = Passed(c, l);
    const int medal_sum = racing ? MedalSum(g, "Racing") : 0;
    const int u = s.GetInt(keys::kRacingDayLevelsUnlocked);
    // A level once unlocked stays open. Otherwise level 5 and up needs l - 4 earlier levels of its
    // cup passed (level 6 needs two), while levels 1 to 4 need the medals and the whole previous
    // cup unlocked: cup 2 asks for 18 medals and a count of 8. In either case the track scene has
    // to be loadable and g at least 5.
    const bool open = (u >= g || (passed >= l - 4 &&
                                  (l > 4 || (medal_sum >= 18 * c - 18 && u >= 8 * c - 8)))) &&
                      g >= 5 && device().CanLoadScene(SceneOf(g));
    if (marker) marker->SetActive(!open);
    // The count only rises. As it is a single number compared with g, raising it to 14 also makes
    // levels 9 to 13 count as unlocked.
    if (open && u < g) s.SetInt(keys::kRacingDayLevelsUnlocked, g);
    // The local duel shows no medals, but an open level has already raised the shared unlock count
    // above.
    if (!racing) {
        ShowMedal(0);
        return;
    }
    // Levels 1 to 4 of cup 1 are always unlocked, while their marker stays shown.
    if ((g < 5 || (marker && !marker->activeSelf())) &&
        s.GetInt(keys::kRacingDayLevelsUnlocked) < g)
        s.SetInt(keys::kRacingDayLevelsUnlocked, g);
    // Read again, because either step above may have raised it.
    const int u2 = s.GetInt(keys::kRacingDayLevelsUnlocked);
    if (g < 5 || u2 >= g || (c >= 2 && l <= 4 && u2 >= 8 * c - 8)) {
        const int medal = s.GetInt(ScoreKey(g));
        const bool shown = u2 >= g || passed >= l - 4;
        // A score outside 0 to 3 has no icon and leaves the icons as they are.
        if (shown && medal >= 0 && medal <= 3) ShowMedal(medal);
    } else {
        ShowMedal(0);
    }
}

void TestButtonClickedMainMenu::PLAY() {
    int c = 0, l = 0, g = 0;
    // A second tap while a scene load is pending does nothing.
    if (!Numbers(c, l, g) || device().loadPending()) return;
    ValueStore& s = store();
    // Stored before the checks, so the cup is remembered even when the race is refused.
    s.SetInt(keys::kLastCup, c);
    const int n = s.GetInt(keys::kVehicleNumber);
    // Oil is tested before shield, so with both tanks empty only the oil panel opens.
    if (s.GetInt(TankLevelKey(Tank::Oil, n)) < 1) {
        DISPLAY_PANEL_NO_MORE_OIL();
        return;
    }
    if (s.GetInt(TankLevelKey(Tank::Shield, n)) < 1) {
        DISPLAY_PANEL_NO_MORE_SHIELD();
        return;
    }
    MainMenu* menu = ScriptMainMenu.Get();
    // A filling mark on either tank holds the vehicle back, even when both have units left.
    if (s.GetInt(TankFillingKey(Tank::Oil, n)) != 0 ||
        s.GetInt(TankFillingKey(Tank::Shield, n)) != 0) {
        if (menu) {
            Show(menu->PanelCarReviewing, true);
            Show(menu->ButtonFullScreenCarReviewing, true);
        }
        return;
    }
    if (!device().CanLoadScene(SceneOf(g))) return;
    // Saved before the scene changes, so the last cup is kept, as is an unlock count raised by the
    // buttons.
    s.Save();
    LoadSceneBehindOverlay(*this, menu ? menu->LoadingScreen.Get() : nullptr, SceneOf(g));
}

void TestButtonClickedMainMenu::DISPLAY_PANEL_NO_MORE_OIL() {
    if (MainMenu* menu = ScriptMainMenu.Get()) {
        Show(menu->PanelNoMoreOil, true);
        Show(menu->ButtonFullScreenNoMoreOil, true);
    }
}

void TestButtonClickedMainMenu::DISPLAY_PANEL_NO_MORE_SHIELD() {
    if (MainMenu* menu = ScriptMainMenu.Get()) {
        Show(menu->PanelNoMoreShield, true);
        Show(menu->ButtonFullScreenNoMoreShield, true);
    }
}

void TestButtonClickedMainMenu::ReplaceVariableInText(GameObject* text_to_change,
                                                      const std::string& from,
                                                      const std::string& to) {
    if (!text_to_change || from.empty()) return;
    for (const auto& child : text_to_change->children()) {
        Text* t = child->GetComponent<Text>();
        if (!t) continue;
        // Going on behind the replacement matters for the calls that replace "1" with "1":
        // searching from the same place would never end.
        for (size_t at = t->text.find(from); at != std::string::npos;
             at = t->text.find(from, at + to.size()))
            t->text.replace(at, from.size(), to);
    }
}

void TestButtonClickedMainMenu::PLAY_LEVEL_LOCKED() {
    int c = 0, l = 0, g = 0;
    if (!Numbers(c, l, g)) return;
    MainMenu* menu = ScriptMainMenu.Get();
    if (!menu) return;
    const std::string mode = store().GetString(keys::kGamemode);
    const int medal_sum = MedalSum(g, mode);
    // A missing track is reported first, whatever the medals, since no medal could open it.
    if (!device().CanLoadScene(SceneOf(g))) {
        Show(menu->PanelLevelDoesNotExist, true);
        Show(menu->ButtonFullScreenLevelDoesNotExist, true);
        return;
    }
    // Shows the medals won beside the number the cup asks for, 18 more for each cup: cup 3 needs
    // 36.
    auto cup_locked = [&] {
        GameObject* panel = menu->PanelCupLocked.Get();
        if (GameObject* t = panel ? panel->FindChild("ButtonMedals/Text") : nullptr)
            if (Text* text = t->GetComponent<Text>()) text->text = std::to_string(medal_sum);
        Show(menu->PanelCupLocked, true);
        Show(menu->ButtonFullScreenCupLocked, true);
        FillTemplate(panel, std::to_string(18 * c - 18));
    };
    if (mode == "Racing") {
        // The first four levels of a cup depend on medals, so their lock is explained as the
        // cup's.
        if (l <= 4) {
            log().Write("medal sum: " + std::to_string(medal_sum));
            cup_locked();
            return;
        }
        const int u = store().GetInt(keys::kRacingDayLevelsUnlocked);
        log().Write("levels unlocked: " + std::to_string(u));
        // A count above 8c - 8 means a level of this cup is already unlocked (9 or more for cup
        // 2), so what is missing is passed levels within the cup.
        if (u > 8 * c - 8) {
            Show(menu->PanelLevelLocked, true);
            Show(menu->ButtonFullScreenLevelLocked, true);
            GameObject* panel = menu->PanelLevelLocked.Get();
            GameObject* text = panel ? panel->FindChild("Text") : nullptr;
            const std::string needed = std::to_string(l - 4);
            // The first fill uses up "-X-", so later calls find the number of an earlier one
            // instead. For levels 5 to 8 that number is 1 to 4, hence these digits; the text must
            // hold no other digit from 1 to 4, as it would change too.
            for (const char* from : {"-X-", "1", "2", "3", "4"})
                ReplaceVariableInText(text, from, needed);
            return;
        }
        cup_locked();
        return;
    }
    if (mode == "LocalDual") {
        Show(menu->PanelLevelLockedLocal, true);
        Show(menu->ButtonFullScreenLevelLockedLocal, true);
    }
}

}  // namespace gr
