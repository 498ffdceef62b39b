// The rewarded-video refill through the video-ads stand-in: finished, skipped, failed and not
// ready videos, the growing amounts and the next-video panel.

#include "garage_fixture.hpp"
#include "menus/garage.hpp"
#include "menus/garage_video.hpp"

namespace gr::testing {
namespace {

// The helpers split a video in two, so a test can look at the state while it still plays. The tank
// must be below its capacity when the first one runs, since a full tank does not open the speed-up
// panel.
class VideoTest : public GarageTest {
  protected:
    // From the garage page: the oil speed-up panel's video button.
    void WatchOilVideo() {
        Tap("ButtonSpeedOil");
        Tap("ButtonOilVideos");
    }
    // Plays the stand-in's video to its end and lets its answer arrive.
    void PlayToTheEnd() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later checks still run and may fail as well.
        ASSERT_TRUE(Find("video")) << "no video is playing";
        driver->Seconds(5.1);
        Frames();
        ASSERT_FALSE(Find("video"));
    }
    std::string NextAdText() { return Text(kGarage + "PanelNextAd/Text/English"); }
};

// The amount grows with the number of videos counted so far: 10, 20, 30, then 40 units. From 0 the
// level goes to 10, 30, 60 and 65, because the last 40 would reach 100 and is cut to the capacity,
// 4 * (10 + 5) + 5 = 65.
TEST_F(VideoTest, EachVideoGivesTenUnitsMoreThanTheOneBefore) {
    store().SetInt("Vehicle4Unlocked", 1);
    store().SetInt("VehicleNumber", 4);
    store().SetInt("Vehicle4TankAmelioration", 10);  // capacity 65
    store().SetInt("Vehicle4OilLevel", 0);
    Open();
    WatchOilVideo();
    EXPECT_EQ(store().GetString("ActualReward"), "FillOil");
    // The answer comes in a later frame, never inside the tap.
    EXPECT_EQ(Int("Vehicle4OilLevel"), 0);
    PlayToTheEnd();
    EXPECT_EQ(Int("Vehicle4OilLevel"), 10);
    EXPECT_TRUE(device->log().Contains("The ad was successfully shown."));
    EXPECT_TRUE(Shown("PanelNextAd"));
    EXPECT_TRUE(Shown("ButtonOilVideo"));
    EXPECT_FALSE(Shown("ButtonShieldVideo"));
    EXPECT_EQ(NextAdText(), "The video gave 10 units. The next one gives 20 units.");
    EXPECT_EQ(Text("TextOilLevel"), "10/65");  // the garage redraws on the change flag

    const int levels[] = {30, 60, 65};
    const char* texts[] = {"The video gave 20 units. The next one gives 30 units.",
                           "The video gave 30 units. The next one gives 40 units."};
    for (int i = 0; i < 3; ++i) {
        Tap("ButtonOilVideo");
        PlayToTheEnd();
        EXPECT_EQ(Int("Vehicle4OilLevel"), levels[i]);
        // The third round fills the tank, which closes the panel, so there is no next amount to
        // read.
        if (i < 2) {
            EXPECT_EQ(NextAdText(), texts[i]);
        }
    }
    EXPECT_FALSE(Shown("PanelNextAd"));
    EXPECT_EQ(Int("NumberOfAdsForMechanicOil"), 0);
    EXPECT_EQ(Text("TextOilLevel"), "65/65");
}

// Without an improvement vehicle 1 holds 1 * (0 + 5) + 5 = 10 units, just what a first video
// gives. The tank is full at once, so the count is 0 and no next video is offered.
TEST_F(VideoTest, OneVideoFillsASmallTank) {
    store().SetInt("Vehicle1ShieldLevel", 0);
    Open();
    Tap("ButtonSpeedShield");
    Tap("ButtonShieldVideos");
    PlayToTheEnd();
    EXPECT_EQ(Int("Vehicle1ShieldLevel"), 10);
    EXPECT_EQ(Int("NumberOfAdsForMechanicShield"), 0);
    EXPECT_FALSE(Shown("PanelNextAd"));
}

TEST_F(VideoTest, SkippedFailedAndNotReadyVideosGiveNothing) {
    store().SetInt("Vehicle1OilLevel", 2);
    Open();
    WatchOilVideo();
    Frames(30);
    Tap("ButtonSkipVideo");
    Frames();
    EXPECT_FALSE(Find("video"));
    EXPECT_TRUE(Shown("PanelRewardedAdSkipped"));
    EXPECT_TRUE(device->log().Contains("The ad was skipped before reaching the end."));
    Tap(kGarage + "PanelRewardedAdSkipped/ButtonOk");
    EXPECT_FALSE(Shown("PanelRewardedAdSkipped"));

    ads().FailNextShow();
    WatchOilVideo();
    Frames();
    EXPECT_TRUE(Shown("PanelRewardedAdFailed"));
    EXPECT_TRUE(device->log().Contains("The ad failed to be shown."));
    Tap(kGarage + "PanelRewardedAdFailed/ButtonOk");

    // Not being ready differs from failing: no video starts, but no failure panel opens either.
    ads().SetReady(false);
    WatchOilVideo();
    Frames(2);
    EXPECT_FALSE(Find("video"));
    EXPECT_FALSE(Shown("PanelRewardedAdFailed"));

    EXPECT_EQ(Int("Vehicle1OilLevel"), 2);
    EXPECT_EQ(Int("NumberOfAdsForMechanicOil"), 0);
}

TEST_F(VideoTest, AFullTankWantsNoVideoAndATankFilledMeanwhileGetsNothing) {
    Open();
    auto* ads = device->activeScene()->FindComponent<RewardedVideoAds>();
    auto* garage = device->activeScene()->FindComponent<Garage>();
    // Called directly because the first opening created a full tank, and its speed-up button would
    // not open the panel with the video button.
    garage->FILL_OIL_WITH_VIDEOS();
    EXPECT_EQ(store().GetString("ActualReward"), "NoReward");
    ads->ShowRewardedAd();
    EXPECT_FALSE(Find("video"));
    EXPECT_TRUE(device->log().Contains("Pas besoin de récompense"));

    // A refill finished while the video plays grants nothing and sets no flag.
    store().SetInt("Vehicle1OilLevel", 5);
    // With one video counted the next would give 20 units. The count staying at 1 shows that the
    // late answer neither went on counting nor started again from 0.
    store().SetInt("NumberOfAdsForMechanicOil", 1);
    garage->FILL_OIL_WITH_VIDEOS();
    ads->ShowRewardedAd();
    store().SetInt("Vehicle1OilLevel", 10);
    Frames();
    store().SetInt("OilLevelChanged", 0);
    PlayToTheEnd();
    EXPECT_EQ(Int("Vehicle1OilLevel"), 10);
    EXPECT_EQ(Int("NumberOfAdsForMechanicOil"), 1);
    EXPECT_EQ(Int("OilLevelChanged"), 0);
}

TEST_F(VideoTest, QuittingStartsTheCountAgain) {
    store().SetInt("Vehicle1OilLevel", 0);
    store().SetInt("VehicleNumber", 3);
    store().SetInt("Vehicle3Unlocked", 1);
    // Vehicle 3 holds 3 * (0 + 5) + 5 = 20 units, so one video takes it from 2 to 12. It has to
    // stay below full, or the count would be 0 before the quit.
    store().SetInt("Vehicle3OilLevel", 2);
    Open();
    WatchOilVideo();
    PlayToTheEnd();
    EXPECT_EQ(Int("NumberOfAdsForMechanicOil"), 1);
    device->Quit();
    EXPECT_EQ(Int("NumberOfAdsForMechanicOil"), 0);
    EXPECT_EQ(Int("NumberOfAdsForMechanicShield"), 0);
}

}  // namespace
}  // namespace gr::testing
