// The menu scene's builder. Every object that `MainMenu` and the level buttons name carries the
// field's name. Panels are hidden while building (the language switch and the options collect
// hidden objects too); the title, the main panel and the loading overlay are shown at load.

#include "scenes/main_menu_scene.hpp"

#include "keys/key_table.hpp"
#include "menus/feedback_popup.hpp"
#include "menus/first_run_defaults.hpp"
#include "menus/garage_colours.hpp"
#include "menus/garage_improvements.hpp"
#include "menus/level_button.hpp"
#include "menus/main_menu.hpp"
#include "menus/options.hpp"
#include "menus/small_ui.hpp"
#include "menus/start_up.hpp"
#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/animator.hpp"
#include "platform/ui/carousel.hpp"
#include "platform/ui/key_shortcut.hpp"
#include "scenes/garage_panel.hpp"
#include "scenes/lobby_panel.hpp"
#include "scenes/shared_pages.hpp"

namespace gr {
namespace {

// Makes a click binding to a MainMenu method and uses the method's own name as the binding's name.
// It reads menu_, so it works only inside MenuBuild and only after Scripts() has set that pointer.
#define MM(NAME) Bind(menu_, #NAME, &MainMenu::NAME)

// For objects placed straight on a canvas, whose positions count from the lower left corner.
// Children count from their parent's centre: a title at {0, 130} in a box at kCentre lies 130
// above the middle of the screen.
constexpr Vec2 kCentre{kCanvasWidth / 2, kCanvasHeight / 2};
constexpr Vec2 kWide{420, 70};
constexpr Color kBackground{0.09f, 0.11f, 0.15f, 1};
constexpr Color kAccent{0.95f, 0.72f, 0.12f, 1};
constexpr Color kMuted{0.75f, 0.78f, 0.84f, 1};
constexpr Color kBronze{0.8f, 0.5f, 0.2f, 1}, kSilver{0.78f, 0.8f, 0.84f, 1},
    kGold{1, 0.8f, 0.15f, 1};

// Drawing order of the canvases, where a higher number lies over a lower one. A level reward (30)
// thus covers the open garage (15), and the loading screen (100) covers everything else. The gaps
// leave room for a canvas in between.
enum Order : int {
    kPanelsOrder = 0,
    kTitleOrder = 10,
    kGarageOrder = 15,
    kRefusalOrder = 20,
    kRewardOrder = 30,
    kOfferOrder = 40,
    kOnlineOrder = 45,
    kFeedbackOrder = 50,
    kLoadingOrder = 100,
};

// Builds the menu in steps that share the pointers at the end of the class. Scripts() creates the
// MainMenu component; the later steps create the panels, store them in its fields and bind their
// buttons to its methods. Along the way they append buttons to the Escape and arrow lists, so the
// order of the steps also sets the order of those lists.
class MenuBuild {
  public:
    // The kit's language flag is read from the store once, here, and is true only for the exact
    // value "French".
    explicit MenuBuild(Scene& s)
        : s_(s), kit_(s, s.device().store().GetString(keys::kOptionLanguage) == "French") {}

    // The order matters. Scripts() comes first because each later step uses menu_. Panels() must
    // precede Title(), which animates PanelMenu, and Feedback(), which looks up the back buttons
    // and the profile panel. Feedback() also has to follow the steps that add popups, because it
    // puts the back buttons at the end of the Escape list.
    void Run() {
        Scripts();
        Panels();
        Title();
        Refusals();
        Reward();
        TutorialOffer();
        Feedback();
        Loading();
    }

  private:
    // A hidden page with a title on the panels' canvas, below the game's title.
    GameObject* Page(const std::string& name, Words title, Vec2 size = {760, 470},
                     Vec2 at = {640, 320}) {
        GameObject* page = kit_.Ui(panels_, name, at, size);
        kit_.AddImage(page, "panel", UiStyle::kPanel);
        // The title sits 40 below the page's top edge whatever the size: the default height of 470
        // gives 235 - 40 = 195 above the centre.
        kit_.Texts(page, "Title", {0, size.y / 2 - 40}, {size.x - 40, 56}, title, 38);
        // The page is returned hidden, and callers go on adding children to it in that state.
        page->SetActive(false);
        return page;
    }

    // Closes `panel` and its full-screen companion `cover`.
    Binding Closer(GameObject* panel, GameObject* cover) {
        // Captures Refs and tests each one on its own, so if one object is gone the other is still
        // hidden. Nothing of the builder is captured, since the handler outlives it.
        Ref<GameObject> p(panel), c(cover);
        return BindCall(menu_, "close " + panel->name(), [p, c](Component&, const EventArgs&) {
            if (GameObject* o = p.Get()) o->SetActive(false);
            if (GameObject* o = c.Get()) o->SetActive(false);
        });
    }

    void Scripts() {
        GameObject* cam = s_.CreateObject("Main Camera");
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = kBackground;

        // One object carries the scripts of the scene and is never hidden by this builder, so they
        // do not depend on which panel is open.
        scripts_ = s_.CreateObject("Scripts");
        scripts_->AddComponent<FirstRunDefaults>();
        scripts_->AddComponent<GameStartUp>();
        languages_ = scripts_->AddComponent<Languages>();
        options_ = scripts_->AddComponent<OptionsMainMenu>();
        options_->ScriptLanguages = languages_;
        menu_ = scripts_->AddComponent<MainMenu>();
        escape_ = scripts_->AddComponent<EscapeShortcut>();
        arrows_ = scripts_->AddComponent<ArrowShortcut>();
        // Its label does not exist yet; Panels() creates it and sets it as its last step.
        notice_ = scripts_->AddComponent<StoreNoticeText>();

        const SceneAudio audio = BuildSceneAudio(s_, nullptr);
        options_->SoundClick1 = audio.click;
        options_->Music = audio.music;
    }

    void Panels() {
        GameObject* canvas = kit_.Canvas("MenuCanvas", kPanelsOrder, nullptr);
        // The camera clears to the background colour: no full-screen image under the panels.
        panels_ = canvas;

        // The main panel: the player's level and the way into every part of the game.
        GameObject* main = kit_.Ui(canvas, "PanelMenu", {640, 300}, {520, 440});
        menu_->PanelMenu = main;
        // The six buttons are 70 high and 80 apart, from 190 down to -210, which leaves 10 between
        // neighbours. A seventh at -290 would be centred at 300 - 290 = 10 on the canvas and run
        // off the bottom edge.
        kit_.MakeButton(main, "ButtonPlay", {0, 190}, kWide, {"Play", "Jouer"}, {MM(DISPLAY_PLAY)});
        kit_.MakeButton(main, "ButtonGarage", {0, 110}, kWide, {"Garage", "Garage"},
                        {MM(DISPLAY_GARAGE)});
        kit_.MakeButton(main, "ButtonOptions", {0, 30}, kWide, {"Options", "Options"},
                        {MM(DISPLAY_OPTIONS)});
        kit_.MakeButton(main, "ButtonProfile", {0, -50}, kWide, {"Profile", "Profil"},
                        {MM(DISPLAY_PROFILE)});
        kit_.MakeButton(main, "ButtonCredits", {0, -130}, kWide, {"Credits", "Crédits"},
                        {MM(DISPLAY_CREDITS)});
        kit_.MakeButton(main, "ButtonFeedback", {0, -210}, kWide,
                        {"Give feedback", "Donner mon avis"}, {MM(SHOW_STOMT_WIDGET)});

        GameObject* badge = kit_.Ui(canvas, "PlayerLevel", {150, 672}, {250, 70});
        kit_.AddImage(badge, "rounded", UiStyle::kPanel, false);
        kit_.Texts(badge, "Label", {-55, 12}, {120, 34}, {"Level", "Niveau"}, 24, kMuted);
        menu_->TextLevel = kit_.Label(badge, "TextLevel", {60, 12}, {80, 40}, "1", 34, kAccent);
        GameObject* bar = kit_.Ui(badge, "XPBar", {0, -20}, {220, 14});
        kit_.AddImage(bar, "rounded", {0.3f, 0.32f, 0.37f, 1}, false);
        Image* fill = kit_.AddImage(kit_.Ui(bar, "ImageXPCounter", {0, 0}, {220, 14}), "rounded",
                                    kAccent, false);
        // The bar shows the grey image behind it where it is not filled. The fill starts at 0, so
        // the badge looks empty until the menu writes the real share.
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->fillAmount = 0;
        menu_->ImageXPCounter = fill;

        GameObject* play = Page("PanelPlay", {"Play", "Jouer"}, {620, 330});
        menu_->PanelPlay = play;
        kit_.MakeButton(play, "ButtonSolo", {0, 30}, kWide, {"Solo race", "Course solo"},
                        {MM(DISPLAY_SOLO)});
        // The multiplayer panel holds the local duel and the online lobby.
        kit_.MakeButton(play, "ButtonMultiplayer", {0, -60}, kWide, {"Multiplayer", "Multijoueur"},
                        {MM(DISPLAY_MULTIPLAYER)});

        GameObject* solo = Page("PanelSolo", {"Solo race", "Course solo"}, {620, 360});
        menu_->PanelSolo = solo;
        kit_.MakeButton(solo, "ButtonLevels", {0, 45}, kWide,
                        {"Race the cups", "Courir les coupes"}, {MM(DISPLAY_LEVELS_RACING)});
        kit_.MakeButton(solo, "ButtonTutorial", {0, -45}, kWide, {"Tutorial", "Tutoriel"},
                        {MM(PLAY_TUTORIAL)});

        GameObject* multi = Page("PanelMultiplayer", {"Multiplayer", "Multijoueur"}, {700, 560});
        menu_->PanelMultiplayer = multi;
        // Placed to clear the lobby controls that share this panel: the button's lower edge is at
        // 165 - 35 = 130, and the top of the lobby's AuthStatus label is at 95 + 22 = 117. Moving
        // either one must keep them apart.
        kit_.MakeButton(multi, "ButtonLocal", {0, 165}, kWide, {"Local duel", "Duel local"},
                        {MM(DISPLAY_LOCAL)});
        // The online lobby: sign-in, the search, achievements and the leaderboard, with the
        // lobby dialog and the version gate's notices on their own canvas over the panels.
        BuildLobbyPanel(kit_, *multi, *scripts_, *kit_.Canvas("Canvas", kOnlineOrder, nullptr));

        GameObject* local = Page("PanelLocal", {"Local duel", "Duel local"}, {620, 330});
        menu_->PanelLocal = local;
        kit_.MakeButton(local, "ButtonLevelsLocal", {0, 30}, kWide,
                        {"Choose a track", "Choisir un circuit"}, {MM(DISPLAY_LEVELS_LOCALDUAL)});

        Levels(canvas);

        // Taller and a little lower than the default page so that it stays under the game's title:
        // it spans 305 - 280 = 25 to 305 + 280 = 585, and the title words begin at 655 - 45 = 610.
        GameObject* options = Page("PanelOptions", {"Options", "Options"}, {760, 560}, {640, 305});
        BuildOptionsControls(kit_, options, options_);
        kit_.MakeButton(options, "ButtonFeedback", {0, -225}, {400, 56},
                        {"Give feedback", "Donner mon avis"}, {MM(SHOW_STOMT_WIDGET)});
        menu_->PanelOptions = options;

        GameObject* credits = Page("PanelCredits", {"Credits", "Crédits"});
        kit_.Texts(credits, "Text", {0, -10}, {680, 300},
                   {"gridrally\n\nA turn-based race on a grid.\nGame, code, tracks, drawings "
                    "and sounds made by the gridrally team.",
                    "gridrally\n\nUne course au tour par tour sur une grille.\nJeu, code, "
                    "circuits, dessins et sons faits par l'équipe gridrally."},
                   28);
        menu_->PanelCredits = credits;

        Profile();

        // The two back buttons have the same place, size and handler and differ only in the
        // MainMenu field that holds them. Both start hidden, and no more than one should be shown
        // at a time.
        GameObject* back = kit_.MakeButton(canvas, "ButtonBack", {130, 48}, {220, 64},
                                           {"Back", "Retour"}, {MM(BACK)});
        back->SetActive(false);
        menu_->ButtonBack = back;
        GameObject* back_levels = kit_.MakeButton(canvas, "ButtonBackLevels", {130, 48},
                                                  {220, 64}, {"Back", "Retour"}, {MM(BACK)});
        back_levels->SetActive(false);
        menu_->ButtonBackLevels = back_levels;

        Garage(canvas);

        // Shown once when the saved progress could not be read.
        notice_->Label = kit_.Label(canvas, "StoreNotice", {640, 110}, {1200, 60}, "", 22,
                                    {1.0f, 0.8f, 0.5f, 1});
    }

    // The garage over the other panels, and the vehicles button of the mode panels: the
    // selected vehicle in player 1's colour, which opens the garage.
    void Garage(GameObject* canvas) {
        GameObject* vehicles = kit_.Ui(canvas, "ButtonVehicles", {1120, 70}, {280, 110});
        kit_.AddImage(vehicles, "button", UiStyle::kPanel);
        vehicles->AddComponent<Button>()->onClick.push_back(MM(DISPLAY_GARAGE));
        // The picture is kept in a local because the garage needs it further down: once to redraw
        // it on a change, and once for each colour swatch.
        GameObject* display = BuildVehicleDisplay(kit_, vehicles, "VehicleDisplay", {-48, 0},
                                                  {170, 85});
        kit_.Texts(vehicles, "Label", {88, 0}, {100, 40}, {"Garage", "Garage"}, 24);
        vehicles->SetActive(false);
        menu_->ButtonVehicles = vehicles;

        // Over the title; the reward of a level-up comes over it.
        GameObject* garage_canvas = kit_.Canvas("GarageCanvas", kGarageOrder, nullptr);
        // A tiny object at the screen's centre that serves as origin, so the garage panel can
        // place its parts as offsets from the middle.
        GameObject* centre = kit_.Ui(garage_canvas, "Garage", kCentre, {1, 1});
        GaragePanel garage = BuildGaragePanel(s_, centre, {MM(HIDE_GARAGE)});
        // The garage builder leaves this list for its caller to fill. Without this entry a bought
        // improvement would not start the menu's level check.
        garage.improvements->ScriptMainMenu.push_back(MM(DISPLAY_PANEL_NEW_LEVEL));
        AddVehicleDisplay(garage, display);
        // Escape closes what is on top in the garage; the arrows step the carousel.
        for (Button* b : garage.closers) escape_->targets.emplace_back(b);
        // Levels() has already put the cup carousel's buttons into both lists, so the garage's
        // come second.
        arrows_->left.emplace_back(garage.previous_vehicle);
        arrows_->right.emplace_back(garage.next_vehicle);
        for (DefinePlayer1Color* swatch : garage.swatches) {
            // The swatches are built without knowing about the menu's vehicles button, so its
            // picture and the vehicle count are handed to them here.
            swatch->MenuButtons = display;
            swatch->NumberOfVehicles = kVehicleCount;
        }
        // Shown while the scene loads, so that the selected vehicle's tanks exist from the
        // first start; the menu hides it at start.
        menu_->PanelGarage = garage.panel;
    }

    void Levels(GameObject* canvas) {
        GameObject* levels = kit_.Ui(canvas, "PanelLevels", {640, 320}, {1280, 480});
        levels->SetActive(false);
        menu_->PanelLevels = levels;

        GameObject* view = kit_.Ui(levels, "CupCarousel", {0, 0}, {1280, 480});
        auto* carousel = view->AddComponent<Carousel>();
        // Passes the name of the stored value and not a page number, so the start page is not
        // fixed while the scene is being built.
        carousel->StartPageKey = std::string(keys::kLastCup);
        GameObject* strip = kit_.Ui(view, "Strip", {0, 0}, {1280, 480});
        carousel->Strip = strip;
        for (int c = 1; c <= kMenuCups; ++c) {
            // The pages lie side by side on the strip, one canvas width apart: cup 1 at 0, cup 2
            // at kCanvasWidth, cup 3 at twice that. A page thus fills the view alone when the
            // strip stops on it.
            GameObject* page = kit_.Ui(strip, "Cup" + std::to_string(c),
                                       {static_cast<float>(c - 1) * kCanvasWidth, 0}, {1080, 480});
            carousel->Pages.emplace_back(page);
            const std::string n = std::to_string(c);
            // The joined strings are temporaries that end with this statement, so nothing may keep
            // a pointer into them after the call.
            kit_.Texts(page, "Title", {0, 205}, {600, 56},
                       {("Cup " + n).c_str(), ("Coupe " + n).c_str()}, 40, kAccent);
            for (int l = 1; l <= 8; ++l) LevelButton(page, c, l);
        }
        GameObject* previous =
            kit_.MakeButton(levels, "ButtonPrevious", {-570, 0}, {90, 110}, {"<", "<"},
                            {Bind(carousel, "PREVIOUS", &Carousel::PREVIOUS)});
        GameObject* next = kit_.MakeButton(levels, "ButtonNext", {570, 0}, {90, 110}, {">", ">"},
                                           {Bind(carousel, "NEXT", &Carousel::NEXT)});
        carousel->ButtonPrevious = previous;
        carousel->ButtonNext = next;
        // The arrow keys are given the same two buttons that a tap uses, so both ways of stepping
        // go through the carousel's own handlers.
        arrows_->left.emplace_back(previous->GetComponent<Button>());
        arrows_->right.emplace_back(next->GetComponent<Button>());
    }

    // "ButtonCup{c}Level{l}": [0] the level number, [1] "Lock" holding the marker, [2] "Medals".
    void LevelButton(GameObject* page, int c, int l) {
        // Two rows of four. Level 1 is at x = -375 and level 4 at 375; level 5 wraps to -375 in
        // the lower row, since (5 - 1) % 4 is 0. Buttons of 220 at steps of 250 leave 30 between
        // them, as do the rows, 180 apart and 150 high. The outer edge, 375 + 110 = 485, stays
        // clear of the page arrows, which begin at 570 - 45 = 525.
        const float x = -375.0f + 250.0f * static_cast<float>((l - 1) % 4);
        const float y = l <= 4 ? 75.0f : -105.0f;
        const Vec2 size{220, 150};
        GameObject* b = kit_.Ui(page, "ButtonCup" + std::to_string(c) + "Level" + std::to_string(l),
                                {x, y}, size);
        kit_.AddImage(b, "button", kAccent);
        auto* script = b->AddComponent<TestButtonClickedMainMenu>();
        // The button's script gets the menu before its handlers are bound, as a tap on a level
        // ends in the menu's panels or a race.
        script->ScriptMainMenu = menu_;
        b->AddComponent<Button>()->onClick.push_back(
            Bind(script, "PLAY", &TestButtonClickedMainMenu::PLAY));
        kit_.Label(b, "Number", {0, 0}, {120, 80}, std::to_string(l), 60, UiStyle::kButtonText)
            ->bold = true;
        // Must be created after the number and before the medals, to keep the child positions
        // listed above. A new child of the button belongs at the end.
        GameObject* lock = kit_.Ui(b, "Lock", {0, 0}, size);
        GameObject* marker = kit_.Ui(lock, "Marker", {0, 0}, size);
        // Levels 1 to 4 of the first cup are always unlocked while their marker is shown: there
        // it shows nothing and lets taps through to the level.
        if (c > 1 || l > 4) {
            kit_.AddImage(marker, "rounded", {0.15f, 0.15f, 0.12f, 0.94f});
            // The marker is as large as the level button and has a Button of its own, so while it
            // is shown a tap reaches PLAY_LEVEL_LOCKED and not PLAY.
            marker->AddComponent<Button>()->onClick.push_back(
                Bind(script, "PLAY_LEVEL_LOCKED", &TestButtonClickedMainMenu::PLAY_LEVEL_LOCKED));
            kit_.AddImage(kit_.Ui(marker, "Padlock", {0, 0}, {64, 64}), "padlock",
                          UiStyle::kText, false);
        }
        // Sits in the upper right corner of the button: the right edge is at 78 + 22 = 100 of 110,
        // the top edge at 46 + 22 = 68 of 75.
        GameObject* medals = kit_.Ui(b, "Medals", {78, 46}, {44, 44});
        struct {
            const char* name;
            Color color;
        } const icons[] = {{"EmptyMedal", {0.45f, 0.45f, 0.48f, 1}},
                           {"BronzeMedal", kBronze},
                           {"SilverMedal", kSilver},
                           {"GoldMedal", kGold}};
        // The four icons lie on the same spot in rising order, from no medal to gold, and all
        // start hidden. Code that shows one has to leave the others off, or they overlap.
        for (const auto& m : icons) {
            GameObject* o = kit_.Ui(medals, m.name, {0, 0}, {44, 44});
            kit_.AddImage(o, "medal", m.color, false);
            o->SetActive(false);
        }
    }

    void Profile() {
        GameObject* profile = Page("PanelProfile", {"Profile", "Profil"});
        menu_->PanelProfile = profile;
        // Keys and Texts are parallel lists: entry i of one belongs to entry i of the other, which
        // is why the loop pushes to both in the same pass.
        auto* values = profile->AddComponent<ProfileTexts>();
        struct Row {
            // Serves as the key given to ProfileTexts and as the end of the object names, for
            // example "LabelXP" and "TextXP". The visible caption is the separate label, so
            // rewording that changes no lookup.
            const char* name;
            Words label;
        } const rows[] = {{"XP", {"Experience", "Expérience"}},
                          {"Coins", {"Coins", "Pièces"}},
                          {"Rubies", {"Rubies", "Rubis"}}};
        // Rows go down by 70 from 110, so the three stand at 110, 40 and -30. The last ends at
        // -55, well above the close button, whose top is at -175 + 32 = -143. A fourth row at -100
        // would end at -125 and still fit.
        float y = 110;
        for (const Row& r : rows) {
            kit_.Texts(profile, std::string("Label") + r.name, {-130, y}, {300, 50}, r.label, 30);
            auto* value = kit_.Label(profile, std::string("Text") + r.name, {170, y}, {240, 50}, "0",
                                     34, kAccent);
            value->bold = true;
            values->Keys.push_back(r.name);
            values->Texts.emplace_back(value);
            y -= 70;
        }
        kit_.MakeButton(profile, "ButtonCloseProfile", {0, -175}, {260, 64}, {"Close", "Fermer"},
                        {MM(HIDE_PROFILE)});
    }

    // A refusal panel: a full-screen cover and a box with a title, a text group "Text" and OK.
    GameObject* Refusal(const std::string& subject, Words title, Words text, Ref<GameObject>* panel,
                        Ref<GameObject>* cover, Binding* close = nullptr, bool templated = false) {
        // The cover is created before the box on the same canvas, so that the box lies over it.
        // They are siblings, not parent and child, so showing or hiding the panel means switching
        // both.
        GameObject* full = kit_.Stretch(refusals_, "ButtonFullScreen" + subject);
        kit_.AddImage(full, "rect", UiStyle::kDim);
        GameObject* box = kit_.Ui(refusals_, "Panel" + subject, kCentre, {700, 360});
        kit_.AddImage(box, "panel", UiStyle::kPanel);
        kit_.Texts(box, "Title", {0, 130}, {640, 56}, title, 36, kAccent);
        GameObject* group = kit_.Texts(box, "Text", {0, 30}, {620, 130}, text, 28);
        // Stores each language's wording, placeholder included, in a TextTemplate of its own. The
        // original then survives when the shown text is overwritten with a number filled in.
        if (templated)
            for (const auto& v : group->children())
                v->AddComponent<TextTemplate>()->Template = v->GetComponent<Text>()->text;
        // Without a handler from the caller, the panel gets one that only hides the box and its
        // cover. The same binding serves the cover and the OK button, so a tap beside the box
        // closes it too.
        Binding shut = close ? *close : Closer(box, full);
        full->AddComponent<Button>()->onClick.push_back(shut);
        GameObject* ok =
            kit_.MakeButton(box, "ButtonOk", {0, -125}, {220, 64}, {"OK", "OK"}, {shut});
        // Escape needs just the OK button, because the cover does the same thing.
        escape_->targets.emplace_back(ok->GetComponent<Button>());
        full->SetActive(false);
        box->SetActive(false);
        *panel = box;
        *cover = full;
        return box;
    }

    void Refusals() {
        refusals_ = kit_.Canvas("RefusalCanvas", kRefusalOrder, nullptr);
        // Refusal() receives the addresses of two MainMenu fields per panel and fills them itself.
        // Box and cover must be passed in that order, as both have the same type.
        MainMenu& m = *menu_;
        // Oil and shield are closed by handlers of the menu, not by the plain Closer. They are
        // named variables because Refusal() takes a pointer, which it copies from during the call.
        Binding oil = MM(HIDE_PANEL_NO_MORE_OIL), shield = MM(HIDE_PANEL_NO_MORE_SHIELD);
        Refusal("NoMoreOil", {"Out of oil", "Plus d'huile"},
                {"Your tank is empty. Refill it in the garage before you race.",
                 "Votre réservoir est vide. Remplissez-le au garage avant de courir."},
                &m.PanelNoMoreOil, &m.ButtonFullScreenNoMoreOil, &oil);
        Refusal("NoMoreShield", {"Shield used up", "Bouclier épuisé"},
                {"Your shield is used up. Recharge it in the garage before you race.",
                 "Votre bouclier est épuisé. Rechargez-le au garage avant de courir."},
                &m.PanelNoMoreShield, &m.ButtonFullScreenNoMoreShield, &shield);
        Refusal("CarReviewing", {"In the workshop", "À l'atelier"},
                {"Your car's tanks are being refilled. Wait for the refill to end.",
                 "Les réservoirs de votre voiture se remplissent. Attendez la fin du plein."},
                &m.PanelCarReviewing, &m.ButtonFullScreenCarReviewing);
        // The returned box is kept here because this panel gets an extra part: a medal with a
        // points count under the text.
        GameObject* cup = Refusal(
            "CupLocked", {"Cup locked", "Coupe verrouillée"},
            {"This cup opens once your medals on the earlier levels are worth -X- points "
             "(bronze 1, silver 2, gold 3).",
             "Cette coupe s'ouvre quand vos médailles des niveaux précédents valent -X- points "
             "(bronze 1, argent 2, or 3)."},
            &m.PanelCupLocked, &m.ButtonFullScreenCupLocked, nullptr, true);
        // In spite of its name it has no Button component: it only groups the medal picture and
        // the number, which starts at "0".
        GameObject* points = kit_.Ui(cup, "ButtonMedals", {0, -55}, {240, 50});
        kit_.AddImage(kit_.Ui(points, "Medal", {-60, 0}, {44, 44}), "medal", kGold, false);
        kit_.Label(points, "Text", {20, 0}, {100, 44}, "0", 32, kAccent)->bold = true;
        Refusal("LevelLocked", {"Level locked", "Niveau verrouillé"},
                {"Win a medal on -X- of the earlier levels of this cup to open this level.",
                 "Gagnez une médaille sur -X- des niveaux précédents de cette coupe pour ouvrir "
                 "ce niveau."},
                &m.PanelLevelLocked, &m.ButtonFullScreenLevelLocked);
        Refusal("LevelLockedLocal", {"Level locked", "Niveau verrouillé"},
                {"Open this level in the solo race to play it as a duel.",
                 "Ouvrez ce niveau en course solo pour le jouer en duel."},
                &m.PanelLevelLockedLocal, &m.ButtonFullScreenLevelLockedLocal);
        Refusal("LevelDoesNotExist", {"Not there yet", "Pas encore là"},
                {"This level does not exist yet.", "Ce niveau n'existe pas encore."},
                &m.PanelLevelDoesNotExist, &m.ButtonFullScreenLevelDoesNotExist);
    }

    void Title() {
        GameObject* canvas = kit_.Canvas("TitleCanvas", kTitleOrder, nullptr);
        // The three parameters start as false. Only "DisplayTitle" and "DisplayMenu" have
        // transitions below; "InstantDisplayMenu" has none, so setting it starts no animation from
        // this list.
        auto* anim = canvas->AddComponent<Animator>();
        for (const char* p : {"DisplayTitle", "InstantDisplayMenu", "DisplayMenu"})
            anim->AddParameter(p, false);
        menu_->Anim = anim;

        // The title screen: a full-screen tap that brings up the menu.
        GameObject* full = kit_.Stretch(canvas, "ButtonFullScreen");
        kit_.AddImage(full, "rect", kBackground);
        full->AddComponent<Button>()->onClick.push_back(MM(DISPLAY_UI));
        GameObject* car = kit_.Ui(full, "Car", {640, 370}, {260, 130});
        // Colour components run from 0 to 1, so the byte values are divided: 47 / 255 is about
        // 0.18, 149 / 255 about 0.58 and 208 / 255 about 0.82.
        kit_.AddImage(car, "car1_full", {47 / 255.0f, 149 / 255.0f, 208 / 255.0f, 1}, false);
        kit_.Texts(full, "Prompt", {640, 200}, {900, 60},
                   {"Tap the screen to start", "Touchez l'écran pour commencer"}, 38);
        menu_->ButtonFullScreen = full;

        // The two words meet at the centre line.
        GameObject* one = kit_.Ui(canvas, "TitleWordOne", {530, 655}, {220, 90});
        auto* t1 = one->AddComponent<Text>();
        t1->align = Text::Align::Right;
        t1->text = "grid";
        t1->fontSize = 76;
        t1->bold = true;
        t1->color = UiStyle::kText;
        GameObject* two = kit_.Ui(canvas, "TitleWordTwo", {750, 655}, {220, 90});
        auto* t2 = two->AddComponent<Text>();
        t2->align = Text::Align::Left;
        t2->text = "rally";
        t2->fontSize = 76;
        t2->bold = true;
        t2->color = kAccent;
        menu_->TitleWordOne = one;
        menu_->TitleWordTwo = two;
        // The title pops in; the main panel pops in when the menu comes up.
        for (GameObject* w : {one, two})
            anim->transitions.push_back({"DisplayTitle", true, w, 0.6f, 1.0f, 0.4f});
        // Takes the panel as it is now, so menu_->PanelMenu must already have been set by
        // Panels().
        anim->transitions.push_back({"DisplayMenu", true, menu_->PanelMenu.Get(), 0.9f, 1.0f, 0.2f});
    }

    void Reward() {
        GameObject* canvas = kit_.Canvas("RewardCanvas", kRewardOrder, nullptr);
        GameObject* full = kit_.Stretch(canvas, "ButtonFullScreenNewLevel");
        kit_.AddImage(full, "rect", UiStyle::kDim);
        // A tap anywhere on the cover does the same as OK. Both go through the menu's handler and
        // not through Closer(), so the menu learns that the reward was dismissed.
        full->AddComponent<Button>()->onClick.push_back(MM(HIDE_PANEL_NEW_LEVEL));
        full->SetActive(false);
        menu_->ButtonFullScreenNewLevel = full;
        GameObject* panel = kit_.Ui(canvas, "PanelNewLevel", kCentre, {620, 380});
        kit_.AddImage(panel, "panel", UiStyle::kPanel);
        kit_.Texts(panel, "Title", {-40, 135}, {220, 60}, {"Level", "Niveau"}, 44, kAccent);
        // The level number is a label apart from the word "Level", so the menu can write it
        // without touching the text that exists once per language. The coin and ruby amounts are
        // split from their captions in the same way.
        menu_->TextNewLevel = kit_.Label(panel, "TextNewLevel", {90, 135}, {90, 60}, "1", 48,
                                         kAccent);
        kit_.Texts(panel, "Reward", {0, 70}, {560, 44}, {"Your reward:", "Votre récompense :"}, 30);
        kit_.Texts(panel, "LabelCoins", {-110, 10}, {240, 50}, {"Coins", "Pièces"}, 32);
        menu_->TextNewLevelCoins =
            kit_.Label(panel, "TextNewLevelCoins", {130, 10}, {200, 50}, "0", 36, kAccent);
        kit_.Texts(panel, "LabelRubies", {-110, -55}, {240, 50}, {"Rubies", "Rubis"}, 32);
        menu_->TextNewLevelRuby =
            kit_.Label(panel, "TextNewLevelRuby", {130, -55}, {200, 50}, "0", 36, kAccent);
        GameObject* ok = kit_.MakeButton(panel, "ButtonOk", {0, -140}, {220, 64}, {"OK", "OK"},
                                         {MM(HIDE_PANEL_NEW_LEVEL)});
        escape_->targets.emplace_back(ok->GetComponent<Button>());
        panel->SetActive(false);
        menu_->PanelNewLevel = panel;
    }

    void TutorialOffer() {
        GameObject* canvas = kit_.Canvas("TutorialCanvas", kOfferOrder, nullptr);
        GameObject* full = kit_.Stretch(canvas, "ButtonFullScreenTutorial");
        kit_.AddImage(full, "rect", UiStyle::kDim);  // a cover: the offer wants an answer
        full->SetActive(false);
        menu_->ButtonFullScreenTutorial = full;
        GameObject* panel = kit_.Ui(canvas, "PanelTutorial", kCentre, {680, 340});
        kit_.AddImage(panel, "panel", UiStyle::kPanel);
        kit_.Texts(panel, "Title", {0, 120}, {620, 56}, {"New here?", "Première course ?"}, 40,
                   kAccent);
        kit_.Texts(panel, "Text", {0, 35}, {620, 100},
                   {"The tutorial shows you how to drive on the grid in one guided race.",
                    "Le tutoriel vous apprend à piloter sur la grille en une course guidée."},
                   28);
        // Each of the two buttons carries this binding plus one of the menu's own, so the offer
        // and its cover disappear whichever answer is given.
        Binding hide = Closer(panel, full);
        kit_.MakeButton(panel, "ButtonPlayTutorial", {-150, -105}, {260, 66},
                        {"Play it", "Le jouer"}, {hide, MM(PLAY_TUTORIAL)});
        GameObject* skip = kit_.MakeButton(panel, "ButtonSkipTutorial", {150, -105}, {260, 66},
                                           {"Skip", "Passer"}, {hide, MM(SKIP_TUTORIAL)});
        // Escape counts as "Skip": it closes the offer and runs SKIP_TUTORIAL, and it never starts
        // the tutorial.
        escape_->targets.emplace_back(skip->GetComponent<Button>());
        panel->SetActive(false);
        menu_->PanelTutorial = panel;
    }

    void Feedback() {
        GameObject* canvas = kit_.Canvas("FeedbackCanvas", kFeedbackOrder, nullptr);
        // Filled by BuildFeedbackPopup through the pointer, while the popup itself is the return
        // value.
        Button* close = nullptr;
        menu_->StomtPopup = BuildFeedbackPopup(kit_, canvas, &close);
        // Goes to the front of the list because this popup can open over the other panels, and
        // Escape should close it before anything beneath it. The other steps append, so the
        // popup's close button would otherwise come after theirs.
        escape_->targets.insert(escape_->targets.begin(), close);
        // Shown by nothing yet; hidden when the feedback popup opens.
        GameObject* soon = kit_.Ui(canvas, "PanelComingSoon", kCentre, {520, 200});
        kit_.AddImage(soon, "panel", UiStyle::kPanel);
        kit_.Texts(soon, "Text", {0, 0}, {480, 80}, {"Coming soon", "Bientôt"}, 36);
        soon->SetActive(false);
        menu_->PanelComingSoon = soon;
        // Back and the level panel's back come after every popup's close.
        escape_->targets.emplace_back(menu_->ButtonBackLevels.Get()->GetComponent<Button>());
        // The lookup relies on Panels() having set the field; the reference is used without a
        // check.
        escape_->targets.emplace_back(menu_->ButtonBack.Get()->GetComponent<Button>());
        // Found by name, so the text must match the one given in Profile(). A rename there has to
        // be repeated here, as the result is used without a check.
        escape_->targets.emplace_back(
            menu_->PanelProfile.Get()->FindChild("ButtonCloseProfile")->GetComponent<Button>());
    }

    void Loading() {
        // The canvas is a child of this object, so switching the one object shows or hides the
        // whole overlay. LoadingScreen's Overlay and the menu's field both point to it.
        GameObject* loading = s_.CreateObject("LoadingScreen");
        // A second canvas with the name "Canvas": the one for the online dialogs is at the scene's
        // root, this one lies under "LoadingScreen". Keep that in mind when looking up objects by
        // name.
        GameObject* canvas = kit_.Canvas("Canvas", kLoadingOrder, loading);
        kit_.AddImage(kit_.Stretch(canvas, "Background"), "rect", {0.05f, 0.06f, 0.08f, 1});
        GameObject* text =
            kit_.Texts(canvas, "TextLoading", kCentre, {800, 70}, {"Loading...", "Chargement..."},
                       44);
        // Each language's version of the text gets its own script, so it works whichever one is
        // shown.
        for (const auto& v : text->children()) v->AddComponent<TextLoading>();
        loading->AddComponent<LoadingScreen>()->Overlay = loading;
        menu_->LoadingScreen = loading;
    }

    Scene& s_;
    UiKit kit_;
    // These pointers are null until the step that creates the object has run. The objects belong
    // to the scene; the builder never deletes them and uses the pointers only during Run().
    GameObject* scripts_ = nullptr;
    GameObject* panels_ = nullptr;
    GameObject* refusals_ = nullptr;
    MainMenu* menu_ = nullptr;
    Languages* languages_ = nullptr;
    OptionsMainMenu* options_ = nullptr;
    EscapeShortcut* escape_ = nullptr;
    ArrowShortcut* arrows_ = nullptr;
    StoreNoticeText* notice_ = nullptr;
};

#undef MM

}  // namespace

// The builder is a temporary that is gone when this line ends. The scene keeps working because the
// bindings hold components and Refs, never the builder itself.
void BuildMainMenuScene(Scene& scene) { MenuBuild(scene).Run(); }

}  // namespace gr
