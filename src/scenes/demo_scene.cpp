/*
 * Builds a small scene by hand: a camera, a ground square, a red wall, a car with a trigger box,
 * and a canvas with a label and buttons. A controller component ties them together: its routine
 * drives the car from corner to corner, a tap on the button runs TAP, and a relay on the car
 * passes trigger contacts on to its hit count. Components are wired by reference, so the
 * controller is made only once the label and the car exist.
 */
#include "scenes/demo_scene.hpp"

#include "keys/key_table.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_components.hpp"
#include "platform/scene/animator.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

// Counts taps on its button into the store and the label, and moves a car along a square each
// second; its trigger box reports the wall it runs into.
class DemoController : public Component {
public:
    std::string_view TypeName() const override { return "DemoController"; }
    void Fields(FieldVisitor& v) override {
        v("Taps", Taps);
        v("Laps", Laps);
        v("Hits", Hits);
        v("Label", Label);
        v("Car", Car);
    }
    int Taps = 0;
    int Laps = 0;
    int Hits = 0;
    Ref<Text> Label;
    Ref<GameObject> Car;

    // Taps starts at 0 with each controller, while the count in the store goes on from its stored
    // value, so the two can differ. The label shows Taps. With no label the tap is still counted,
    // stored and logged.
    void TAP() {
        ++Taps;
        store().SetInt(keys::kDemoTaps, store().GetInt(keys::kDemoTaps) + 1);
        if (Text* t = Label.Get()) t->text = "Taps: " + std::to_string(Taps);
        log().Write("tap " + std::to_string(Taps));
    }

protected:
    void Start() override { StartRoutine(Drive(), "Drive"); }

private:
    Routine Drive() {
        // The car is built at the last corner, {0, 0, -1}, so the first leg already runs 3 units
        // to the right, like the later legs that go round the square.
        static constexpr Vec3 corners[] = {{3, 0, -1}, {3, 3, -1}, {0, 3, -1}, {0, 0, -1}};
        for (;;) {
            for (Vec3 c : corners) {
                GameObject* car = Car.Get();
                if (!car) co_return;
                const Vec3 from = car->position();
                for (float t = 0; t < 1.0f;) {
                    co_await NextFrame{};
                    // t is the share of the leg done, one second of clock time a leg. The clamp
                    // stops the last step at the corner: at t = 0.98 a frame of 0.05 gives 1, not
                    // 1.03.
                    t = std::min(1.0f, t + device().clock().deltaTime());
                    car->SetPosition(from + (c - from) * t);
                }
            }
            ++Laps;
        }
    }
};

GameObject* MakeUi(Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject* o = s.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    auto* r = o->AddComponent<RectUI>();
    r->size = size;
    return o;
}

}  // namespace

void BuildDemoScene(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetPosition({1.5f, 1.5f, -10});
    cam->AddComponent<Camera>()->orthographicSize = 4;

    GameObject* ground = s.CreateObject("Ground");
    auto* mesh = ground->AddComponent<MeshRenderer2D>();
    mesh->color = {0.35f, 0.35f, 0.38f, 1};
    mesh->triangles = {{-1, -1}, {4, -1}, {4, 4}, {-1, -1}, {4, 4}, {-1, 4}};

    GameObject* wall = s.CreateObject("Wall");
    wall->SetTag("Out");
    wall->AddComponent<Collider2D>(ColliderShape{ColliderShape::Kind::Segment, {{3.5f, -1}, {3.5f, 4}}});
    auto* wall_line = wall->AddComponent<LineRenderer>();
    wall_line->positions = {{3.5f, -1, 0}, {3.5f, 4, 0}};
    wall_line->startColor = wall_line->endColor = {0.9f, 0.1f, 0.1f, 1};

    GameObject* car = s.CreateObject("Car");
    car->SetPosition({0, 0, -1});
    auto* sprite = car->AddComponent<SpriteRenderer>();
    sprite->sprite = "car1";
    sprite->color = {0.1f, 0.4f, 0.9f, 1};
    auto* box = car->AddComponent<TriggerBox2D>();
    // Centred on the car, the box reaches 0.6 to each side: with the car at x = 3 its edge is at
    // 3.6, past the wall at 3.5, so the first leg runs into it.
    box->size = {1.2f, 0.6f};

    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* label = MakeUi(s, canvas, "Label", {640, 640}, {600, 60});
    auto* text = label->AddComponent<Text>();
    text->text = "Taps: 0";
    text->fontSize = 40;

    GameObject* button = MakeUi(s, canvas, "ButtonTap", {640, 90}, {260, 90});
    button->AddComponent<Image>()->color = {0.95f, 0.75f, 0.1f, 1};
    GameObject* caption = MakeUi(s, button, "Caption", {0, 0}, {260, 90});
    caption->AddComponent<Text>()->text = "Tap me";

    GameObject* hidden = MakeUi(s, canvas, "HiddenButton", {200, 90}, {200, 80});
    hidden->AddComponent<Image>();
    hidden->AddComponent<Button>();
    hidden->SetActive(false);

    GameObject* scripts = s.CreateObject("Scripts");
    auto* ctl = scripts->AddComponent<DemoController>();
    ctl->Label = text;
    // Drive looks Car up at the start of a leg and ends for good when it is empty, so this has to
    // be set before the routine first runs.
    ctl->Car = car;
    auto* btn = button->AddComponent<Button>();
    btn->onClick.push_back(Bind(ctl, "TAP", &DemoController::TAP));
    car->AddComponent<Animator>()->AddParameter("Moving", true);

    // The car's trigger reports reach the controller through a relay on the car.
    struct Relay : Component {
        std::string_view TypeName() const override { return "Relay"; }
        void Fields(FieldVisitor& v) override { v("Target", Target); }
        Ref<DemoController> Target;
        void OnTriggerEnter2D(Collider2D& other) override {
            if (DemoController* t = Target.Get()) {
                ++t->Hits;
                t->log().Write("car touched " + other.gameObject().tag());
            }
        }
    };
    car->AddComponent<Relay>()->Target = ctl;
}

}  // namespace gr
