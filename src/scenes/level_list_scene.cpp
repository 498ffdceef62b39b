#include "scenes/level_list_scene.hpp"

#include <string>

#include "keys/key_table.hpp"
#include "menus/first_run_defaults.hpp"
#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

constexpr int kMaxLevel = 24;

// The tank capacity of vehicle n at improvement level L.
int TankCapacity(int n, int level) { return level * n + (n * 10) / 2 + 5; }

// Starts its track: the solo race, with the selected vehicle's missing tanks created full as the
// garage creates them when it first opens, and the level counted as open.
class LevelListButton : public Cloneable<LevelListButton> {
  public:
    std::string_view TypeName() const override { return "LevelListButton"; }
    void Fields(FieldVisitor& v) override { v("Level", Level); }
    int Level = 0;

    void PLAY() {
        ValueStore& s = store();
        const std::string scene = "Track" + std::to_string(Level);
        if (!device().CanLoadScene(scene)) {
            log().Write("level list: no scene " + scene);
            return;
        }
        WriteFirstRunDefaults(s);
        const int n = SelectedVehicle(s, log());
        if (n != 0) {
            const std::string oil = TankLevelKey(Tank::Oil, n);
            const std::string shield = TankLevelKey(Tank::Shield, n);
            if (!s.HasKey(oil))
                s.SetInt(oil, TankCapacity(n, s.GetInt(VehicleKey(n, keys::kTankAmelioration))));
            if (!s.HasKey(shield))
                s.SetInt(shield,
                         TankCapacity(n, s.GetInt(VehicleKey(n, keys::kShieldAmelioration))));
        }
        // A started level counts as open, as an open level button of the menu records it.
        if (s.GetInt(keys::kRacingDayLevelsUnlocked) < Level)
            s.SetInt(keys::kRacingDayLevelsUnlocked, Level);
        s.SetString(keys::kGamemode, "Racing");
        s.Save();
        device().LoadScene(scene);
    }
};

// Tells the player, once, that the stored progress could not be read (and where the old file
// was kept): the store's notice is shown here and then cleared.
class StoreNoticeText : public Cloneable<StoreNoticeText> {
  public:
    std::string_view TypeName() const override { return "StoreNoticeText"; }
    Ref<Text> Label;

  protected:
    void Start() override {
        Text* label = Label.Get();
        if (!label) return;
        label->text = store().Notice();
        label->gameObject().SetActive(!label->text.empty());
        store().ClearNotice();
    }
};

GameObject* MakeUi(Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject* o = s.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->AddComponent<RectUI>()->size = size;
    return o;
}

}  // namespace

void BuildLevelListScene(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0.12f, 0.16f, 0.22f, 1};

    GameObject* scripts = s.CreateObject("Scripts");
    scripts->AddComponent<FirstRunDefaults>();

    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* title = MakeUi(s, canvas, "Title", {640, 660}, {900, 70});
    auto* t = title->AddComponent<Text>();
    t->text = "gridrally";
    t->fontSize = 52;
    t->bold = true;

    // Eight tracks a row, one row a cup.
    int shown = 0;
    for (int g = 1; g <= kMaxLevel; ++g) {
        if (!s.device().CanLoadScene("Track" + std::to_string(g))) continue;
        const int row = (g - 1) / 8, column = (g - 1) % 8;
        GameObject* b = MakeUi(s, canvas, "ButtonTrack" + std::to_string(g),
                               {160.0f + 137.0f * static_cast<float>(column),
                                520.0f - 130.0f * static_cast<float>(row)},
                               {120, 100});
        b->AddComponent<Image>()->color = {0.95f, 0.75f, 0.1f, 1};
        GameObject* caption = MakeUi(s, b, "Caption", {0, 0}, {120, 100});
        caption->AddComponent<Text>()->text = std::to_string(g);
        auto* level = b->AddComponent<LevelListButton>();
        level->Level = g;
        b->AddComponent<Button>()->onClick.push_back(Bind(level, "PLAY", &LevelListButton::PLAY));
        ++shown;
    }
    GameObject* notice = MakeUi(s, canvas, "StoreNotice", {640, 90}, {1200, 90});
    auto* notice_text = notice->AddComponent<Text>();
    notice_text->fontSize = 22;
    notice_text->color = {1.0f, 0.8f, 0.5f, 1};
    scripts->AddComponent<StoreNoticeText>()->Label = notice_text;
    if (shown == 0) {
        GameObject* none = MakeUi(s, canvas, "NoTracks", {640, 360}, {900, 60});
        none->AddComponent<Text>()->text = "No track could be loaded";
    }
}

}  // namespace gr
