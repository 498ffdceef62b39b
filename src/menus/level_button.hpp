#pragma once
// `TestButtonClickedMainMenu`: one level button of the level panel, named
// "ButtonCup{c}Level{l}" (l from 1 to 8; the global level is g = 8 (c - 1) + l, the track scene
// "Track{g}"). Whenever the button is enabled it works out from the medals won whether its level
// is open, shows its lock marker (child 0 of its child 1) when it is not, raises
// "RacingDayLevelsUnlocked" to an open level and shows the level's best medal ("Medals/...").
// A tap on an open button starts the race once the selected vehicle's tanks allow it; a tap on
// the marker of a locked one explains the lock.

#include <string>

#include "platform/scene/object.hpp"

namespace gr {

class MainMenu;

// Cup and level of a level button's name; false for a name that is not "ButtonCup{c}Level{l}"
// with whole numbers c >= 1 and l from 1 to 8.
bool ParseLevelButtonName(const std::string& name, int& cup, int& level);

class TestButtonClickedMainMenu : public Cloneable<TestButtonClickedMainMenu> {
  public:
    std::string_view TypeName() const override { return "TestButtonClickedMainMenu"; }
    void Fields(FieldVisitor& v) override { v("ScriptMainMenu", ScriptMainMenu); }
    Ref<MainMenu> ScriptMainMenu;

    void PLAY();
    void DISPLAY_PANEL_NO_MORE_OIL();
    void DISPLAY_PANEL_NO_MORE_SHIELD();
    void PLAY_LEVEL_LOCKED();
    // Every child of `text_to_change`, in child order: each occurrence of `from` becomes `to`.
    static void ReplaceVariableInText(GameObject* text_to_change, const std::string& from,
                                      const std::string& to);

  protected:
    void OnEnable() override;

  private:
    // Cup, level and global level of this button; false (logged) for a name it cannot read.
    bool Numbers(int& c, int& l, int& g);
    int Passed(int c, int l) const;
    int MedalSum(int g, const std::string& mode) const;
    void ShowMedal(int s);
};

}  // namespace gr
