/*
 * Builds the service page out of ordinary scene objects under one root canvas, so it needs no
 * state outside the scene. A call clears earlier pages by name, lays out cover, title, rows and
 * button, and ties the button to a component on the root. With no active scene the call does
 * nothing.
 */
#include "platform/services/service_screen.hpp"

#include "platform/device/device.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

constexpr int kScreenOrder = 1000;  // above every canvas of the game
// Rows step down 36 units from y = 570, so the fourteenth lands at 570 - 36 * 13 = 102, just above
// the close button at y = 50. Rows past that are left out silently.
constexpr size_t kMaxRows = 14;

class ServiceScreen : public Component {
  public:
    std::string_view TypeName() const override { return "ServiceScreen"; }
    void Close() { scene().Destroy(&gameObject()); }
};

GameObject* Place(Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject* o = s.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->AddComponent<RectUI>()->size = size;
    return o;
}

Text* Line(Scene& s, GameObject* parent, const std::string& name, Vec2 at, const std::string& t,
           float size) {
    auto* text = Place(s, parent, name, at, {1100, size * 1.4f})->AddComponent<Text>();
    text->text = t;
    text->fontSize = size;
    return text;
}

}  // namespace

void ShowServiceScreen(Device& device, const std::string& title,
                       const std::vector<std::string>& rows) {
    Scene* s = device.activeScene();
    if (!s) return;
    // The search goes by object name, so it must match the name given to the new root below, or
    // pages would pile up.
    for (GameObject* old : s->FindAllNamed("ServiceScreen")) s->Destroy(old);
    GameObject* root = s->CreateObject("ServiceScreen");
    root->AddComponent<Canvas>()->sortingOrder = kScreenOrder;
    auto* screen = root->AddComponent<ServiceScreen>();
    GameObject* cover = s->CreateObject("Background", root);
    cover->AddComponent<RectUI>()->stretch = true;
    cover->AddComponent<Image>()->color = {0.07f, 0.09f, 0.13f, 0.97f};
    Line(*s, root, "Title", {640, 650}, title, 44)->bold = true;
    for (size_t i = 0; i < rows.size() && i < kMaxRows; ++i)
        Line(*s, root, "Row" + std::to_string(i + 1), {640, 570 - 36.0f * static_cast<float>(i)},
             rows[i], 24)
            ->align = Text::Align::Left;
    GameObject* close = Place(*s, root, "ButtonClose", {640, 50}, {240, 60});
    close->AddComponent<Image>()->color = {0.95f, 0.75f, 0.1f, 1};
    Line(*s, close, "Text", {0, 0}, "Close", 28)->color = {0.1f, 0.1f, 0.1f, 1};
    close->AddComponent<Button>()->onClick.push_back(Bind(screen, "Close", &ServiceScreen::Close));
}

}  // namespace gr
