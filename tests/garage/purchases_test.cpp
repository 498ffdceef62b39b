// What coins buy: improvements, vehicles and colours; nothing twice, past its maximum or for
// too little money.

#include "garage_fixture.hpp"
#include "menus/garage_colours.hpp"
#include "menus/garage_improvements.hpp"
#include "menus/garage_rules.hpp"
#include "menus/garage_vehicles.hpp"

namespace gr::testing {
namespace {

const std::string kVehicles = kGarage + "PanelVehicles/";
const std::string kCarousel = kVehicles + "Carousel/";

// Reads the menu's counter through a temporary Driver on the same device. Field hands the value
// over as text, so it is converted here; text without a leading number, the empty string included,
// makes std::stoi throw.
int LevelChecks(Device& d) {
    std::string v;
    Driver(d).Field("Scripts", "GarageTestMenu", "LevelChecks", v);
    return std::stoi(v);
}

// The price is 200 * n * n * (level + 1), where level is the one held before the purchase. Vehicle
// 3 at level 6 pays 200 * 9 * 7 = 12600. The experience is a tenth of the price, which divides
// evenly because 200 is a factor.
TEST(ImprovementPrice, EveryLevelOfEveryVehicleAndItsExperience) {
    for (int n = 1; n <= 5; ++n)
        for (int level = 0; level < 10; ++level)
            EXPECT_EQ(ImprovementPrice(n, level), 200 * n * n * (level + 1)) << n << " " << level;
    // Price, experience points.
    const int table[][4] = {{1, 0, 200, 20},
                            {1, 9, 2000, 200},
                            {2, 3, 3200, 320},
                            {3, 6, 12600, 1260},
                            {4, 9, 32000, 3200}};
    for (auto& row : table) {
        EXPECT_EQ(ImprovementPrice(row[0], row[1]), row[2]);
        EXPECT_EQ(ImprovementPrice(row[0], row[1]) / 10, row[3]);
    }
    // These prices equal 1000 * (n - 1) cubed: vehicle 4 costs 1000 * 27 = 27000. Vehicle 1 has no
    // row; the other tests use it without unlocking it.
    const int vehicles[][2] = {{2, 1000}, {3, 8000}, {4, 27000}, {5, 64000}};
    for (auto& row : vehicles) EXPECT_EQ(VehiclePrice(row[0]), row[1]);
}

TEST_F(GarageTest, ImprovementsShowTheSelectedVehicle) {
    // The keys are set before Open, so the garage loads with vehicle 2 already owned, selected and
    // three tank levels up.
    store().SetInt("Vehicle2Unlocked", 1);
    store().SetInt("VehicleNumber", 2);
    store().SetInt("Vehicle2TankAmelioration", 3);
    Open();
    Tap("ButtonVehicles");
    // The figures fit 15 + 3 * 2 = 21: 15 is what the unimproved shield of this vehicle shows
    // below, and 2 is the step shown beside the tank.
    EXPECT_EQ(Text("TextTankImprovementValue"), "21");
    EXPECT_EQ(Text("TextTankImprovementLevel"), "3/10");
    EXPECT_EQ(Text("TextTankImprove"), "2");
    // The next tank level costs 200 * 4 * (3 + 1) = 3200. The headlights are still at level 0, so
    // theirs costs 200 * 4 * 1 = 800.
    EXPECT_EQ(Text("TextImproveTank"), "3200");
    EXPECT_EQ(Text("TextShieldImprovementValue"), "15");
    EXPECT_EQ(Text("TextAwardImprovementValue"), "1.0");
    EXPECT_EQ(Text("TextImproveHeadlights"), "800");
}

TEST_F(GarageTest, BuyingAnImprovement) {
    // 250 coins pay for one first-level improvement at 200 and leave 50, too little for the second
    // attempt below.
    store().SetInt("Coins", 250);
    Open();
    Tap("ButtonVehicles");
    Tap("ButtonImproveTank");
    EXPECT_TRUE(Shown("PanelTankImprove"));
    Tap("ButtonBuyTank");
    EXPECT_EQ(Int("Coins"), 50);
    EXPECT_EQ(Int("XP"), 20);
    EXPECT_EQ(Int("Vehicle1TankAmelioration"), 1);
    EXPECT_EQ(Text("TextTankImprovementValue"), "11");
    // The panel moves on to the following level at once: 200 * 1 * (1 + 1) = 400.
    EXPECT_EQ(Text("TextImproveTank"), "400");
    // The completed purchase has raised the counter to 1; the refused one below must leave it
    // there.
    EXPECT_EQ(LevelChecks(*device), 1);

    // 50 coins do not pay 200: the not-enough-coins notice, nothing else changes.
    Tap("ButtonImproveShield");
    Tap("ButtonBuyShield");
    EXPECT_TRUE(Shown("PanelNotEnoughCoins"));
    EXPECT_EQ(Int("Coins"), 50);
    EXPECT_EQ(Int("XP"), 20);
    EXPECT_EQ(Int("Vehicle1ShieldAmelioration"), 0);
    EXPECT_EQ(LevelChecks(*device), 1);
    Tap(kGarage + "PanelNotEnoughCoins/ButtonOk");
    EXPECT_FALSE(Shown("PanelNotEnoughCoins"));
}

TEST_F(GarageTest, TheTenthLevelIsTheLast) {
    // The step from level 9 to 10 costs 200 * 1 * 10 = 2000, so 8000 coins remain and 2000 / 10 =
    // 200 experience points are earned.
    store().SetInt("Coins", 10000);
    store().SetInt("Vehicle1AwardAmelioration", 9);
    Open();
    Tap("ButtonVehicles");
    Tap("ButtonImproveAward");
    Tap("ButtonBuyAward");
    EXPECT_EQ(Int("Vehicle1AwardAmelioration"), 10);
    EXPECT_EQ(Int("AchievementUpgrade"), 1);
    EXPECT_EQ(Int("Coins"), 8000);
    EXPECT_EQ(Int("XP"), 200);
    EXPECT_EQ(Text("TextAwardImprovementValue"), "2.0");
    // At level 10 the same button opens the maximum notice in place of the purchase panel.
    Tap("ButtonImproveAward");
    EXPECT_TRUE(Shown("PanelMaxImprovement"));
    EXPECT_FALSE(Shown("PanelAwardImprove"));
    // Even asked directly, a level past 10 is not sold.
    device->activeScene()->FindComponent<ActualizeImprovements>()->IMPROVE_AWARD();
    EXPECT_EQ(Int("Vehicle1AwardAmelioration"), 10);
    EXPECT_EQ(Int("Coins"), 8000);
}

TEST_F(GarageTest, TheCarouselSelectsOwnedVehiclesAndOffersTheOthers) {
    store().SetInt("Vehicle2Unlocked", 1);
    Open();
    Tap("ButtonVehicles");
    // The component's VehicleNumber is the vehicle in view, while the stored key of the same name
    // is the selected one. They agree on owned vehicles and part on a locked one: 3 against 2
    // further down.
    auto* carousel = device->activeScene()->FindComponent<ChangeVehicle>();
    const float centre = Find(kVehicles + "Center")->position().x;
    EXPECT_FLOAT_EQ(Find(kCarousel + "Vehicle1")->position().x, centre);
    // Vehicles not yet reached wait at the Right marker; those passed are parked at InvisibleLeft.
    for (int n = 2; n <= 5; ++n)
        EXPECT_FLOAT_EQ(Find(kCarousel + "Vehicle" + std::to_string(n))->position().x,
                        Find(kVehicles + "Right")->position().x);
    Tap("ButtonPreviousVehicle");  // nothing before the first
    EXPECT_EQ(carousel->VehicleNumber, 1);

    Tap("ButtonNextVehicle");
    EXPECT_EQ(Int("VehicleNumber"), 2);
    EXPECT_FALSE(Shown("ButtonImprovementsPadlock"));
    EXPECT_TRUE(Shown(kGarage + "GarageVehicle/Vehicle2"));
    EXPECT_FALSE(Shown(kGarage + "GarageVehicle/Vehicle1"));
    // The slide takes several frames, so positions are read after 40. The arriving vehicle is
    // compared with a tolerance, the parked one must match its marker.
    Frames(40);
    EXPECT_NEAR(Find(kCarousel + "Vehicle2")->position().x, centre, 0.01f);
    EXPECT_FLOAT_EQ(Find(kCarousel + "Vehicle1")->position().x,
                    Find(kVehicles + "InvisibleLeft")->position().x);

    // Vehicle 3 is not owned: shown with its padlock and its values, the selection stays.
    Tap("ButtonNextVehicle");
    EXPECT_EQ(Int("VehicleNumber"), 2);
    EXPECT_EQ(carousel->VehicleNumber, 3);
    EXPECT_TRUE(Shown("ButtonImprovementsPadlock"));
    EXPECT_TRUE(Shown(kCarousel + "Vehicle3/Padlock"));
    // Vehicle 3 has no improvements, so its base values of 20 are shown, and its first tank level
    // costs 200 * 9 * 1 = 1800.
    EXPECT_EQ(Text("TextTankImprovementValue"), "20");
    EXPECT_EQ(Text("TextShieldImprovementValue"), "20");
    EXPECT_EQ(Text("TextImproveTank"), "1800");
    Tap("ButtonBuyVehicle");
    EXPECT_EQ(Text("TextBuyAVehicle"), "8000");

    // Too few coins.
    store().SetInt("Coins", 7999);
    // 7999 is one coin below the price, which pins the boundary; exactly 8000 is accepted below.
    Tap("ButtonConfirmBuyAVehicle");
    EXPECT_FALSE(Shown("PanelBuyAVehicle"));
    EXPECT_TRUE(Shown("PanelNotEnoughCoins"));
    EXPECT_EQ(Int("Vehicle3Unlocked"), 0);
    EXPECT_EQ(Int("Coins"), 7999);
    Tap(kGarage + "PanelNotEnoughCoins/ButtonOk");

    // Enough.
    store().SetInt("Coins", 8000);
    Tap("ButtonBuyVehicle");
    Tap("ButtonConfirmBuyAVehicle");
    EXPECT_EQ(Int("Coins"), 0);
    EXPECT_EQ(Int("Vehicle3Unlocked"), 1);
    // Buying also selects the vehicle, which browsing to it did not do, and fills both tanks to
    // its capacity of 20.
    EXPECT_EQ(Int("VehicleNumber"), 3);
    EXPECT_EQ(Int("Vehicle3OilLevel"), 20);
    EXPECT_EQ(Int("Vehicle3ShieldLevel"), 20);
    EXPECT_EQ(Int("AchievementInvestment"), 1);
    EXPECT_FALSE(Shown(kCarousel + "Vehicle3/Padlock"));
    EXPECT_FALSE(Shown("ButtonImprovementsPadlock"));
    EXPECT_TRUE(Shown(kGarage + "GarageVehicle/Vehicle3"));

    // Owned now: no second sale, the coins stay.
    store().SetInt("Coins", 9000);
    // Both steps are called directly, so each must refuse by itself: the first opens no panel, the
    // second takes no coins although 9000 would cover the price.
    carousel->DISPLAY_BUY_A_VEHICLE();
    EXPECT_FALSE(Shown("PanelBuyAVehicle"));
    carousel->BUY_A_VEHICLE();
    EXPECT_EQ(Int("Coins"), 9000);

    // Back to the garage page, which draws the new vehicle's tanks.
    Tap(kVehicles + "ButtonCloseVehicles");
    EXPECT_EQ(Text("TextOilLevel"), "20/20");
}

TEST_F(GarageTest, TwoQuickStepsParkTheVehicleThatWasGliding) {
    // Both vehicles are owned, so each step also moves the selection, which ends at 3.
    for (int n = 2; n <= 3; ++n) store().SetInt(VehicleKey(n, keys::kUnlocked), 1);
    Open();
    Tap("ButtonVehicles");
    auto* carousel = device->activeScene()->FindComponent<ChangeVehicle>();
    // No frame runs between the two calls, so the second step begins while vehicle 2 has yet to
    // reach the centre. It must still end at InvisibleLeft and not stay halfway.
    carousel->NEXT_VEHICLE();
    carousel->NEXT_VEHICLE();
    Frames(40);
    EXPECT_FLOAT_EQ(Find(kCarousel + "Vehicle2")->position().x,
                    Find(kVehicles + "InvisibleLeft")->position().x);
    EXPECT_NEAR(Find(kCarousel + "Vehicle3")->position().x,
                Find(kVehicles + "Center")->position().x, 0.01f);
    EXPECT_EQ(Int("VehicleNumber"), 3);
}

TEST_F(GarageTest, ASwatchGivesItsColourToPlayer1AndTheOldOneToPlayer2) {
    Open();
    Tap("ButtonColors");
    GameObject* mine = Find("PlayerColor");
    // Image colours run from 0 to 1 and the stored ones from 0 to 255, hence the factor of 255
    // throughout this test. The starting colour is 47, 149, 208.
    const Color first = mine->GetComponent<Image>()->color;
    EXPECT_FLOAT_EQ(first.r, 47 / 255.0f);
    EXPECT_FLOAT_EQ(first.b, 208 / 255.0f);
    EXPECT_FLOAT_EQ(first.a, 1);

    Tap("Color2");  // red
    const Color red = Find("Color2")->GetComponent<Image>()->color;
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer1R"), red.r * 255);
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer2R"), 47);
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer2G"), 149);
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer2B"), 208);
    EXPECT_FLOAT_EQ(mine->GetComponent<Image>()->color.r, red.r);
    // The vehicle pictures take it too.
    EXPECT_FLOAT_EQ(Find(kGarage + "GarageVehicle/Vehicle1/Body")->GetComponent<Image>()->color.r,
                    red.r);

    // If the hand-over ran again here, player 2 would receive red as well and both players would
    // have the same colour.
    Tap("Color2");  // the same again: player 2 keeps the old colour
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer2R"), 47);
    // A different swatch does hand over: player 1's red goes to player 2.
    Tap("Color3");
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer2R"), red.r * 255);
}

TEST_F(GarageTest, ColoursSixToTenAreBoughtOnce) {
    store().SetInt("Color7Bought", 1);
    // A colour costs 1000, so 1999 coins pay for one and leave 999, a single coin short of a
    // second.
    store().SetInt("Coins", 1999);
    Open();
    Tap("ButtonColors");
    EXPECT_FALSE(Shown("PadlockColor7"));
    for (int k : {6, 8, 9, 10}) EXPECT_TRUE(Shown("PadlockColor" + std::to_string(k)));
    // Kept to show that buying a colour only unlocks it; player 1's colour changes when the swatch
    // itself is tapped.
    const float before = store().GetFloat("ColorPlayer1R");

    Tap("PadlockColor8");
    EXPECT_TRUE(Shown("PanelBuyColor"));
    Tap("ButtonBuyColor");
    EXPECT_EQ(Int("Coins"), 999);
    EXPECT_EQ(Int("Color8Bought"), 1);
    EXPECT_FALSE(Shown("PadlockColor8"));
    EXPECT_FALSE(Shown("PanelBuyColor"));
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer1R"), before);

    Tap("PadlockColor9");
    Tap("ButtonBuyColor");
    EXPECT_TRUE(Shown("PanelNotEnoughCoins"));
    EXPECT_EQ(Int("Color9Bought"), 0);
    EXPECT_EQ(Int("Coins"), 999);

    // A bought swatch is not sold again.
    store().SetInt("Coins", 5000);
    auto* buy = device->activeScene()->FindComponent<BuyAColor>();
    // The padlock of colour 8 is gone, so the component is called directly. With 5000 coins at
    // hand, a refusal can only come from the colour being owned.
    buy->DISPLAY_BUY_COLOR_8();
    buy->BUY_COLOR();
    EXPECT_EQ(Int("Coins"), 5000);
    // The swatch is now chosen like a free one.
    Tap(kGarage + "PanelNotEnoughCoins/ButtonOk");
    Tap("Color8");
    EXPECT_FLOAT_EQ(store().GetFloat("ColorPlayer1R"),
                    Find("Color8")->GetComponent<Image>()->color.r * 255);
}

}  // namespace
}  // namespace gr::testing
