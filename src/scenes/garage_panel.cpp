// The garage panel: a page with the selected vehicle, its two tanks and the coin and ruby
// counts, over which the refill panels, the vehicle panel (carousel and improvements), the
// colour panel and the video and coin notices open. Coordinates are canvas units from the
// centre of the screen.

#include "scenes/garage_panel.hpp"

#include <string>

#include "keys/key_table.hpp"
#include "menus/garage.hpp"
#include "menus/garage_colours.hpp"
#include "menus/garage_improvements.hpp"
#include "menus/garage_rules.hpp"
#include "menus/garage_vehicles.hpp"
#include "menus/garage_video.hpp"
#include "platform/device/device.hpp"
#include "scenes/ui_kit.hpp"

namespace gr {
namespace {

constexpr Color kOilColor{0.95f, 0.6f, 0.1f, 1};
constexpr Color kShieldColor{0.3f, 0.75f, 0.95f, 1};
constexpr Color kCoinColor{0.98f, 0.8f, 0.2f, 1};
constexpr Color kRubyColor{0.9f, 0.15f, 0.35f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Vec2 kButton{240, 64};
constexpr Color kPage{0.09f, 0.11f, 0.15f, 1};
// Slightly see-through, unlike kPage, which is opaque because a sub-page has to cover the garage
// controls behind it.
constexpr Color kBox{0.12f, 0.14f, 0.18f, 0.96f};

// A binding that shows or hides an object (what the scene binds to a close control).
Binding BindShow(GameObject* target, bool on) {
    // Bound through the object's RectUI, which every UI object has.
    return BindCall(target->GetComponent<RectUI>(), on ? "SetActive(true)" : "SetActive(false)",
                    [on](Component& c, const EventArgs&) { c.gameObject().SetActive(on); });
}

// A hidden full-screen dimming button at the parent's origin (the centre of the screen): taps
// outside a panel land on it.
GameObject* FullScreenButton(UiKit& k, GameObject* parent, const std::string& name,
                             Event bindings) {
    // Callers make the cover before its panel, so that the panel lies over it and keeps its own
    // taps. When the closing bindings need the panel itself, they pass none here and set onClick
    // once the panel exists.
    GameObject* o = k.Stretch(parent, name);
    k.AddImage(o, "rect", {0, 0, 0, 0.6f});
    o->AddComponent<Button>()->onClick = std::move(bindings);
    o->SetActive(false);
    return o;
}

// A picture of vehicle n: child 0 its shadow, child 1 its body (tinted with player 1's colour,
// with its glass and wheels on top), as the vehicle displays and the carousel expect.
GameObject* VehiclePicture(UiKit& k, GameObject* parent, int n, Vec2 at, Vec2 size) {
    // The number picks the sprites as well as the name: for n = 3 they are car3, car3_detail1 and
    // car3_detail2.
    const std::string N = std::to_string(n);
    GameObject* entry = k.Ui(parent, "Vehicle" + N, at, size);
    // The shadow has to be made before the body, since the child order is relied on. It is a
    // flattened circle set a little low: for a 440 by 220 picture it is 462 by about 136, moved
    // down by about 13.
    k.AddImage(k.Ui(entry, "Shadow", {0, -size.y * 0.06f}, {size.x * 1.05f, size.y * 0.62f}),
               "circle", {0, 0, 0, 0.28f}, false);
    GameObject* body = k.Ui(entry, "Body", {0, 0}, size);
    k.AddImage(body, "car" + N, kWhite, false);
    body->AddComponent<ImagePlayerColor>();
    // Glass and wheels are children of the body, so they move with it, but they are images of
    // their own in white and stay out of the player's tint.
    k.AddImage(k.Ui(body, "Glass", {0, 0}, size), "car" + N + "_detail1", kWhite, false);
    k.AddImage(k.Ui(body, "Wheels", {0, 0}, size), "car" + N + "_detail2", kWhite, false);
    return entry;
}

// A display of the selected vehicle: every vehicle's picture, the selected one shown.
GameObject* VehicleDisplay(UiKit& k, GameObject* parent, const std::string& name, Vec2 at,
                           Vec2 size) {
    GameObject* display = k.Ui(parent, name, at, size);
    // The pictures all lie on the same spot, and the component added after them picks the one to
    // show. Vehicle numbers start at 1, so the loop includes kVehicleCount.
    for (int n = 1; n <= kVehicleCount; ++n) VehiclePicture(k, display, n, {0, 0}, size);
    display->AddComponent<VehicleToDisplay>();
    return display;
}

// A coin or ruby count with its token.
void Counter(UiKit& k, GameObject* parent, const std::string& name, Vec2 at, Color token,
             ObjectRef& text) {
    k.AddImage(k.Ui(parent, name + "Token", at, {38, 38}), "circle", token, false);
    // The & takes the address of the object that gameObject() returns, not of the label. The
    // result goes straight into the caller's field, which is how the owning component finds the
    // text it has to update.
    text = &k.Label(parent, name, {at.x + 80, at.y}, {110, 48}, "0", 32)->gameObject();
}

// A panel box with a message, hidden.
GameObject* Box(UiKit& k, GameObject* parent, const std::string& name, Vec2 size, Words message) {
    GameObject* box = k.Ui(parent, name, {0, 0}, size);
    k.AddImage(box, "panel", kBox);
    // The message is centred 80 units below the top edge and keeps 30 units free at each side: in
    // a 700 by 340 box it sits at y = 90 and is 640 wide. Buttons added by the callers go in the
    // lower half.
    k.Texts(box, "Message", {0, size.y / 2 - 80}, {size.x - 60, 110}, message, 30);
    box->SetActive(false);
    return box;
}

// A hidden full-screen button, then a notice over it, both closed by `close` (or by hiding
// both when `close` is empty).
std::pair<GameObject*, GameObject*> NoticeWithCover(UiKit& k, GameObject* parent,
                                                    const std::string& subject, Words message,
                                                    Event close = {}) {
    GameObject* cover = FullScreenButton(k, parent, "ButtonFullScreen" + subject, {});
    GameObject* panel = Box(k, parent, "Panel" + subject, {640, 320}, message);
    k.MakeButton(panel, "ButtonOk", {0, -100}, {220, 66}, {"OK", "OK"}, {});
    // The default bindings name both objects, so they can be made only now; the cover and the OK
    // button are therefore created with no bindings and filled in below. Both get the same event,
    // so a tap outside the notice does what OK does.
    if (close.empty()) close = {BindShow(panel, false), BindShow(cover, false)};
    cover->GetComponent<Button>()->onClick = close;
    panel->FindChild("ButtonOk")->GetComponent<Button>()->onClick = close;
    return {cover, panel};
}

// Swatch colours, components 0..1: the first is player 1's first colour, the fifth player 2's.
const std::vector<Color> kSwatches = {
    {47 / 255.0f, 149 / 255.0f, 208 / 255.0f, 1},
    {0.86f, 0.2f, 0.18f, 1},
    {0.2f, 0.7f, 0.3f, 1},
    {0.95f, 0.8f, 0.15f, 1},
    {93 / 255.0f, 91 / 255.0f, 91 / 255.0f, 1},
    {1.0f, 0.5f, 0.1f, 1},
    {0.55f, 0.3f, 0.8f, 1},
    {0.95f, 0.45f, 0.7f, 1},
    {0.2f, 0.85f, 0.85f, 1},
    {0.12f, 0.12f, 0.14f, 1},
};

// Builds one garage panel and is then done with. The steps hand each other data through the
// members: Page sets g_, TankPanels fills video_buttons_, Vehicles sets c_, a_ and tinted_, and
// Colours sets out_.colours. A step that runs before the one it depends on would work with null
// pointers or empty lists.
class Builder {
  public:
    // Only the exact stored value "French" selects French; another value, or none, leaves french_
    // false.
    Builder(Scene& s, GameObject* parent, Event close)
        : s_(s),
          french_(s.device().store().GetString(keys::kOptionLanguage) == "French"),
          k_(s, french_),
          parent_(parent),
          close_(std::move(close)) {}

    // The order matters twice. Later steps read members set by earlier ones, and objects made
    // later under the root lie over the earlier ones, which is why the coin notice comes last. The
    // lists of displays and closers are gathered at the end, when the objects they collect exist.
    GaragePanel Run() {
        Page();
        TankPanels(Tank::Oil);
        TankPanels(Tank::Shield);
        auto [rubies_cover, rubies] = NoticeWithCover(
            k_, root_, "NotEnoughRubies",
            {"Not enough rubies: a refill costs 2 rubies.",
             "Pas assez de rubis : un remplissage coûte 2 rubis."},
            {Bind(g_, "HIDE_PANEL_NOT_ENOUGH_RUBIES", &Garage::HIDE_PANEL_NOT_ENOUGH_RUBIES)});
        g_->ButtonFullScreenNotEnoughRubies = rubies_cover;
        g_->PanelNotEnoughRubies = rubies;
        Vehicles();
        Colours();
        Videos();
        CoinsNotice();
        // Holds the garage page's display and the colour page's. The carousel and the swatches
        // each get their own copy, so a display added afterwards has to go through
        // AddVehicleDisplay to reach them.
        std::vector<ObjectRef> displays(out_.vehicle_displays.begin(), out_.vehicle_displays.end());
        c_->ButtonVehiclesToChange = displays;
        for (DefinePlayer1Color* d : out_.swatches) d->ButtonVehiclesToChange = displays;
        CollectClosers(root_);
        // These paths repeat the names given in Vehicles. Renaming the page or an arrow there
        // without changing them here would make the lookup miss.
        out_.previous_vehicle =
            root_->FindChild("PanelVehicles/ButtonPreviousVehicle")->GetComponent<Button>();
        out_.next_vehicle =
            root_->FindChild("PanelVehicles/ButtonNextVehicle")->GetComponent<Button>();
        return out_;
    }

  private:
    // Every button that closes a panel or leaves a page: OK, Close, Cancel and Back.
    void CollectClosers(GameObject* o) {
        // rfind with position 0 is a test for a prefix, so ButtonCloseSpeedOil and
        // ButtonBackGarage count, while ButtonFullScreenOil does not. No name can start with two
        // of these prefixes, so a button is listed once. A new closing button joins the list just
        // by its name.
        for (const char* prefix : {"ButtonOk", "ButtonClose", "ButtonCancel", "ButtonBack"})
            if (o->name().rfind(prefix, 0) == 0)
                if (auto* b = o->GetComponent<Button>()) out_.closers.push_back(b);
        for (auto& child : o->children()) CollectClosers(child.get());
    }
    void Page();
    void Tank(Tank tank, float y);
    // Inside the class the plain name Tank now finds the method declared above, so the type is
    // written gr::Tank. Tank::Oil still works, because a lookup before :: passes over functions.
    void TankPanels(gr::Tank tank);
    void Vehicles();
    void Improvements(GameObject* page);
    void Colours();
    void Videos();
    void CoinsNotice();
    // A full-screen page under the top bar of the garage, hidden, with its back button.
    GameObject* SubPage(const std::string& name, Words title, Event back);

    Scene& s_;
    // Has to stay declared before k_: members are initialised in the order of declaration, and k_
    // is built from this flag.
    bool french_;
    UiKit k_;
    GameObject* parent_;
    Event close_;
    GameObject* root_ = nullptr;
    Garage* g_ = nullptr;
    ActualizeImprovements* a_ = nullptr;
    ChangeVehicle* c_ = nullptr;
    // The result, filled in step by step and handed to the caller by Run. Some steps also read it
    // back, such as CoinsNotice, which takes the colour component from here.
    GaragePanel out_;
    std::vector<ObjectRef> tinted_;           // carousel bodies, retinted when a swatch is chosen
    std::vector<GameObject*> video_buttons_;  // the speed-up panels' video buttons
    // Made in Page but bound in Colours, since its tap shows a page that does not exist before
    // then.
    GameObject* colours_button_ = nullptr;
};

void Builder::Page() {
    root_ = k_.Ui(parent_, "PanelGarage", {0, 0}, {kCanvasWidth, kCanvasHeight});
    root_->GetComponent<RectUI>()->stretch = true;
    k_.AddImage(root_, "rect", kPage);
    // Set early because the tank rows, the counters and the panels write their objects into this
    // component's fields and bind their buttons to its methods.
    g_ = root_->AddComponent<Garage>();
    out_.panel = root_;
    out_.garage = g_;

    k_.Texts(root_, "Title", {0, 310}, {500, 70}, {"Garage", "Garage"}, 48);
    // The caller's close event is bound here alone; the sub-pages have Back buttons of their own
    // that lead back to the garage.
    k_.MakeButton(root_, "ButtonBackGarage", {-530, 310}, {200, 64}, {"Back", "Retour"}, close_);
    Counter(k_, root_, "TextCoin", {300, 310}, kCoinColor, g_->TextCoin);
    Counter(k_, root_, "TextRuby", {490, 310}, kRubyColor, g_->TextRuby);

    GameObject* display = VehicleDisplay(k_, root_, "GarageVehicle", {-330, 110}, {440, 220});
    out_.vehicle_displays.push_back(display);
    k_.MakeButton(root_, "ButtonVehicles", {-330, -80}, {500, 70},
                  {"Vehicles and improvements", "Véhicules et améliorations"},
                  {Bind(g_, "DISPLAY_PANEL_VEHICLES", &Garage::DISPLAY_PANEL_VEHICLES)});
    // Bound once the colour panel is built.
    colours_button_ =
        k_.MakeButton(root_, "ButtonColors", {-330, -170}, {500, 70}, {"Colours", "Couleurs"}, {});
    // The second number is the height of the bar's centre, and the rest of the row follows it. For
    // 140 the label is at 206 and the buttons at 68; for -110 they are at -44 and -182.
    Tank(Tank::Oil, 140);
    Tank(Tank::Shield, -110);
}

// Builds one tank's label, bar and two buttons. The parts are made from back to front: the dark
// track, the coloured fill of the same place and size, then the level text over both.
void Builder::Tank(gr::Tank tank, float y) {
    const bool oil = tank == gr::Tank::Oil;
    const std::string T = oil ? "Oil" : "Shield";
    k_.Texts(root_, "Label" + T, {330, y + 66}, {460, 44},
             oil ? Words{"Oil", "Huile"} : Words{"Shield", "Bouclier"}, 32);
    k_.AddImage(k_.Ui(root_, "Bar" + T, {330, y}, {460, 48}), "rounded", {0.22f, 0.24f, 0.3f, 1},
                false);
    GameObject* fill = k_.Ui(root_, "Fillbar" + T, {330, y}, {460, 48});
    Image* bar = k_.AddImage(fill, "rounded", oil ? kOilColor : kShieldColor, false);
    // A horizontal fill lets the bar show a part of its width without resizing the object, so it
    // stays lined up with the track behind it.
    bar->fillMethod = Image::FillMethod::Horizontal;
    GameObject* text =
        &k_.Label(root_, "Text" + T + "Level", {330, y}, {300, 48}, "", 30)->gameObject();
    (oil ? g_->FillbarOil : g_->FillbarShield) = fill;
    (oil ? g_->TextOilLevel : g_->TextShieldLevel) = text;
    // The two buttons span the bar: it runs from 100 to 560, this one from 100 to 320 and the next
    // from 340 to 560, with a gap of 20 between them.
    k_.MakeButton(root_, "ButtonFill" + T, {210, y - 72}, {220, 60}, {"Wait", "Attendre"},
                  {oil ? Bind(g_, "DISPLAY_FILL_OIL", &Garage::DISPLAY_FILL_OIL)
                       : Bind(g_, "DISPLAY_FILL_SHIELD", &Garage::DISPLAY_FILL_SHIELD)});
    k_.MakeButton(
        root_, "ButtonSpeed" + T, {450, y - 72}, {220, 60}, {"Fill now", "Remplir"},
        {oil ? Bind(g_, "DISPLAY_PANEL_SPEED_OIL", &Garage::DISPLAY_PANEL_SPEED_OIL)
             : Bind(g_, "DISPLAY_PANEL_SPEED_SHIELD", &Garage::DISPLAY_PANEL_SPEED_SHIELD)});
}

// Makes three panels for one tank, each with its cover: the speed-up, the offer to refill by
// waiting, and the notice that a refill runs. The panels and covers are stored in the fields of g_
// for that tank, so Garage can show them. A field or method picked for oil needs its shield twin
// in the same expression.
void Builder::TankPanels(gr::Tank tank) {
    const bool oil = tank == gr::Tank::Oil;
    const std::string T = oil ? "Oil" : "Shield";
    // Speed-up: rubies or videos.
    Binding hide_speed =
        oil ? Bind(g_, "HIDE_PANEL_SPEED_OIL", &Garage::HIDE_PANEL_SPEED_OIL)
            : Bind(g_, "HIDE_PANEL_SPEED_SHIELD", &Garage::HIDE_PANEL_SPEED_SHIELD);
    GameObject* speed_cover =
        FullScreenButton(k_, root_, "ButtonFullScreenSpeed" + T, {hide_speed});
    GameObject* speed =
        Box(k_, root_, "PanelSpeed" + T, {700, 340},
            oil ? Words{"Fill the oil tank now", "Remplir le réservoir d'huile tout de suite"}
                : Words{"Fill the shield now", "Remplir le bouclier tout de suite"});
    // The price in the label is plain text, as it is in the notice about missing rubies in Run, so
    // a change of the price means changing both.
    k_.MakeButton(speed, "Button" + T + "Rubies", {-165, -10}, {300, 70},
                  {"For 2 rubies", "Pour 2 rubis"},
                  {oil ? Bind(g_, "FILL_OIL_WITH_RUBIES", &Garage::FILL_OIL_WITH_RUBIES)
                       : Bind(g_, "FILL_SHIELD_WITH_RUBIES", &Garage::FILL_SHIELD_WITH_RUBIES)});
    // The video button writes the reward before the video is asked for.
    video_buttons_.push_back(k_.MakeButton(
        speed, "Button" + T + "Videos", {165, -10}, {300, 70},
        {"Watch videos", "Regarder des vidéos"},
        {oil ? Bind(g_, "FILL_OIL_WITH_VIDEOS", &Garage::FILL_OIL_WITH_VIDEOS)
             : Bind(g_, "FILL_SHIELD_WITH_VIDEOS", &Garage::FILL_SHIELD_WITH_VIDEOS)}));
    // Close uses the same binding as the cover made above, so the two ways out cannot drift apart.
    k_.MakeButton(speed, "ButtonCloseSpeed" + T, {0, -115}, kButton, {"Close", "Fermer"},
                  {hide_speed});
    (oil ? g_->PanelSpeedOil : g_->PanelSpeedShield) = speed;
    (oil ? g_->ButtonFullScreenSpeedOil : g_->ButtonFullScreenSpeedShield) = speed_cover;

    // Refill by waiting: offer, or the notice that it runs.
    GameObject* wait_cover = FullScreenButton(k_, root_, "ButtonFullScreen" + T, {});
    GameObject* wait = Box(k_, root_, "Panel" + T, {700, 340},
                           oil ? Words{"Refill the oil tank by waiting: one unit a minute.",
                                       "Remplir le réservoir d'huile en attendant : une unité "
                                       "par minute."}
                               : Words{"Refill the shield by waiting: one unit a minute.",
                                       "Remplir le bouclier en attendant : une unité par "
                                       "minute."});
    // Both hides go together: a cover left active after its panel closes would go on dimming the
    // screen and catching taps. The cover was made first and gets the event only now, because the
    // event names the panel.
    const Event hide_wait = {BindShow(wait, false), BindShow(wait_cover, false)};
    wait_cover->GetComponent<Button>()->onClick = hide_wait;
    // Start carries no hide bindings, unlike Cancel, so closing this panel after a start is up to
    // the bound method.
    k_.MakeButton(wait, "ButtonStart" + T, {-140, -90}, kButton, {"Start", "Lancer"},
                  {oil ? Bind(g_, "FillOil", &Garage::FillOil)
                       : Bind(g_, "FillShield", &Garage::FillShield)});
    k_.MakeButton(wait, "ButtonCancel" + T, {140, -90}, kButton, {"Cancel", "Annuler"}, hide_wait);
    (oil ? g_->PanelOil : g_->PanelShield) = wait;
    (oil ? g_->ButtonFullScreenOil : g_->ButtonFullScreenShield) = wait_cover;

    // The subject builds the names: for oil they are ButtonFullScreenOilFilling and
    // PanelOilFilling. With no close event given, OK and the cover simply hide both objects. The
    // pair comes back with the cover first.
    auto [filling_cover, filling] =
        NoticeWithCover(k_, root_, T + "Filling",
                        oil ? Words{"The oil tank is refilling: one unit a minute.",
                                    "Le réservoir d'huile se remplit : une unité par minute."}
                            : Words{"The shield is refilling: one unit a minute.",
                                    "Le bouclier se remplit : une unité par minute."});
    (oil ? g_->PanelOilFilling : g_->PanelShieldFilling) = filling;
    (oil ? g_->ButtonFullScreenOilFilling : g_->ButtonFullScreenShieldFilling) = filling_cover;
}

// The background leaves the top 90 units open: it is 90 shorter than the canvas and moved down by
// 45, so its lower edge stays on the canvas edge.
GameObject* Builder::SubPage(const std::string& name, Words title, Event back) {
    GameObject* page = k_.Ui(root_, name, {0, 0}, {kCanvasWidth, kCanvasHeight});
    page->GetComponent<RectUI>()->stretch = true;
    // The garage's title bar (title, coins and rubies) stays in sight above the page.
    k_.AddImage(k_.Ui(page, "Background", {0, -45}, {kCanvasWidth, kCanvasHeight - 90}), "rect",
                kPage);
    // Covers the garage's own Back button, which is 200 by 64 at the same place, before this
    // page's button goes there. Without it the two would show through each other, and a tap has to
    // close just the page, not the garage.
    k_.AddImage(k_.Ui(page, "TitleBar", {-530, 310}, {220, 80}), "rect", kPage);
    k_.Texts(page, "Subtitle", {0, 250}, {600, 44}, title, 34, {0.85f, 0.87f, 0.92f, 1});
    // substr(5) drops the leading "Panel", so PanelColors gives ButtonCloseColors. A page name has
    // to start with that word; one shorter than five characters would make substr throw.
    k_.MakeButton(page, "ButtonClose" + name.substr(5), {-530, 310}, {200, 64}, {"Back", "Retour"},
                  std::move(back));
    page->SetActive(false);
    return page;
}

// Makes the carousel page, its component and the purchase panel. Improvements is called in the
// middle because it needs c_, and because the purchase panel has to lie over what it builds.
void Builder::Vehicles() {
    GameObject* page = SubPage("PanelVehicles", {"Vehicles", "Véhicules"},
                               {Bind(g_, "HIDE_PANEL_VEHICLES", &Garage::HIDE_PANEL_VEHICLES)});
    g_->PanelVehicles = page;
    c_ = page->AddComponent<ChangeVehicle>();
    out_.carousel = c_;

    // Anchors: the shown vehicle rests at the centre; the others wait off screen.
    const float y = 30;
    const std::pair<const char*, float> anchors[] = {{"Left", -1300},
                                                     {"InvisibleLeft", -860},
                                                     {"Center", -330},
                                                     {"InvisibleRight", 860},
                                                     {"Right", 1300}};
    // Runs parallel to the anchors table, entry by entry. Both have to keep the same order, and
    // the loop's 5 has to follow if an anchor is added.
    ObjectRef* fields[] = {&c_->Left, &c_->InvisibleLeft, &c_->Center, &c_->InvisibleRight,
                           &c_->Right};
    for (size_t i = 0; i < 5; ++i)
        *fields[i] = k_.Ui(page, anchors[i].first, {anchors[i].second, y}, {1, 1});

    GameObject* carousel = k_.Ui(page, "Carousel", {0, 0}, {1, 1});
    for (int n = 1; n <= kVehicleCount; ++n) {
        // The entries all start at x = 1300, the place of the Right anchor, and wait there until
        // the carousel moves them.
        GameObject* entry = VehiclePicture(k_, carousel, n, {1300, y}, {420, 210});
        // Added after the picture is finished, so it becomes child 2 and leaves the shadow at 0
        // and the body at 1.
        GameObject* padlock = k_.Ui(entry, "Padlock", {0, 10}, {90, 110});
        k_.AddImage(padlock, "padlock", {0.85f, 0.85f, 0.9f, 1}, false);
        entry->AddComponent<VehicleIsUnlocked>();
        // Vehicle n ends up at index n - 1, since the loop appends in number order.
        c_->Vehicles.push_back(entry);
        tinted_.push_back(entry->FindChild("Body"));
    }
    // The arrows stand 260 to each side of the Center anchor at -330. The picture there is 420
    // wide and runs from -540 to -120, which leaves 15 units between it and each arrow.
    k_.MakeButton(page, "ButtonPreviousVehicle", {-590, y}, {70, 110}, {"<", "<"},
                  {Bind(c_, "PREVIOUS_VEHICLE", &ChangeVehicle::PREVIOUS_VEHICLE)});
    k_.MakeButton(page, "ButtonNextVehicle", {-70, y}, {70, 110}, {">", ">"},
                  {Bind(c_, "NEXT_VEHICLE", &ChangeVehicle::NEXT_VEHICLE)});
    Improvements(page);

    // Buying the vehicle shown.
    GameObject* cover = FullScreenButton(
        k_, page, "ButtonFullScreenBuyAVehicle",
        {Bind(c_, "HIDE_PANEL_BUY_A_VEHICLE", &ChangeVehicle::HIDE_PANEL_BUY_A_VEHICLE)});
    GameObject* buy = Box(k_, page, "PanelBuyAVehicle", {640, 340},
                          {"Buy this vehicle for:", "Acheter ce véhicule pour :"});
    k_.AddImage(k_.Ui(buy, "Token", {-90, 20}, {40, 40}), "circle", kCoinColor, false);
    // Left empty here, as the price depends on the vehicle shown.
    c_->TextBuyAVehicle =
        &k_.Label(buy, "TextBuyAVehicle", {20, 20}, {180, 60}, "", 44)->gameObject();
    k_.MakeButton(buy, "ButtonConfirmBuyAVehicle", {-140, -100}, kButton, {"Buy", "Acheter"},
                  {Bind(c_, "BUY_A_VEHICLE", &ChangeVehicle::BUY_A_VEHICLE)});
    k_.MakeButton(buy, "ButtonCancelBuyAVehicle", {140, -100}, kButton, {"Cancel", "Annuler"},
                  {Bind(c_, "HIDE_PANEL_BUY_A_VEHICLE", &ChangeVehicle::HIDE_PANEL_BUY_A_VEHICLE)});
    c_->PanelBuyAVehicle = buy;
    c_->ButtonFullScreenBuyAVehicle = cover;
}

void Builder::Improvements(GameObject* page) {
    // Place and size are shared with the padlock cover further down, so the cover hides exactly
    // this box.
    const Vec2 at{320, -40};
    const Vec2 size{600, 540};
    GameObject* box = k_.Ui(page, "Improvements", at, size);
    k_.AddImage(box, "panel", kBox);
    // Has to come before the rows table, which takes the addresses of this component's fields. It
    // sits on the page, not the box, next to the carousel component, which gets a reference to it.
    a_ = page->AddComponent<ActualizeImprovements>();
    out_.improvements = a_;
    c_->ScriptActualizeImprovements = a_;
    k_.Texts(box, "Title", {0, 230}, {560, 50}, {"Improvements", "Améliorations"}, 34);
    const Color dim{0.7f, 0.72f, 0.78f, 1};
    k_.Texts(box, "HeadValue", {-75, 175}, {110, 36}, {"Value", "Valeur"}, 22, dim);
    k_.Texts(box, "HeadLevel", {15, 175}, {100, 36}, {"Level", "Niveau"}, 22, dim);
    k_.Texts(box, "HeadGain", {100, 175}, {80, 36}, {"Gain", "Gain"}, 22, dim);
    k_.Texts(box, "HeadPrice", {220, 175}, {140, 36}, {"Price", "Prix"}, 22, dim);

    // Describes one improvement, so that two loops can build the four alike: the first makes the
    // table rows, the second the purchase panels. The names at the end are given to Bind along
    // with the method pointers and have to match them.
    struct Row {
        const char* name;
        Words label, question;
        // Addresses of fields in a_, written through as the objects are made. The gain and the
        // price are easily swapped: TextTankImprove is the gain, TextImproveTank the price.
        ObjectRef *value, *level, *gain, *price, *panel;
        void (ActualizeImprovements::*display)();
        void (ActualizeImprovements::*improve)();
        const char *display_name, *improve_name;
    };
    Row rows[] = {
        {"Tank",
         {"Tank", "Réservoir"},
         {"Buy the next level of the tank?", "Acheter le niveau suivant du réservoir ?"},
         &a_->TextTankImprovementValue,
         &a_->TextTankImprovementLevel,
         &a_->TextTankImprove,
         &a_->TextImproveTank,
         &a_->PanelTankImprove,
         &ActualizeImprovements::DISPLAY_IMPROVE_TANK,
         &ActualizeImprovements::IMPROVE_TANK,
         "DISPLAY_IMPROVE_TANK",
         "IMPROVE_TANK"},
        {"Shield",
         {"Shield", "Bouclier"},
         {"Buy the next level of the shield?", "Acheter le niveau suivant du bouclier ?"},
         &a_->TextShieldImprovementValue,
         &a_->TextShieldImprovementLevel,
         &a_->TextShieldImprove,
         &a_->TextImproveShield,
         &a_->PanelShieldImprove,
         &ActualizeImprovements::DISPLAY_IMPROVE_SHIELD,
         &ActualizeImprovements::IMPROVE_SHIELD,
         "DISPLAY_IMPROVE_SHIELD",
         "IMPROVE_SHIELD"},
        {"Award",
         {"Award", "Prime"},
         {"Buy the next level of the award?", "Acheter le niveau suivant de la prime ?"},
         &a_->TextAwardImprovementValue,
         &a_->TextAwardImprovementLevel,
         &a_->TextAwardImprove,
         &a_->TextImproveAward,
         &a_->PanelAwardImprove,
         &ActualizeImprovements::DISPLAY_IMPROVE_AWARD,
         &ActualizeImprovements::IMPROVE_AWARD,
         "DISPLAY_IMPROVE_AWARD",
         "IMPROVE_AWARD"},
        {"Headlights",
         {"Headlights", "Phares"},
         {"Buy the next level of the headlights?", "Acheter le niveau suivant des phares ?"},
         &a_->TextHeadlightsImprovementValue,
         &a_->TextHeadlightsImprovementLevel,
         &a_->TextHeadlightsImprove,
         &a_->TextImproveHeadlights,
         &a_->PanelHeadlightsImprove,
         &ActualizeImprovements::DISPLAY_IMPROVE_HEADLIGHTS,
         &ActualizeImprovements::IMPROVE_HEADLIGHTS,
         "DISPLAY_IMPROVE_HEADLIGHTS",
         "IMPROVE_HEADLIGHTS"},
    };
    std::vector<Row*> made;
    // Rows go down by 88 from here: 105, 17, -71 and -159. A fifth at -247 would run into the
    // button at the foot of the cover and past the box's edge at -310.
    float y = 105;
    for (Row& r : rows) {
        const std::string R = r.name;
        k_.Texts(box, "Label" + R, {-195, y}, {200, 50}, r.label, 28);
        *r.value = &k_.Label(box, "Text" + R + "ImprovementValue", {-75, y}, {110, 50}, "", 28)
                        ->gameObject();
        *r.level = &k_.Label(box, "Text" + R + "ImprovementLevel", {15, y}, {100, 50}, "", 28)
                        ->gameObject();
        GameObject* gain = k_.Ui(box, "Gain" + R, {100, y}, {90, 50});
        // The plus sign is a label of its own, so the gain text beside it holds just the number.
        // The award starts with a fixed 0.1, the other three start empty.
        k_.Label(gain, "Plus", {-30, 0}, {20, 50}, "+", 26, {0.6f, 0.9f, 0.6f, 1});
        *r.gain = &k_.Label(gain, "Text" + R + "Improve", {8, 0}, {56, 50},
                            R == "Award" ? "0.1" : "", 26, {0.6f, 0.9f, 0.6f, 1})
                       ->gameObject();
        // Put together by hand instead of with MakeButton, because its face is a coin token and a
        // price that changes, not a pair of fixed words.
        GameObject* button = k_.Ui(box, "ButtonImprove" + R, {220, y}, {140, 58});
        k_.AddImage(button, "button", UiStyle::kButton);
        button->AddComponent<Button>()->onClick.push_back(Bind(a_, r.display_name, r.display));
        k_.AddImage(k_.Ui(button, "Token", {-50, 0}, {28, 28}), "circle", kCoinColor, false);
        *r.price =
            &k_.Label(button, "TextImprove" + R, {14, 0}, {110, 50}, "", 26, UiStyle::kButtonText)
                 ->gameObject();
        y -= 88;
    }

    // The cover over the improvements while the vehicle shown is not owned; it offers the
    // vehicle for sale.
    GameObject* cover = k_.Ui(page, "ButtonImprovementsPadlock", at, size);
    // Light enough to leave the rows readable underneath. Being made after them, it lies on top of
    // them and their buttons.
    k_.AddImage(cover, "panel", {0.05f, 0.06f, 0.08f, 0.45f});
    k_.AddImage(k_.Ui(cover, "Padlock", {250, 230}, {50, 60}), "padlock", {0.85f, 0.85f, 0.9f, 1},
                false);
    // Sits below the last row: its top edge is at -210, while the last row's button ends at -188.
    k_.MakeButton(cover, "ButtonBuyVehicle", {0, -238}, {360, 56},
                  {"Buy this vehicle", "Acheter ce véhicule"},
                  {Bind(c_, "DISPLAY_BUY_A_VEHICLE", &ChangeVehicle::DISPLAY_BUY_A_VEHICLE)});
    cover->SetActive(false);
    // Both components hold the same cover, so a change to how one shows it affects the other.
    a_->ButtonImprovementsPadlock = cover;
    c_->ButtonImprovementsPadlock = cover;

    // One purchase panel an improvement, over a shared full-screen button.
    GameObject* full = FullScreenButton(k_, page, "ButtonFullScreenImprovements", {});
    a_->ButtonFullScreenImprovements = full;
    // Starts with the cover and gains one hide for each purchase panel. A tap on the cover
    // therefore closes whichever panel is open, without having to know which; hiding one that is
    // hidden already changes nothing.
    Event hide_all = {BindShow(full, false)};
    for (Row& r : rows) {
        GameObject* panel =
            Box(k_, page, std::string("Panel") + r.name + "Improve", {640, 300}, r.question);
        *r.panel = panel;
        hide_all.push_back(BindShow(panel, false));
        // The purchase comes first and the two hides follow whatever its outcome, so the panel
        // does not stay open for a second tap.
        k_.MakeButton(
            panel, std::string("ButtonBuy") + r.name, {-140, -80}, kButton, {"Buy", "Acheter"},
            {Bind(a_, r.improve_name, r.improve), BindShow(panel, false), BindShow(full, false)});
        k_.MakeButton(panel, std::string("ButtonCancel") + r.name, {140, -80}, kButton,
                      {"Cancel", "Annuler"}, {BindShow(panel, false), BindShow(full, false)});
    }
    // Assigned after the loop, once the event names the four panels; set any earlier, the cover
    // would miss the later ones.
    full->GetComponent<Button>()->onClick = hide_all;
    auto [max_cover, max_panel] = NoticeWithCover(
        k_, page, "MaxImprovement",
        {"This improvement is at its highest level.", "Cette amélioration est à son maximum."});
    a_->PanelMaxImprovement = max_panel;
    a_->ButtonFullScreenMaxImprovement = max_cover;
}

// Makes the colour page with its own vehicle display, the swatches and the purchase panel. It has
// to run after Vehicles, which collects the carousel bodies that the swatches retint.
void Builder::Colours() {
    GameObject* page = SubPage("PanelColors", {"Colours", "Couleurs"}, {});
    // SubPage gets no back event because the event names the page it returns. The button is found
    // by the name that SubPage derives from the page's.
    page->FindChild("ButtonCloseColors")->GetComponent<Button>()->onClick = {BindShow(page, false)};
    colours_button_->GetComponent<Button>()->onClick = {BindShow(page, true)};

    auto* buy = page->AddComponent<BuyAColor>();
    out_.colours = buy;
    GameObject* display = VehicleDisplay(k_, page, "ColorVehicle", {60, 130}, {360, 180});
    // Joins the garage page's display in the list, from which Run passes both to the carousel and
    // the swatches.
    out_.vehicle_displays.push_back(display);
    GameObject* mine = k_.Ui(page, "PlayerColor", {-300, 130}, {110, 110});
    k_.AddImage(mine, "rounded", kWhite, false);
    mine->AddComponent<ImagePlayerColor>();
    k_.Texts(page, "LabelPlayerColor", {-300, 50}, {260, 40}, {"Your colour", "Votre couleur"}, 24);

    // This table and the next start at colour 6 and hold five entries, indexed by i + 1 -
    // kFirstBoughtColor. That fits while kFirstBoughtColor is 6 and kLastColor is no more than 10:
    // colour 8, with i = 7, takes index 2.
    ObjectRef* padlocks[] = {&buy->PadlockColor6, &buy->PadlockColor7, &buy->PadlockColor8,
                             &buy->PadlockColor9, &buy->PadlockColor10};
    void (BuyAColor::*offers[])() = {
        &BuyAColor::DISPLAY_BUY_COLOR_6, &BuyAColor::DISPLAY_BUY_COLOR_7,
        &BuyAColor::DISPLAY_BUY_COLOR_8, &BuyAColor::DISPLAY_BUY_COLOR_9,
        &BuyAColor::DISPLAY_BUY_COLOR_10};
    for (int i = 0; i < kLastColor; ++i) {
        const std::string K = std::to_string(i + 1);
        // Two rows of five, 180 apart: i = 0 is at x = -360 and i = 4 at 360, both at y = -60,
        // while i = 7 has i % 5 = 2 and lands at {0, -200}.
        const Vec2 at{-360.0f + 180.0f * static_cast<float>(i % 5), i < 5 ? -60.0f : -200.0f};
        GameObject* swatch = k_.Ui(page, "Color" + K, at, {130, 110});
        // kSwatches has ten entries and the index is not checked, so kLastColor may not go beyond
        // that without a new entry.
        k_.AddImage(swatch, "rounded", kSwatches[static_cast<size_t>(i)]);
        auto* define = swatch->AddComponent<DefinePlayer1Color>();
        swatch->AddComponent<Button>()->onClick.push_back(
            Bind(define, "DEFINE_PLAYER_1_COLOR", &DefinePlayer1Color::DEFINE_PLAYER_1_COLOR));
        out_.swatches.push_back(define);
        // The colours before kFirstBoughtColor need no purchase and get no padlock.
        if (i + 1 < kFirstBoughtColor) continue;
        // As large as the swatch and made as its child, the padlock lies over it. While it is
        // shown, its own button takes the tap and offers the purchase instead of choosing the
        // colour.
        GameObject* padlock = k_.Ui(swatch, "PadlockColor" + K, {0, 0}, {130, 110});
        k_.AddImage(padlock, "rounded", {0, 0, 0, 0.6f});
        k_.AddImage(k_.Ui(padlock, "Padlock", {0, 12}, {44, 54}), "padlock", {0.9f, 0.9f, 0.92f, 1},
                    false);
        k_.Label(padlock, "Price", {0, -36}, {120, 30}, std::to_string(kColorPrice), 22);
        // The name ends in the colour number K and the method comes from the offers table; the two
        // have to mean the same colour.
        padlock->AddComponent<Button>()->onClick.push_back(
            Bind(buy, "DISPLAY_BUY_COLOR_" + K, offers[i + 1 - kFirstBoughtColor]));
        *padlocks[i + 1 - kFirstBoughtColor] = padlock;
    }

    GameObject* cover = FullScreenButton(k_, page, "ButtonFullScreenBuyColor", {});
    // The amount is written out in both languages, while the padlocks print kColorPrice, so the
    // two need changing together.
    GameObject* panel =
        Box(k_, page, "PanelBuyColor", {640, 300},
            {"Buy this colour for 1000 coins?", "Acheter cette couleur pour 1000 pièces ?"});
    const Event hide = {BindShow(panel, false), BindShow(cover, false)};
    cover->GetComponent<Button>()->onClick = hide;
    k_.MakeButton(panel, "ButtonBuyColor", {-140, -80}, kButton, {"Buy", "Acheter"},
                  {Bind(buy, "BUY_COLOR", &BuyAColor::BUY_COLOR)});
    k_.MakeButton(panel, "ButtonCancelBuyColor", {140, -80}, kButton, {"Cancel", "Annuler"}, hide);
    buy->PanelBuyColor = panel;
    buy->ButtonFullScreenBuyColor = cover;

    // A second pass, since it hands out the finished list. Each swatch gets its own copy of the
    // carousel bodies plus the sample of the player's colour on this page. The vehicle displays
    // are not in it; they reach the swatches through ButtonVehiclesToChange.
    for (DefinePlayer1Color* d : out_.swatches) {
        d->ColorsToChange = tinted_;
        d->ColorsToChange.push_back(mine);
    }
}

void Builder::Videos() {
    auto* ads = root_->AddComponent<RewardedVideoAds>();
    out_.videos = ads;
    // Appended, not assigned: the button already holds the binding that writes the reward, and
    // that one has to stay in front of the request for the video.
    for (GameObject* b : video_buttons_)
        b->GetComponent<Button>()->onClick.push_back(
            Bind(ads, "ShowRewardedAd", &RewardedVideoAds::ShowRewardedAd));

    auto [skipped_cover, skipped] = NoticeWithCover(
        k_, root_, "RewardedAdSkipped",
        {"The video was skipped: no reward.", "La vidéo a été passée : pas de récompense."},
        {Bind(ads, "HIDE_PANEL_REWARDED_AD_SKIPPED",
              &RewardedVideoAds::HIDE_PANEL_REWARDED_AD_SKIPPED)});
    ads->PanelRewardedAdSkipped = skipped;
    ads->ButtonFullScreenRewardedAdSkipped = skipped_cover;
    auto [failed_cover, failed] =
        NoticeWithCover(k_, root_, "RewardedAdFailed",
                        {"The video could not be shown.", "La vidéo n'a pas pu être montrée."},
                        {Bind(ads, "HIDE_PANEL_REWARDED_AD_FAILED",
                              &RewardedVideoAds::HIDE_PANEL_REWARDED_AD_FAILED)});
    ads->PanelRewardedAdFailed = failed;
    ads->ButtonFullScreenRewardedAdFailed = failed_cover;

    const Binding hide_next =
        Bind(ads, "HIDE_PANEL_NEXT_AD", &RewardedVideoAds::HIDE_PANEL_NEXT_AD);
    GameObject* next_cover = FullScreenButton(k_, root_, "ButtonFullScreenNextAd", {hide_next});
    // Built without Box, as its text has another place and goes by the name Text instead of
    // Message. No number is put in here: the words are stored with -X- and -Y- in them, in both
    // languages.
    GameObject* next = k_.Ui(root_, "PanelNextAd", {0, 0}, {720, 340});
    k_.AddImage(next, "panel", kBox);
    k_.Texts(next, "Text", {0, 60}, {660, 120},
             {"The video gave -X- units. The next one gives -Y- units.",
              "La vidéo a donné -X- unités. La suivante en donne -Y-."},
             30);
    const Binding show = Bind(ads, "ShowRewardedAd", &RewardedVideoAds::ShowRewardedAd);
    // Both next-video buttons have the same place and size, one for each tank, so one at a time
    // should be visible; neither is hidden here. The bindings keep the order of the speed-up
    // panels: close this notice, write the reward, then ask for the video.
    k_.MakeButton(
        next, "ButtonOilVideo", {-150, -90}, {280, 70}, {"Next video", "Vidéo suivante"},
        {hide_next, Bind(g_, "FILL_OIL_WITH_VIDEOS", &Garage::FILL_OIL_WITH_VIDEOS), show});
    k_.MakeButton(
        next, "ButtonShieldVideo", {-150, -90}, {280, 70}, {"Next video", "Vidéo suivante"},
        {hide_next, Bind(g_, "FILL_SHIELD_WITH_VIDEOS", &Garage::FILL_SHIELD_WITH_VIDEOS), show});
    k_.MakeButton(next, "ButtonCloseNextAd", {150, -90}, {220, 70}, {"Close", "Fermer"},
                  {hide_next});
    next->SetActive(false);
    ads->PanelNextAd = next;
    ads->ButtonFullScreenNextAd = next_cover;
}

void Builder::CoinsNotice() {
    // One notice serves the vehicle, improvement and colour purchases; it lies over them all.
    auto [cover, panel] =
        NoticeWithCover(k_, root_, "NotEnoughCoins", {"Not enough coins.", "Pas assez de pièces."},
                        {Bind(c_, "DISPLAY_PANEL_NOT_ENOUGH_COINS",
                              &ChangeVehicle::DISPLAY_PANEL_NOT_ENOUGH_COINS)});
    // The same panel and cover go to three components, so each can open the notice itself. This
    // needs c_, a_ and out_.colours, which Vehicles and Colours have set by now.
    c_->PanelNotEnoughCoins = panel;
    c_->ButtonFullScreenNotEnoughCoins = cover;
    a_->PanelNotEnoughCoins = panel;
    a_->ButtonFullScreenNotEnoughCoins = cover;
    out_.colours->PanelNotEnoughCoins = panel;
    out_.colours->ButtonFullScreenNotEnoughCoins = cover;
}

}  // namespace

// Index 0 holds colour 1, so colour n is at n - 1.
const std::vector<Color>& SwatchColors() { return kSwatches; }

GaragePanel BuildGaragePanel(Scene& scene, GameObject* parent, Event close) {
    // The builder lives just for this call. The bindings it leaves behind hold components and
    // objects, never the builder itself, so they stay usable after it is gone.
    return Builder(scene, parent, std::move(close)).Run();
}

GameObject* BuildVehicleDisplay(UiKit& kit, GameObject* parent, const std::string& name, Vec2 at,
                                Vec2 size) {
    // The new display is not known to a garage yet; AddVehicleDisplay makes it follow the carousel
    // and the swatches.
    return VehicleDisplay(kit, parent, name, at, size);
}

void AddVehicleDisplay(GaragePanel& garage, GameObject* display) {
    garage.vehicle_displays.push_back(display);
    // The carousel and each swatch keep lists of their own, so the display has to be added to them
    // one by one. Without a carousel that part is skipped. Nothing checks for duplicates: a
    // display passed twice is listed twice.
    if (garage.carousel) garage.carousel->ButtonVehiclesToChange.push_back(display);
    for (DefinePlayer1Color* d : garage.swatches) d->ButtonVehiclesToChange.push_back(display);
}

}  // namespace gr
