/*
 * Plays a rewarded video and turns its result into a message panel or a tank refill.
 * ShowRewardedAd checks the wanted reward in the store and hands the video service a callback,
 * which passes the result to HandleShowResult; a finished video goes on to Grant and, if the tank
 * is still short of full, to ShowNextAd. The reward, the tank levels and a video count per tank
 * live in the store, so they carry over from one video to the next. Start has to run before the
 * first offer, because it keeps the text templates that ShowNextAd fills in.
 */
#include "menus/garage_video.hpp"

#include "menus/garage_rules.hpp"
#include "platform/device/device.hpp"

namespace gr {
namespace {

// Oil and shield are counted apart, so a video for one tank does not raise the step of the other.
std::string_view CountKey(Tank tank) {
    return tank == Tank::Oil ? keys::kNumberOfAdsForMechanicOil
                             : keys::kNumberOfAdsForMechanicShield;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty `from` would be found at each position and the loop would not end.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void RewardedVideoAds::Fields(FieldVisitor& v) {
    v("PanelRewardedAdSkipped", PanelRewardedAdSkipped);
    v("ButtonFullScreenRewardedAdSkipped", ButtonFullScreenRewardedAdSkipped);
    v("PanelRewardedAdFailed", PanelRewardedAdFailed);
    v("ButtonFullScreenRewardedAdFailed", ButtonFullScreenRewardedAdFailed);
    v("PanelNextAd", PanelNextAd);
    v("ButtonFullScreenNextAd", ButtonFullScreenNextAd);
    v("BasicTextNextAd", BasicTextNextAd);
}

GameObject* RewardedVideoAds::NextAdText() const {
    GameObject* panel = PanelNextAd.Get();
    return panel ? panel->FindChild("Text") : nullptr;
}

void RewardedVideoAds::Start() {
    for (ObjectRef* o :
         {&PanelRewardedAdSkipped, &ButtonFullScreenRewardedAdSkipped, &PanelRewardedAdFailed,
          &ButtonFullScreenRewardedAdFailed, &PanelNextAd, &ButtonFullScreenNextAd})
        garage::Show(*o, false);
    // The templates are taken while the placeholders are still in the texts; ShowNextAd later
    // pairs them with the children by position, so each child needs a Text.
    BasicTextNextAd.clear();
    if (GameObject* text = NextAdText())
        for (auto& child : text->children())
            if (Text* t = garage::TextOf(child.get())) BasicTextNextAd.push_back(t->text);
}

void RewardedVideoAds::ShowRewardedAd() {
    if (store().GetString(keys::kActualReward) == "NoReward") {
        log().Write("Pas besoin de récompense");
        return;
    }
    VideoAds& ads = VideoAdsOf(device());
    // With no video ready the tap has no effect: no panel opens and the stored reward stays.
    if (!ads.IsReady(kRewardedVideoPlacement)) return;
    // The stand-in's video speaks the player's language of the moment.
    if (auto* stand_in = dynamic_cast<VideoAdsStandIn*>(&ads)) {
        const bool french = store().GetString(keys::kOptionLanguage) == "French";
        stand_in->SetLabels(french ? "Vidéo récompensée" : "Rewarded video",
                            french ? "Passer" : "Skip");
    }
    // The answer comes in a later frame; the garage may be gone by then.
    Ref<RewardedVideoAds> self(this);
    ads.Show(kRewardedVideoPlacement, [self](AdResult result) {
        if (RewardedVideoAds* ads = self.Get()) ads->HandleShowResult(result);
    });
}

void RewardedVideoAds::HandleShowResult(AdResult result) {
    switch (result) {
        case AdResult::Failed:
            log().Write("The ad failed to be shown.");
            garage::Show(PanelRewardedAdFailed, true);
            garage::Show(ButtonFullScreenRewardedAdFailed, true);
            return;
        case AdResult::Skipped:
            log().Write("The ad was skipped before reaching the end.");
            garage::Show(PanelRewardedAdSkipped, true);
            garage::Show(ButtonFullScreenRewardedAdSkipped, true);
            return;
        case AdResult::Finished:
            break;
    }
    log().Write("The ad was successfully shown.");
    // The reward is read when the video ends, so what counts is the value in the store at that
    // moment.
    const std::string reward = store().GetString(keys::kActualReward);
    const int n = SelectedVehicle(store(), log());
    // Vehicle number 0 means there is no tank to fill, yet the reward actions below still run.
    if (n != 0) {
        if (reward == "FillOil") Grant(Tank::Oil, n);
        if (reward == "FillShield") Grant(Tank::Shield, n);
    }
    // Runs after Grant, so the actions find the new tank level in the store.
    Invoke(rewardActions, {}, log());
}

// Each video of a refill gives 10 units more than the one before. With level 15 and capacity 60
// the videos lead to 25, then 45, then 75, which is cut to 60 and sets the count back to 0.
void RewardedVideoAds::Grant(Tank tank, int n) {
    ValueStore& s = store();
    const std::string level_key = TankLevelKey(tank, n);
    const int capacity = StoredTankCapacity(s, tank, n);
    const int level = s.GetInt(level_key);
    // A tank filled meanwhile (by waiting, say) gets nothing and keeps its count.
    if (level >= capacity) return;
    const int k = s.GetInt(CountKey(tank)) + 1;
    s.SetInt(CountKey(tank), k);
    // Added in 64 bits, so the sum cannot overflow before it is compared with the capacity.
    const int64_t refilled = static_cast<int64_t>(level) + 10 * static_cast<int64_t>(k);
    if (refilled < capacity) {
        s.SetInt(level_key, static_cast<int32_t>(refilled));
        ShowNextAd(tank, k);
    } else {
        s.SetInt(level_key, capacity);
        s.SetInt(CountKey(tank), 0);
    }
    // Set after a partial refill as well as a full one; the single Save then covers level, count
    // and mark.
    s.SetInt(TankChangedKey(tank), 1);
    s.Save();
}

void RewardedVideoAds::ShowNextAd(Tank tank, int k) {
    garage::Show(PanelNextAd, true);
    garage::Show(ButtonFullScreenNextAd, true);
    if (GameObject* panel = PanelNextAd.Get()) {
        // Only the button of the tank just refilled stays on, so the offer continues the same
        // refill.
        if (GameObject* b = panel->FindChild("ButtonOilVideo")) b->SetActive(tank == Tank::Oil);
        if (GameObject* b = panel->FindChild("ButtonShieldVideo"))
            b->SetActive(tank == Tank::Shield);
    }
    GameObject* text = NextAdText();
    if (!text) return;
    // The previous offer replaced the placeholders, so the templates go back in first; otherwise
    // "-X-" would no longer be found and the old numbers would stay.
    for (size_t i = 0; i < text->childCount() && i < BasicTextNextAd.size(); ++i)
        if (Text* t = garage::TextOf(text->GetChild(i))) t->text = BasicTextNextAd[i];
    // After video k = 2 the text names 20 units received and 30 for the next video.
    ReplaceVariableInText(text, "-X-", std::to_string(10 * k));
    ReplaceVariableInText(text, "-Y-", std::to_string(10 * k + 10));
}

void RewardedVideoAds::ReplaceVariableInText(GameObject* TextToChange,
                                             const std::string& StringToChange,
                                             const std::string& Variable) {
    if (!TextToChange) return;
    for (auto& child : TextToChange->children())
        if (Text* t = garage::TextOf(child.get())) ReplaceAll(t->text, StringToChange, Variable);
}

void RewardedVideoAds::HIDE_PANEL_REWARDED_AD_SKIPPED() {
    garage::Show(PanelRewardedAdSkipped, false);
    garage::Show(ButtonFullScreenRewardedAdSkipped, false);
}

void RewardedVideoAds::HIDE_PANEL_REWARDED_AD_FAILED() {
    garage::Show(PanelRewardedAdFailed, false);
    garage::Show(ButtonFullScreenRewardedAdFailed, false);
}

void RewardedVideoAds::HIDE_PANEL_NEXT_AD() {
    garage::Show(PanelNextAd, false);
    garage::Show(ButtonFullScreenNextAd, false);
}

// Clears both counts, so the next refill of either tank begins at 10 units again.
void RewardedVideoAds::RESET_NUMBER_OF_ADS_FOR_MECHANIC() {
    store().SetInt(keys::kNumberOfAdsForMechanicShield, 0);
    store().SetInt(keys::kNumberOfAdsForMechanicOil, 0);
}

}  // namespace gr
