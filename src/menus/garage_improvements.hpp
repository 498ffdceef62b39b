/*
 * Declares the improvement screen as one component with argument-free entry points per
 * improvement. These pass an enumerator to the shared `Display` and `Improve`, which reach the
 * matching scene objects through `PartsOf`. No level is cached in a member; it is read from the
 * store when needed.
 */
#pragma once
// The four improvements of a vehicle (tank, shield, award, headlights), each bought one level
// at a time from 0 to 10 with coins: `ActualizeImprovements` draws them for "VehicleNumber",
// opens the purchase panel of one, and buys the next level.

#include "menus/garage_util.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/binding.hpp"

namespace gr {

// A new enumerator needs its own case in `PartsOf`, which otherwise returns the headlights' parts,
// and an entry in the loop of `ActualizeImprovementsUI`.
enum class Improvement { Tank, Shield, Award, Headlights };

class ActualizeImprovements : public Cloneable<ActualizeImprovements> {
  public:
    std::string_view TypeName() const override { return "ActualizeImprovements"; }
    void Fields(FieldVisitor& v) override;

    // In these four rows the third text shows the gain of the next level, not its price.
    ObjectRef TextTankImprovementValue, TextTankImprovementLevel, TextTankImprove;
    ObjectRef TextShieldImprovementValue, TextShieldImprovementLevel, TextShieldImprove;
    ObjectRef TextAwardImprovementValue, TextAwardImprovementLevel, TextAwardImprove;
    ObjectRef TextHeadlightsImprovementValue, TextHeadlightsImprovementLevel, TextHeadlightsImprove;
    // The prices of the next level in coins.
    ObjectRef TextImproveTank, TextImproveShield, TextImproveAward, TextImproveHeadlights;
    ObjectRef PanelTankImprovement, PanelTankImprovementValue, PanelTankImprovementLevel,
        PanelTankImprove;
    ObjectRef PanelShieldImprovement, PanelShieldImprovementValue, PanelShieldImprovementLevel,
        PanelShieldImprove;
    ObjectRef PanelAwardImprovement, PanelAwardImprovementValue, PanelAwardImprovementLevel,
        PanelAwardImprove;
    ObjectRef PanelHeadlightsImprovement, PanelHeadlightsImprovementValue,
        PanelHeadlightsImprovementLevel, PanelHeadlightsImprove;
    ObjectRef ButtonFullScreenImprovements;
    // Shown in place of a purchase once an improvement stands at level 10.
    ObjectRef PanelMaxImprovement, ButtonFullScreenMaxImprovement;
    ObjectRef PanelNotEnoughCoins, ButtonFullScreenNotEnoughCoins;
    ObjectRef ButtonImprovementsPadlock;
    // The main menu's level-up check (MainMenu.DISPLAY_PANEL_NEW_LEVEL), run after a purchase.
    Event ScriptMainMenu;

    // Public because `ChangeVehicle` also calls it, after a step or a purchase in the carousel.
    void ActualizeImprovementsUI();
    void DISPLAY_IMPROVE_TANK() { Display(Improvement::Tank); }
    void DISPLAY_IMPROVE_SHIELD() { Display(Improvement::Shield); }
    void DISPLAY_IMPROVE_AWARD() { Display(Improvement::Award); }
    void DISPLAY_IMPROVE_HEADLIGHTS() { Display(Improvement::Headlights); }
    void IMPROVE_TANK() { Improve(Improvement::Tank); }
    void IMPROVE_SHIELD() { Improve(Improvement::Shield); }
    void IMPROVE_AWARD() { Improve(Improvement::Award); }
    void IMPROVE_HEADLIGHTS() { Improve(Improvement::Headlights); }

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    // Points at members of the component and owns nothing, so it must not outlive it. `PartsOf`
    // fills it by position: reordering these fields silently mixes up the texts.
    struct Parts {
        ObjectRef *value, *level, *gain, *price, *panel;
        std::string_view key;
    };
    Parts PartsOf(Improvement which);
    void Display(Improvement which);
    void Improve(Improvement which);
};

}  // namespace gr
