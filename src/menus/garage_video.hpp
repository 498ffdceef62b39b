#pragma once
// The rewarded-video refill of the garage: `RewardedVideoAds` shows a video of the placement
// "rewardedVideo" for the reward that the garage's video buttons wrote to "ActualReward", and a
// finished video adds 10 x k units to that tank, k counting the videos of the current refill;
// while the tank is not yet full a panel offers the next video.

#include <string>
#include <vector>

#include "keys/key_table.hpp"
#include "menus/garage_util.hpp"
#include "platform/scene/component.hpp"
#include "platform/services/video_ads.hpp"
#include "platform/ui/binding.hpp"

namespace gr {

inline constexpr std::string_view kRewardedVideoPlacement = "rewardedVideo";

class RewardedVideoAds : public Cloneable<RewardedVideoAds> {
  public:
    std::string_view TypeName() const override { return "RewardedVideoAds"; }
    void Fields(FieldVisitor& v) override;

    Event rewardActions;  // run after every finished video
    ObjectRef PanelRewardedAdSkipped, ButtonFullScreenRewardedAdSkipped;
    ObjectRef PanelRewardedAdFailed, ButtonFullScreenRewardedAdFailed;
    // Its children "ButtonOilVideo", "ButtonShieldVideo" and "Text" (one text a language).
    ObjectRef PanelNextAd, ButtonFullScreenNextAd;
    std::vector<std::string> BasicTextNextAd;

    void ShowRewardedAd();
    void HandleShowResult(AdResult result);
    // Every child of `TextToChange` gets its text with each `StringToChange` replaced.
    static void ReplaceVariableInText(GameObject* TextToChange, const std::string& StringToChange,
                                      const std::string& Variable);
    void HIDE_PANEL_REWARDED_AD_SKIPPED();
    void HIDE_PANEL_REWARDED_AD_FAILED();
    void HIDE_PANEL_NEXT_AD();
    void RESET_NUMBER_OF_ADS_FOR_MECHANIC();

  protected:
    void Start() override;
    void OnApplicationQuit() override { RESET_NUMBER_OF_ADS_FOR_MECHANIC(); }

  private:
    void Grant(Tank tank, int n);
    void ShowNextAd(Tank tank, int k);
    GameObject* NextAdText() const;
};

}  // namespace gr
