// The feedback popup, the link opener, the cup carousel and the small UI behaviours.

#include <filesystem>
#include <fstream>

#include "menu_fixture.hpp"
#include "menus/small_ui.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/registry.hpp"

namespace gr::testing {
namespace {

// Reads the whole file up to the end-of-stream iterator that {} makes. A file that can't be opened
// gives an empty string, so a missing feedback file fails the searches below rather than the read.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Feedback, SendKeepsTheTextWithItsDateAndEveryWayOutClosesThePopup) {
    const TempFolder folder("gridrally-menu-feedback");
    const auto& dir = folder.path;
    Device device(folder.Store());
    RegisterGameScenes(device);
    // The wall clock is pinned before the menu loads, so the date written with the feedback is
    // known in advance.
    device.clock().SetWallClock([] {
        return std::chrono::system_clock::from_time_t(1767225600);  // 2026-01-01 00:00 UTC
    });
    Driver driver(device);
    ASSERT_FALSE(driver.Load("MainMenu"));
    MainMenu* menu = device.activeScene()->FindComponent<MainMenu>();
    menu->DISPLAY_UI();
    auto* field = device.activeScene()->FindPath("FeedbackCanvas/StomtPopup/InputFeedback")
                      ->GetComponent<InputField>();

    menu->SHOW_STOMT_WIDGET();
    field->SetText("Great game\nbut hard");
    // Tap returns an optional error, so a false result means the tap went through.
    ASSERT_FALSE(driver.Tap("ButtonSend"));
    EXPECT_FALSE(menu->StomtPopup.Get()->activeSelf());
    // Earned: 1, or 3 once the menu's achievement reporter set it aside (signed out).
    const int stomt = device.store().GetInt("AchievementStomt");
    EXPECT_TRUE(stomt == 1 || stomt == 3) << stomt;
    const std::string kept = ReadFile(dir / "feedback.txt");
    // The line break typed in the field is kept as a space, so one feedback stays one line: the
    // text follows a tab and ends with the line break.
    EXPECT_NE(kept.find("\tGreat game but hard\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("2026-01-01"), std::string::npos) << kept;

    // It opens empty again; Close and Escape close it without keeping anything.
    menu->SHOW_STOMT_WIDGET();
    EXPECT_EQ(field->text, "");
    ASSERT_FALSE(driver.Tap("ButtonClose"));
    EXPECT_FALSE(menu->StomtPopup.Get()->activeSelf());
    menu->SHOW_STOMT_WIDGET();
    device.input().PressEscape();
    driver.Frames(1);
    EXPECT_FALSE(menu->StomtPopup.Get()->activeSelf());
    // The whole file is compared, so a line added by Close or Escape would show up here.
    EXPECT_EQ(ReadFile(dir / "feedback.txt"), kept);

    // Opened in a race, the popup closes too, and the race goes on.
    device.store().SetString("Gamemode", "Racing");
    ASSERT_FALSE(driver.Load("Track1"));
    ASSERT_FALSE(driver.Tap("ButtonFullScreen"));
    ASSERT_FALSE(driver.Tap("ButtonMenu"));
    ASSERT_FALSE(driver.Tap("TrackTemplate/MenuCanvas/Menu/PanelMenu/ButtonFeedback"));
    driver.Frames(2);
    GameObject* popup = device.activeScene()->FindPath("TrackTemplate/FeedbackCanvas/StomtPopup");
    ASSERT_TRUE(popup->activeSelf());
    device.input().PressEscape();
    driver.Frames(1);
    EXPECT_FALSE(popup->activeSelf());
    // (The popup leaves the race's menu closed behind it.)
    ASSERT_FALSE(driver.Tap("ButtonMenu"));
    ASSERT_FALSE(driver.Tap("TrackTemplate/MenuCanvas/Menu/PanelMenu/ButtonFeedback"));
    driver.Frames(2);
    ASSERT_TRUE(popup->activeSelf());
    ASSERT_FALSE(driver.Tap("TrackTemplate/FeedbackCanvas/StomtPopup/ButtonClose"));
    EXPECT_FALSE(popup->activeSelf());
    // Nothing is left covering the race: its menu button or the menu's resume answers.
    DriverError e = driver.Tap("TrackTemplate/HUD/ButtonMenu");
    if (e) e = driver.Tap("TrackTemplate/MenuCanvas/Menu/PanelMenu/ButtonResume");
    EXPECT_FALSE(e) << *e;
}

// The table fixes the rule for links: the scheme may be in capitals, https needs its two slashes,
// mailto needs an address, and a space or line break anywhere refuses the link. The second half
// checks which links the menu hands to the opener.
TEST(Links, OnlyHttpsAndMailtoLinksOpenAndTheMenuOpensItsOwn) {
    struct Case {
        const char* url;
        bool ok;
    } const cases[] = {{"https://example.org/a?b=c", true}, {"HTTPS://example.org", true},
                       {"mailto:support@example.org", true}, {"http://example.org", false},
                       {"javascript:alert(1)", false},      {"file:///etc/passwd", false},
                       {"https:example.org", false},        {"https://a b", false},
                       {"https://a\nb", false},             {"-https://x", false},
                       {"mailto:", false},                  {"", false}};
    for (const Case& c : cases) EXPECT_EQ(IsOpenableLink(c.url), c.ok) << c.url;

    Device device;
    device.RegisterScene("MainMenu", BuildMainMenuScene);
    Driver driver(device);
    ASSERT_FALSE(driver.Load("MainMenu"));
    // This is the opener the menu uses as well, so its list of opened links shows what the buttons
    // did.
    UrlOpener& opener = device.Resident<UrlOpener>();
    EXPECT_FALSE(opener.Open("javascript:alert(1)"));
    MainMenu* menu = device.activeScene()->FindComponent<MainMenu>();
    menu->DISPLAY_UI();
    menu->DISPLAY_OPTIONS();
    ASSERT_FALSE(driver.Tap("ButtonRateUs"));
    ASSERT_FALSE(driver.Tap("ButtonContact"));
    menu->UPDATE();
    // Three links for three menu actions: the refused javascript link left no entry, which is why
    // index 0 belongs to ButtonRateUs.
    ASSERT_EQ(opener.opened().size(), 3u);
    EXPECT_TRUE(opener.opened()[0].starts_with("https://"));
    EXPECT_TRUE(opener.opened()[1].starts_with("mailto:"));
    // UPDATE leads to the same page as ButtonRateUs.
    EXPECT_EQ(opener.opened()[2], opener.opened()[0]);
}

TEST_F(MenuTest, TheCupCarouselOpensAtTheLastCupAndTurnsByArrowsKeysAndSwipes) {
    Tanks();
    device.store().SetInt("TutorialDone", 1);
    // The stored cup is held within 1 to 3: 0 and -4 open cup 1, 9 opens cup 3. Keep a pair that
    // opens cup 3 at the end, because the steps after the loop start from there.
    for (auto [last, opens] : {std::pair{0, 1}, {-4, 1}, {2, 2}, {9, 3}, {3, 3}}) {
        SCOPED_TRACE(last);
        device.store().SetInt("LastCup", last);
        LoadMenu();
        Menu().DISPLAY_UI();
        Menu().DISPLAY_LEVELS_RACING();
        EXPECT_EQ(device.activeScene()->FindComponent<Carousel>()->page(), opens);
    }
    // Fetched after the loop, since each LoadMenu builds the scene again and a carousel from an
    // earlier load would be gone.
    Carousel& carousel = *device.activeScene()->FindComponent<Carousel>();
    EXPECT_FALSE(Shown("ButtonNext"));  // at the last cup
    Tap("ButtonPrevious");
    EXPECT_EQ(carousel.page(), 2);
    device.input().PressArrow(-1);
    driver.Frames(1);
    EXPECT_EQ(carousel.page(), 1);
    EXPECT_FALSE(Shown("ButtonPrevious"));
    device.input().PressArrow(-1);  // nothing further left
    driver.Frames(1);
    EXPECT_EQ(carousel.page(), 1);
    device.input().PressArrow(1);
    // The page number changes within a frame, but the buttons need time to slide into place before
    // one can be tapped.
    driver.Seconds(1);
    EXPECT_EQ(carousel.page(), 2);
    // Once it has slid there, cup 2's buttons are where cup 1's were.
    EXPECT_FALSE(driver.Tap(ButtonPath(9) + "/Lock/Marker"));
    // The tap on the lock opened this refusal panel; it has to be closed before the carousel takes
    // input again.
    Tap("RefusalCanvas/PanelCupLocked/ButtonOk");
    // 400 across and 10 down counts as horizontal and turns one page; the drag further down goes
    // 40 across and 200 down and turns none.
    driver.Drag({900, 300}, {500, 310}, 0.2);  // a swipe to the left: the next cup
    EXPECT_EQ(carousel.page(), 3);
    driver.Drag({500, 300}, {900, 300}, 0.2);
    EXPECT_EQ(carousel.page(), 2);
    driver.Drag({500, 300}, {540, 500}, 0.2);  // mostly vertical: no turn
    EXPECT_EQ(carousel.page(), 2);
    // Under a refusal panel the arrow keys do nothing.
    Tap(ButtonPath(9) + "/Lock/Marker");
    // Pressed towards cup 3, which exists, so staying on page 2 can't be put down to the end of
    // the row.
    device.input().PressArrow(1);
    driver.Frames(1);
    EXPECT_EQ(carousel.page(), 2);
}

// A scene with one text object carrying the component under test.
template <class T>
T* SmallScene(Device& device, const std::string& text, GameObject** object = nullptr) {
    // Filled in by the scene builder, which runs during the Load below. The builder holds
    // references to this function's locals, so the scene is meant for that one load.
    T* out = nullptr;
    device.RegisterScene("Small", [&](Scene& s) {
        // The label gets a parent of its own because Timer10s hides the parent of its object.
        GameObject* parent = s.CreateObject("Parent");
        GameObject* o = s.CreateObject("Label", parent);
        // The text is set before the component under test is added, so that component finds it
        // when it starts.
        o->AddComponent<Text>()->text = text;
        out = o->AddComponent<T>();
        if (object) *object = o;
    });
    Driver(device).Load("Small");
    return out;
}

TEST(SmallUi, LoadingDotsCycleEveryThreeTenthsOfASecond) {
    Device device;
    GameObject* o = nullptr;
    SmallScene<TextLoading>(device, "Loading...", &o);
    const Text* t = o->GetComponent<Text>();
    // The first entry is taken straight after loading: the three dots have already been cut from
    // the text. Each 0.3 s then adds one dot, and after three the cycle begins again with none.
    std::vector<std::string> seen{t->text};
    for (int i = 0; i < 5; ++i) {
        device.RunFor(0.3);
        seen.push_back(t->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...",
                                              "Loading", "Loading."}));
    // A text shorter than three characters loses what it has.
    Device other;
    GameObject* short_text = nullptr;
    SmallScene<TextLoading>(other, "..", &short_text);
    EXPECT_EQ(short_text->GetComponent<Text>()->text, "");
}

TEST(SmallUi, TheCountdownRestartsWhenEnabledAgainAndHidesItsParentAfterZero) {
    Device device;
    GameObject* o = nullptr;
    SmallScene<Timer10s>(device, "", &o);
    const Text* t = o->GetComponent<Text>();
    EXPECT_EQ(t->text, "10");
    // The extra hundredth of a second carries the run past the fourth tick, so 10 has become 6
    // whatever the rounding of the frame times.
    device.RunFor(4.01);
    EXPECT_EQ(t->text, "6");
    // Switching the object off and on starts the count from 10 again instead of going on from 6.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(t->text, "10");
    device.RunFor(10.01);
    EXPECT_EQ(t->text, "0");
    // Zero is still shown for a full second. The parent goes at the next tick, the eleventh, when
    // the text already reads -1.
    EXPECT_TRUE(o->parent()->activeSelf());
    device.RunFor(1.0);
    EXPECT_EQ(t->text, "-1");
    EXPECT_FALSE(o->parent()->activeSelf());
}

// The x positions set below are replaced: a single character puts the label at 0 and longer texts
// move it right, with the icon about 0.093 further on. The icon's height stays as it was.
TEST(SmallUi, ALabelAndItsIconArePlacedByTheLabelsLength) {
    for (auto [text, label_x, icon_x] : {std::tuple{"250", 0.44793618f, 0.54125625f},
                                         {"7", 0.0f, 0.09344949f},
                                         {"123456789", 1.3473276f, 1.440892f}}) {
        Device device;
        GameObject* icon = nullptr;
        GameObject* o = nullptr;
        device.RegisterScene("Small", [&](Scene& s) {
            icon = s.CreateObject("Icon");
            icon->SetPosition({5, 2, 1});
            o = s.CreateObject("Label");
            o->SetPosition({5, 3, 1});
            o->AddComponent<Text>()->text = text;
            o->AddComponent<CenterTextWithImage>()->LinkedImage = icon;
        });
        Driver(device).Load("Small");
        EXPECT_FLOAT_EQ(o->position().x, label_x) << text;
        EXPECT_FLOAT_EQ(icon->position().x, icon_x) << text;
        EXPECT_FLOAT_EQ(icon->position().y, 2) << text;
    }
}

TEST(SmallUi, AnObjectGlidesTowardsAFingerHeldStill) {
    Device device;
    GameObject* o = nullptr;
    Camera* cam = nullptr;
    device.RegisterScene("Small", [&](Scene& s) {
        GameObject* c = s.CreateObject("Main Camera");
        c->SetPosition({0, 0, -10});
        cam = c->AddComponent<Camera>();
        o = s.CreateObject("Follower");
        o->AddComponent<TouchMenu>();
    });
    Driver(device).Load("Small");
    // The depth of 10 is measured from the camera at z -10, which gives the point under the finger
    // on the plane z 0, where the follower is.
    const Vec3 target = cam->ScreenToWorldPoint({1000, 600, 10});
    device.input().SetFinger(0, {1000, 600});
    device.Step();  // the finger comes down: no move yet
    EXPECT_EQ(o->position().x, 0.0f);
    for (int frame = 0; frame < 3; ++frame) {  // held still: a frame's share of what is left
        const Vec3 before = o->position();
        device.Step();
        // Read after the step, so it is the frame time that step used. With 0.02 s and 5 units
        // left, the object moves 0.1; the gap shrinks, and so does each move.
        const float dt = device.clock().deltaTime();
        EXPECT_NEAR(o->position().x, before.x + (target.x - before.x) * dt, 1e-4);
        EXPECT_NEAR(o->position().y, before.y + (target.y - before.y) * dt, 1e-4);
    }
    device.input().LiftAll();
    device.Step();
    // Taken one step after the lift, once the script has seen that the finger is gone; from then
    // on the position must not change at all.
    const Vec3 after = o->position();
    device.Step();
    EXPECT_EQ(o->position().x, after.x);
}

}  // namespace
}  // namespace gr::testing
