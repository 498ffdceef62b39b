// The race UI: the HUD, the start overlay, the notices, the tutorial panel, the end screens, the
// online chat, the in-race menu pages, the feedback popup and the loading overlay. Every page is
// a screen canvas on the 1280 x 720 reference canvas; a higher canvas lies over a lower one.

#include "menus/options.hpp"
#include "modes/online/send_chat_message.hpp"
#include "platform/scene/animator.hpp"
#include "scenes/shared_pages.hpp"
#include "scenes/race_scene_build.hpp"

namespace gr::race_scene {
namespace {

// A binding to the record's handler of the same name.
#define GP(NAME) Bind(g_, #NAME, &Gameplay::NAME)

// Positions count from the bottom left corner on a canvas or a stretched object, where the middle
// is {640, 360}. Inside a sized panel they count from the panel's own middle. Pages and notices
// are placed at kCentre, so their parent has to be a canvas or a stretched object.
constexpr Vec2 kCentre{kCanvasWidth / 2, kCanvasHeight / 2};
// Buttons 62 high at steps of 75 leave gaps of 13. On a page 520 wide the sides keep (520 - 400) /
// 2 = 60, and the last button, at y -199, ends at -230, which is 60 above the page's lower edge at
// -290.
constexpr Vec2 kMenuButton{400, 62};
// The pause and end-of-race pages: a title, six buttons 75 apart, the same margin (60) at the
// sides and under the last button.
constexpr float kMenuPageHeight = 580;

}  // namespace

// ---- helpers -------------------------------------------------------------------------------

GameObject* Build::Notice(GameObject* parent, const std::string& name, Words message, Event close) {
    // The panel is returned switched off, and the caller stores it to show it later. The child
    // names matter too: Notices() looks up "ButtonOk" to turn one notice into a question.
    GameObject* panel = Ui(parent, name, kCentre, {640, 320});
    AddImage(Stretch(panel, "Cover"), "rect", Style::kDim);
    // Children made later are drawn over earlier ones, so the cover comes first, then the box,
    // then the text and the button.
    AddImage(Ui(panel, "Box", {0, 0}, {640, 320}), "panel", Style::kPanel);
    Texts(panel, "Text", {0, 45}, {580, 170}, message, 32);
    MakeButton(panel, "ButtonOk", {0, -100}, {220, 66}, {"OK", "OK"}, std::move(close));
    panel->SetActive(false);
    return panel;
}

// The title follows the page's height: its centre is 42 below the top edge and it is 56 high, so
// it starts 14 under the edge. A page 580 high puts it at y 248, one 320 high at y 118.
GameObject* Build::Page(GameObject* parent, const std::string& name, Vec2 size, Words title) {
    GameObject* page = Ui(parent, name, kCentre, size);
    AddImage(page, "panel", Style::kPanel);
    Texts(page, "Title", {0, size.y / 2 - 42}, {size.x - 40, 56}, title, 38);
    page->SetActive(false);
    return page;
}

// ---- the HUD -------------------------------------------------------------------------------

void Build::Hud() {
    GameObject* hud = Canvas("HUD", kHudOrder, root_);
    GameObject* menu_button =
        MakeButton(hud, "ButtonMenu", {1200, 672}, {140, 60}, {"Menu", "Menu"}, {GP(DISPLAY_MENU)});
    // Added at the end, while MenuPages() and Feedback() insert at the front, so opening the menu
    // stays the last choice for Escape.
    escape_->targets.push_back(menu_button->GetComponent<Button>());
    // The rules button has no handler of its own; the solo race and the duels hide it.
    g_->ButtonRules =
        MakeButton(hud, "ButtonRules", {1040, 672}, {140, 60}, {"Rules", "Règles"}, {});

    // The movement-camera toggle: on, the camera only moves when the player drags it.
    GameObject* toggle = Ui(hud, "ToggleMovementCamera", {140, 672}, {250, 60});
    AddImage(toggle, "button", {0.2f, 0.22f, 0.27f, 0.9f});
    movement_toggle_ = toggle->AddComponent<Toggle>();
    movement_toggle_->onValueChanged.push_back(GP(CHANGE_VALUE_TOGGLE_MOVEMENT_CAMERA));
    // The label sits right of the check box, which the toggle draws at its left end.
    Texts(toggle, "Label", {30, 0}, {190, 56}, {"Free camera", "Caméra libre"}, 26);
    // The record takes the whole object, touch_ and follow_ the Toggle component on it, so all
    // three refer to one switch. Both scripts have to exist before the HUD is built.
    g_->ToggleMovementCamera = toggle;
    touch_->ToggleMovementCamera = movement_toggle_;
    follow_->ToggleMovementCamera = movement_toggle_;

    // The turn clock: a ring with a radial fill that empties as the turn runs out.
    GameObject* clock = Ui(hud, "TimeCounter", {640, 668}, {76, 76});
    AddImage(Ui(clock, "Ring", {0, 0}, {76, 76}), "ring", Style::kText, false);
    GameObject* fill = Ui(clock, "ImageTimeCounter", {0, 0}, {60, 60});
    // Takes the first palette colour, so the palette must not be empty. At 60 wide inside a ring
    // of 76, the fill leaves a rim of 8.
    Image* fill_image = AddImage(fill, "circle", c_.palette[0], false);
    fill_image->fillMethod = Image::FillMethod::Radial360;
    g_->TimeCounter = clock;
    g_->ImageTimeCounter = fill_image;

    // The tank gauge: five oil squares or five shield squares; a tap switches between them.
    GameObject* gauges = Ui(hud, "Gauges", {160, 52}, {270, 64});
    GameObject* gauge_button = Ui(gauges, "ButtonGauge", {0, 0}, {270, 64});
    AddImage(gauge_button, "rounded", {0.2f, 0.22f, 0.27f, 0.9f});
    gauge_button->AddComponent<Button>()->onClick.push_back(
        GP(CHANGE_VALUE_TOGGLE_OIL_OR_SHIELD_COUNTER));
    Texts(gauges, "Label", {0, 50}, {270, 30}, {"Oil / shield", "Huile / bouclier"}, 20);
    // Both rows are built in the same places. The oil row starts visible and the shield row
    // hidden, so they do not overlap on screen.
    for (bool shield : {false, true}) {
        for (int k = 1; k <= 5; ++k) {
            const std::string name =
                std::string(shield ? "ShieldCounterSquare" : "MovesCounterSquare") +
                std::to_string(k);
            // For k from 1 to 5 the centres are -96, -48, 0, 48 and 96: the row is centred, and
            // squares 38 wide leave gaps of 10.
            GameObject* sq =
                Ui(gauges, name, {-96.0f + 48.0f * static_cast<float>(k - 1), 0}, {38, 38});
            AddImage(sq, "rounded",
                     shield ? Color{0.3f, 0.75f, 0.95f, 1} : Color{0.95f, 0.6f, 0.1f, 1}, false);
            if (shield) sq->SetActive(false);
            (shield ? g_->ShieldCounterSquare : g_->MovesCounterSquare).push_back(sq);
        }
    }
    // Has to follow the loop, which fills the lists. Hud() appends without clearing them, so index
    // 0 is the new first square only if the lists were empty on entry.
    g_->MovesCounterSquare1 = g_->MovesCounterSquare[0];
    g_->ShieldCounterSquare1 = g_->ShieldCounterSquare[0];

    // The best medal of this track.
    GameObject* medals = Ui(hud, "Medals", {1200, 590}, {72, 72});
    struct {
        const char* name;
        Color color;
        ObjectRef* field;
    } const small[] = {{"EmptyMedal", {0.45f, 0.45f, 0.48f, 1}, &g_->EmptyMedal},
                       {"BronzeMedal", {0.8f, 0.5f, 0.2f, 1}, &g_->BronzeMedal},
                       {"SilverMedal", {0.78f, 0.8f, 0.84f, 1}, &g_->SilverMedal},
                       {"GoldMedal", {1, 0.8f, 0.15f, 1}, &g_->GoldMedal}};
    for (const auto& m : small) {
        GameObject* o = Ui(medals, m.name, {0, 0}, {72, 72});
        AddImage(o, "medal", m.color, false);
        // The row is recognised by the address of its field. All four medals lie on the same spot,
        // and only the empty one starts visible.
        if (m.field != &g_->EmptyMedal) o->SetActive(false);
        *m.field = o;
    }

    // The players' names in an online duel (child 0 holds the text).
    for (int n = 1; n <= 2; ++n) {
        GameObject* plate =
            Ui(hud, "RacePseudo" + std::to_string(n), {n == 1 ? 230.0f : 1050.0f, 600}, {300, 44});
        // This has to stay the first object made under the plate, because the name is found by
        // child index.
        GameObject* text = Ui(plate, "Text", {0, 0}, {290, 40});
        text->AddComponent<Text>()->fontSize = 24;
        AddImage(plate, "rounded", Style::kPanel, false);
        (n == 1 ? g_->Pseudo1 : g_->Pseudo2) = plate;
    }

    // Position browsing of the local duel (hidden by the record at load).
    struct {
        const char* name;
        Vec2 at;
        const char* label;
        ObjectRef* field;
        Binding bind;
    } const arrows[] = {
        {"ButtonArrowLeft1", {560, 60}, "<", &g_->ButtonArrowLeft1, GP(MOVE_CAMERA_LEFT_1)},
        {"ButtonArrowRight1", {720, 60}, ">", &g_->ButtonArrowRight1, GP(MOVE_CAMERA_RIGHT_1)},
        {"ButtonArrowLeft2", {560, 132}, "<", &g_->ButtonArrowLeft2, GP(MOVE_CAMERA_LEFT_2)},
        {"ButtonArrowRight2", {720, 132}, ">", &g_->ButtonArrowRight2, GP(MOVE_CAMERA_RIGHT_2)},
    };
    // The table is const, so each binding is copied into its button. The two rows are 72 apart,
    // which leaves 12 between buttons 60 high.
    for (const auto& a : arrows) {
        GameObject* o = MakeButton(hud, a.name, a.at, {96, 60}, {a.label, a.label}, {a.bind});
        o->SetActive(false);
        *a.field = o;
    }
}

// The stretched overlay is itself the button, so a tap anywhere calls START_THE_GAME. Unlike the
// notices it is left switched on, so it is there from the start, and its thin black lets the track
// show through.
void Build::StartOverlay() {
    GameObject* canvas = Canvas("StartCanvas", kStartOrder, root_);
    GameObject* overlay = Stretch(canvas, "ButtonFullScreen");
    AddImage(overlay, "rect", {0, 0, 0, 0.35f});
    overlay->AddComponent<Button>()->onClick.push_back(GP(START_THE_GAME));
    AddImage(Ui(overlay, "Box", kCentre, {780, 110}), "rounded", Style::kPanel, false);
    Texts(overlay, "Label", kCentre, {760, 90},
          {"Tap the screen to start", "Touchez l'écran pour démarrer"}, 40);
    g_->ButtonFullScreen = overlay;
}

// ---- notices -------------------------------------------------------------------------------

void Build::Notices() {
    // All notices share one canvas and one place, and each is built hidden. Notice() adds no
    // closing of its own, so hiding the panel is up to the handler bound to its button.
    GameObject* canvas = Canvas("Notices", kNoticeOrder, root_);
    g_->PanelFinishLineCrossed = Notice(
        canvas, "PanelFinishLineCrossed",
        {"You crossed the finish line the wrong way or too far: you are off the track.",
         "Vous avez franchi la ligne d'arrivée à l'envers ou trop loin : vous êtes hors piste."},
        {GP(HIDE_LINE_CROSSED)});
    g_->PanelNoMorePositions = Notice(canvas, "PanelNoMorePositions",
                                      {"No position left to go back to: the race is over.",
                                       "Plus aucune position où revenir : la course est terminée."},
                                      {GP(HIDE_NO_MORE_POSITIONS)});
    g_->PanelNoMoreShield = Notice(canvas, "PanelNoMoreShield",
                                   {"Your shield is used up: the race is over.",
                                    "Votre bouclier est épuisé : la course est terminée."},
                                   {GP(HIDE_NO_MORE_SHIELD)});
    g_->PanelPlayer1IsWaiting = Notice(
        canvas, "PanelPlayer1IsWaiting",
        {"Player 1 finished more than ten moves ago: player 2 cannot catch up any more.",
         "Le joueur 1 a fini il y a plus de dix coups : le joueur 2 ne peut plus le rattraper."},
        {GP(HIDE_PLAYER_1_IS_WAITING)});
    g_->PanelNoMoreAFK = Notice(canvas, "PanelNoMoreAFK",
                                {"Four turns without a move: the race is over.",
                                 "Quatre tours sans jouer : la course est terminée."},
                                {GP(HIDE_NO_MORE_AFK)});
    g_->PanelRaceNotFinished = Notice(canvas, "PanelRaceNotFinished",
                                      {"The replay is ready once the race is over.",
                                       "Le replay est prêt une fois la course terminée."},
                                      {GP(HIDE_RACE_NOT_FINISHED)});
    // The five result panels from here to PanelLose share one handler, so a change to it touches
    // the local and the online results alike.
    g_->PanelVictory1 = Notice(canvas, "PanelVictory1", {"Player 1 wins!", "Le joueur 1 gagne !"},
                               {GP(HIDE_PANELS_FINISH_THE_GAME)});
    g_->PanelVictory2 = Notice(canvas, "PanelVictory2", {"Player 2 wins!", "Le joueur 2 gagne !"},
                               {GP(HIDE_PANELS_FINISH_THE_GAME)});
    g_->PanelEgality =
        Notice(canvas, "PanelEgality", {"Draw!", "Égalité !"}, {GP(HIDE_PANELS_FINISH_THE_GAME)});
    // The online duel's result, told from this device's side.
    online_->PanelWin =
        Notice(canvas, "PanelWin", {"You win!", "Vous avez gagné !"}, {GP(HIDE_PANELS_FINISH_THE_GAME)});
    online_->PanelLose =
        Notice(canvas, "PanelLose", {"You lose.", "Vous avez perdu."}, {GP(HIDE_PANELS_FINISH_THE_GAME)});

    // The opponent asks for a rematch: agreeing is asking for one too.
    GameObject* ask = Notice(canvas, "PanelAskForReplay",
                             {"Your opponent asks for a rematch. Play again?",
                              "Votre adversaire propose une revanche. Rejouer ?"},
                             {GP(RESTART_THE_GAME)});
    online_->PanelAskForReplay = ask;
    // The rename comes before the lookup below, whose path uses the new name. The button is not
    // checked for null here: the line relies on Notice() naming it "ButtonOk".
    ask->FindChild("ButtonOk")->SetName("ButtonYes");
    if (GameObject* label = ask->FindChild("ButtonYes/Label")) {
        // A label holds one child per language, so both are rewritten; changing one alone would
        // leave "OK" in the other language.
        label->FindChild("English")->GetComponent<Text>()->text = "Yes";
        label->FindChild("French")->GetComponent<Text>()->text = "Oui";
    }
}

// ---- the tutorial --------------------------------------------------------------------------

void Build::Tutorial() {
    GameObject* canvas = Canvas("TutorialCanvas", kTutorialOrder, root_);
    // A full-screen tap area over the race: a tap dismisses the lesson text, and nothing under
    // it can be tapped meanwhile.
    GameObject* panel = Stretch(canvas, "PanelTutorial");
    AddImage(panel, "rect", {0, 0, 0, 0.25f});
    // Bound by hand, as the GP macro only reaches handlers of the record g_.
    panel->AddComponent<Button>()->onClick.push_back(
        Bind(tutorial_, "HIDE_TUTORIAL", &GameplayTutorial::HIDE_TUTORIAL));
    tutorial_->PanelTutorial = panel;
    AddImage(Ui(panel, "Box", {640, 130}, {1120, 190}), "panel", Style::kPanel, false);
    // The texts lie on top of each other in the same place, all hidden, so a lesson is shown by
    // switching on a single child.
    GameObject* texts = Ui(panel, "PanelTutorialTexts", {640, 145}, {1080, 150});
    tutorial_->PanelTutorialTexts = texts;
    auto add = [&](const std::string& name, Words w) {
        Texts(texts, name, {0, 0}, {1080, 150}, w, 30)->SetActive(false);
    };
    add("WrongMove", WrongMoveText());
    const auto& steps = LessonSteps();
    // Names count from 1 and the list from 0: steps[0] becomes "Step1". With WrongMove as child 0,
    // Step k is also child k, and Round20 comes last.
    for (size_t k = 0; k < steps.size(); ++k) add("Step" + std::to_string(k + 1), steps[k]);
    add("Round20", Round20Text());
    // A child of the panel rather than of the texts, so it shows with every lesson. It spans y 37
    // to 67, just under the text area, which starts at 70.
    Texts(panel, "Hint", {1040, 52}, {420, 30}, {"Tap to continue", "Touchez pour continuer"}, 20);
    panel->SetActive(false);
}

// ---- end screens ---------------------------------------------------------------------------

void Build::EndScreens() {
    // Build order decides what lies on top: the medals, their tap area, the end screen, then its
    // tap area. Each tap area is a separate object beside what it closes, so the two have to be
    // switched on and off together.
    GameObject* canvas = Canvas("EndCanvas", kEndOrder, root_);
    auto* animator = canvas->AddComponent<Animator>();
    // The transitions below repeat this name; the strings have to match for the medals to animate.
    animator->AddParameter("AnimateGiantMedals", false);
    g_->AnimatorCanvas = animator;

    struct {
        const char* name;
        Color color;
        Words caption;
        ObjectRef* field;
    } const giants[] = {
        {"GiantBronzeMedal",
         {0.8f, 0.5f, 0.2f, 1},
         {"Bronze medal!", "Médaille de bronze !"},
         &g_->GiantBronzeMedal},
        {"GiantSilverMedal",
         {0.78f, 0.8f, 0.84f, 1},
         {"Silver medal!", "Médaille d'argent !"},
         &g_->GiantSilverMedal},
        {"GiantGoldMedal",
         {1, 0.8f, 0.15f, 1},
         {"Gold medal!", "Médaille d'or !"},
         &g_->GiantGoldMedal},
    };
    for (const auto& m : giants) {
        GameObject* o = Ui(canvas, m.name, {640, 400}, {320, 320});
        AddImage(o, "medal", m.color, false);
        Texts(o, "Label", {0, -215}, {600, 60}, m.caption, 44);
        o->SetActive(false);
        *m.field = o;
        // One transition per medal, all on the same flag and differing only in their target, so
        // the flag alone does not tell the medals apart.
        animator->transitions.push_back({"AnimateGiantMedals", true, o, 0.2f, 1.0f, 0.4f});
    }
    GameObject* medals_tap = Stretch(canvas, "ButtonFullScreenGiantMedals");
    AddImage(medals_tap, "rect", Style::kClear);
    medals_tap->AddComponent<Button>()->onClick.push_back(GP(HIDE_GIANT_MEDALS));
    // Left on, this clear area would lie unseen over the screen and take taps meant for what is
    // below.
    medals_tap->SetActive(false);
    g_->ButtonFullScreenGiantMedals = medals_tap;

    GameObject* end = Ui(canvas, "EndScreen", kCentre, {640, 430});
    AddImage(end, "panel", Style::kPanel);
    Texts(end, "Title", {0, 170}, {600, 60}, {"Race over", "Course terminée"}, 40);
    Texts(end, "LabelXP", {-130, 60}, {300, 50}, {"Experience", "Expérience"}, 32);
    Texts(end, "LabelCoins", {-130, -20}, {300, 50}, {"Coins", "Pièces"}, 32);
    // The flag picks the name, the row and the field together. The rows at y 60 and -20 match the
    // labels above.
    for (bool coins : {false, true}) {
        GameObject* o =
            Ui(end, coins ? "TextCoins" : "TextXP", {150, coins ? -20.0f : 60.0f}, {220, 50});
        auto* t = o->AddComponent<Text>();
        t->text = "0";
        t->fontSize = 40;
        t->bold = true;
        (coins ? g_->TextCoins : g_->TextXP) = t;
    }
    Texts(end, "Hint", {0, -180}, {600, 30}, {"Tap to continue", "Touchez pour continuer"}, 20);
    end->SetActive(false);
    g_->EndScreen = end;

    GameObject* end_tap = Stretch(canvas, "ButtonFullScreenEndScreen");
    AddImage(end_tap, "rect", Style::kClear);
    end_tap->AddComponent<Button>()->onClick.push_back(GP(HIDE_END_SCREEN));
    end_tap->SetActive(false);
    g_->ButtonFullScreenEndScreen = end_tap;
}

// ---- the online chat -----------------------------------------------------------------------

void Build::Chat() {
    // Both chat buttons call DISPLAY_CHAT, so it has to open and close alike. They also share a
    // name, and only the outer one is kept in a field, so a search for "ButtonChat" depends on
    // where it starts.
    GameObject* canvas = Canvas("ChatCanvas", kChatOrder, root_);
    // The button beside the panel comes first, so that the open panel covers it; the panel's
    // own button then takes its place (DISPLAY_CHAT moves it there) and closes the chat.
    online_->ButtonChat =
        MakeButton(canvas, "ButtonChat", {1190, 590}, {140, 60}, {"Chat", "Chat"}, {GP(DISPLAY_CHAT)});
    // The panel spans x 740 to 1272 and y 80 to 640. The button outside spans x 1120 to 1260 and y
    // 560 to 620, so the open panel covers it whole.
    GameObject* panel = Ui(canvas, "PanelChat", {1006, 360}, {532, 560});
    online_->PanelChat = panel;
    AddImage(panel, "panel", Style::kPanel);
    MakeButton(panel, "ButtonChat", {180, 250}, {140, 60}, {"Close", "Fermer"}, {GP(DISPLAY_CHAT)});

    // The log: three fixed children first, the bubbles, then four fixed children.
    GameObject* log = Ui(panel, "ChatLog", {0, -20}, {480, 500});
    Texts(log, "Title", {-60, 230}, {300, 44}, {"Chat", "Discussion"}, 32);
    // The spacers draw nothing; they bring the fixed children in front up to three. The two
    // templates, the input and the send button are the four at the end, so the first bubble
    // belongs at index 3. Adding or removing a child here shifts that.
    Ui(log, "SpacerTop", {0, 200}, {460, 8});
    Ui(log, "SpacerTop2", {0, 190}, {460, 8});
    for (bool own : {true, false}) {
        GameObject* bubble = Ui(log, own ? "PlayerMessage" : "OpponentMessage", {0, 0}, {440, 80});
        GameObject* name = Ui(bubble, "Pseudo", {own ? 60.0f : -60.0f, 28}, {300, 26});
        name->AddComponent<Text>()->fontSize = 20;
        // The box is 380 wide in a bubble of 440. Moved by 30 it runs from -160 to 220 and touches
        // the right edge, moved by -30 it touches the left one, so own messages stand right and
        // the opponent's left.
        GameObject* box = Ui(bubble, "Box", {own ? 30.0f : -30.0f, -8}, {380, 50});
        AddImage(box, "rounded", own ? Color{0.18f, 0.45f, 0.7f, 1} : Color{0.3f, 0.32f, 0.36f, 1},
                 false);
        GameObject* text = Ui(box, "Text", {0, 0}, {360, 46});
        text->AddComponent<Text>()->fontSize = 22;
        bubble->SetActive(false);
        (own ? online_->TemplatePlayerMessage : online_->TemplateOpponentMessage) = bubble;
    }
    GameObject* input = Ui(log, "ChatInput", {-60, -225}, {340, 50});
    AddImage(input, "rounded", {1, 1, 1, 0.95f});
    auto* field = input->AddComponent<InputField>();
    field->characterLimit = 200;
    // The placeholder is a single string, not a pair of texts, so its language is chosen once,
    // when the chat is built.
    field->placeholder = french_ ? "Votre message" : "Your message";
    auto* send = input->AddComponent<SendChatMessage>();
    send->keyboardText = field;
    MakeButton(log, "ButtonSend", {175, -225}, {120, 50}, {"Send", "Envoyer"},
               {Bind(send, "SendChat", &SendChatMessage::SendChat)});
    panel->SetActive(false);

    // The badge lies on the canvas, not in the panel, so it can show while the chat is closed. It
    // sits near the upper right corner of the chat button, at {1260, 620}.
    GameObject* badge = Ui(canvas, "MessagesCounter", {1252, 620}, {40, 40});
    online_->MessagesCounter = badge;
    GameObject* count = Ui(badge, "Text", {0, 0}, {40, 40});
    auto* count_text = count->AddComponent<Text>();
    count_text->text = "0";
    count_text->fontSize = 22;
    AddImage(badge, "circle", {0.85f, 0.15f, 0.15f, 1}, false);
    badge->SetActive(false);
}

// ---- the in-race menu ----------------------------------------------------------------------

void Build::MenuPages() {
    // Every page below is a child of the one dimmed "Menu" object. Showing a page therefore takes
    // two switches, Menu and the page, while hiding Menu hides them all.
    GameObject* canvas = Canvas("MenuCanvas", kMenuOrder, root_);
    GameObject* menu = Stretch(canvas, "Menu");
    AddImage(menu, "rect", Style::kDim);
    g_->Menu = menu;

    GameObject* pause = Page(menu, "PanelMenu", {520, kMenuPageHeight}, {"Race paused", "Course en pause"});
    GameObject* resume = MakeButton(pause, "ButtonResume", {0, 176}, kMenuButton,
                                    {"Resume", "Reprendre"}, {GP(DISPLAY_MENU)});
    g_->ButtonRestart = MakeButton(pause, "ButtonRestart", {0, 101}, kMenuButton,
                                   {"Restart", "Recommencer"}, {GP(DISPLAY_RESTART)});
    MakeButton(pause, "ButtonOptions", {0, 26}, kMenuButton, {"Options", "Options"},
               {GP(DISPLAY_OPTIONS)});
    MakeButton(pause, "ButtonReplay", {0, -49}, kMenuButton,
               {"Watch the replay", "Revoir la course"}, {GP(REPLAY_OF_THE_RACE)});
    MakeButton(pause, "ButtonFeedback", {0, -124}, kMenuButton,
               {"Give feedback", "Donner mon avis"}, {GP(SHOW_STOMT_WIDGET_IN_RACE)});
    MakeButton(pause, "ButtonQuit", {0, -199}, kMenuButton, {"Quit", "Quitter"},
               {GP(DISPLAY_QUIT)});
    // The names stand above the page: it ends at y 290 and this row spans 315 to 365. Plates 250
    // wide at -135 and 135 fill the page's width of 520 with 20 between them. No field is set for
    // them here, so keep their names stable.
    GameObject* online = Ui(pause, "OnlineUI", {0, 340}, {520, 50});
    for (int n = 1; n <= 2; ++n) {
        GameObject* plate =
            Ui(online, "Pseudo" + std::to_string(n), {n == 1 ? -135.0f : 135.0f, 0}, {250, 46});
        GameObject* text = Ui(plate, "Text", {0, 0}, {240, 42});
        text->AddComponent<Text>()->fontSize = 24;
        AddImage(plate, "rounded", Style::kPanel, false);
    }
    g_->PanelMenu = pause;

    GameObject* end =
        Page(menu, "PanelEndOfRace", {520, kMenuPageHeight}, {"End of the race", "Fin de la course"});
    MakeButton(end, "ButtonNextTrack", {0, 176}, kMenuButton, {"Next track", "Circuit suivant"},
               {GP(NEXT_TRACK)});
    // This button and the rematch button lie exactly on "ButtonNextTrack" and "ButtonRestart", and
    // all four are built switched on. Only one of each pair can be of use at a time.
    online_->ButtonNextGame = MakeButton(end, "ButtonNextGame", {0, 176}, kMenuButton, {"Next game", "Partie suivante"},
               {GP(NEXT_TRACK)});
    MakeButton(end, "ButtonRestart", {0, 101}, kMenuButton, {"Restart", "Recommencer"},
               {GP(DISPLAY_RESTART)});
    // Calls RESTART_THE_GAME directly, like the Yes button of the restart page, while the button
    // under it goes through DISPLAY_RESTART.
    online_->ButtonRestartOnline = MakeButton(end, "ButtonRestartOnline", {0, 101}, kMenuButton, {"Rematch", "Revanche"},
               {GP(RESTART_THE_GAME)});
    MakeButton(end, "ButtonReplay", {0, 26}, kMenuButton, {"Watch the replay", "Revoir la course"},
               {GP(REPLAY_OF_THE_RACE)});
    // The garage: remember to open it, then leave for the menu.
    MakeButton(end, "ButtonGarage", {0, -49}, kMenuButton, {"Garage", "Garage"},
               {GP(LOAD_GARAGE), GP(QUIT_THE_GAME)});
    GameObject* look = MakeButton(end, "ButtonResume", {0, -124}, kMenuButton,
                                  {"Look at the track", "Voir la piste"}, {GP(DISPLAY_MENU)});
    // Escape: back from the options, else close the menu's page, else open the menu.
    escape_->targets.insert(escape_->targets.begin(),
                            {resume->GetComponent<Button>(), look->GetComponent<Button>()});
    MakeButton(end, "ButtonQuit", {0, -199}, kMenuButton, {"Quit", "Quitter"}, {GP(DISPLAY_QUIT)});
    g_->PanelEndOfRace = end;

    // Both bindings are taken by value and moved into their buttons. Buttons 220 wide at -135 and
    // 135 leave 50 between them.
    auto confirm = [&](const std::string& name, Words title, Words body, Binding yes, Binding no) {
        GameObject* page = Page(menu, name, {620, 320}, title);
        Texts(page, "Text", {0, 30}, {560, 70}, body, 28);
        MakeButton(page, "ButtonYes", {-135, -90}, {220, 66}, {"Yes", "Oui"}, {std::move(yes)});
        MakeButton(page, "ButtonNo", {135, -90}, {220, 66}, {"No", "Non"}, {std::move(no)});
        return page;
    };
    g_->PanelRestart = confirm("PanelRestart", {"Restart the race?", "Recommencer la course ?"},
                               {"Your moves so far are lost.", "Vos coups joués sont perdus."},
                               GP(RESTART_THE_GAME), GP(HIDE_RESTART));
    g_->PanelQuit = confirm("PanelQuit", {"Leave the race?", "Quitter la course ?"},
                            {"You go back to the main menu.", "Vous revenez au menu principal."},
                            GP(QUIT_THE_GAME), GP(HIDE_QUIT));

    // The in-race options and the language switch, on "Scripts" (the language first, so that
    // the options' start finds the language already chosen).
    GameObject* options = Page(menu, "PanelOptions", {760, 560}, {"Options", "Options"});
    auto* languages = scripts_->AddComponent<Languages>();
    auto* options_script = scripts_->AddComponent<OptionsInGame>();
    options_script->ScriptGameplay = g_;
    options_script->ScriptLanguages = languages;
    // Fills the page and also the script's fields for its controls, so the script has to exist
    // first. The shared rows reach down to y -188, and the feedback button below starts at -197.
    BuildOptionsControls(*this, options, options_script);
    MakeButton(options, "ButtonFeedback", {0, -225}, {400, 56},
               {"Give feedback", "Donner mon avis"}, {GP(SHOW_STOMT_WIDGET)});
    g_->PanelOptions = options;

    // A child of the menu, not of the options page, so it is switched separately. It spans y 12 to
    // 72, just under the options page, which starts at 80.
    GameObject* back = MakeButton(menu, "ButtonBack", {640, 42}, {260, 60}, {"Back", "Retour"},
                                  {GP(HIDE_OPTIONS)});
    back->SetActive(false);
    g_->ButtonBack = back;
    // Inserted in front of the two resume buttons, which are in front of the HUD's button. The
    // list now reads back, resume, look, menu, the order of choice for Escape.
    escape_->targets.insert(escape_->targets.begin(), back->GetComponent<Button>());

    // Like Notice(), but with a title and no cover of its own, since the menu already dims the
    // screen. As a page of the menu it shows only while Menu is on.
    auto tank = [&](const std::string& name, Words title, Words body, Binding ok) {
        GameObject* page = Page(menu, name, {640, 320}, title);
        Texts(page, "Text", {0, 25}, {580, 100}, body, 28);
        MakeButton(page, "ButtonOk", {0, -100}, {220, 66}, {"OK", "OK"}, {std::move(ok)});
        return page;
    };
    g_->PanelNoMoreOilToRace =
        tank("PanelNoMoreOilToRace", {"Out of oil", "Plus d'huile"},
             {"Your tank is empty. Refill it in the garage before the next race.",
              "Votre réservoir est vide. Remplissez-le au garage avant la prochaine course."},
             GP(HIDE_NO_MORE_OIL_TO_RACE));
    g_->PanelNoMoreShieldToRace =
        tank("PanelNoMoreShieldToRace", {"Shield used up", "Bouclier épuisé"},
             {"Your shield is used up. Recharge it in the garage before the next race.",
              "Votre bouclier est épuisé. Rechargez-le au garage avant la prochaine course."},
             GP(HIDE_NO_MORE_SHIELD_TO_RACE));
    menu->SetActive(false);
}

// Has to run after MenuPages(): both insert at the front of Escape's list, and the last to do so
// comes first. The popup has its own canvas, so it does not depend on Menu being on.
void Build::Feedback() {
    GameObject* canvas = Canvas("FeedbackCanvas", kFeedbackOrder, root_);
    Button* close = nullptr;
    g_->StomtPopup = BuildFeedbackPopup(*this, canvas, &close);
    // Escape closes the popup before anything else.
    escape_->targets.insert(escape_->targets.begin(), close);
}

// The canvas hangs under a plain object, and the record keeps that outer object, so one switch
// shows or hides the whole screen.
void Build::Loading() {
    GameObject* loading = s_.CreateObject("LoadingScreen", root_);
    GameObject* canvas = Canvas("Canvas", kLoadingOrder, loading);
    AddImage(Stretch(canvas, "Background"), "rect", {0.05f, 0.06f, 0.08f, 1});
    Texts(canvas, "TextLoading", {640, 380}, {800, 70}, {"Loading...", "Chargement..."}, 44);
    // Only the font size is set; the text is left without words here, and no field is set for it,
    // so keep its name stable.
    GameObject* lobby = Ui(canvas, "LobbyMessage", {640, 290}, {1000, 60});
    lobby->AddComponent<Text>()->fontSize = 30;
    // A way out of a long wait: it calls the same handler as the Yes button of the quit page,
    // without asking first.
    MakeButton(canvas, "ButtonBack", {640, 120}, {260, 62}, {"Back", "Retour"},
               {GP(QUIT_THE_GAME)});
    loading->SetActive(false);
    g_->LoadingScreen = loading;
}

#undef GP

}  // namespace gr::race_scene
