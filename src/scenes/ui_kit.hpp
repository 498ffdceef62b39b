#pragma once
// The construction helpers that every scene builder with screen UI shares: canvases, UI
// rectangles, images, two-language text groups and buttons on the 1280 x 720 reference canvas.

#include <string>

#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"

namespace gr {

// A text in both languages.
struct Words {
    const char* en;
    const char* fr;
};

// Colours of the game's screen UI. Texts on panels and buttons keep a contrast of at least
// 4.5:1 against what lies under them.
struct UiStyle {
    // Opaque: nothing under a panel (the race's turn clock) shows through it.
    static constexpr Color kPanel{0.12f, 0.14f, 0.18f, 1};
    static constexpr Color kButton{0.95f, 0.72f, 0.12f, 1};
    static constexpr Color kButtonText{0.1f, 0.1f, 0.12f, 1};
    static constexpr Color kText{0.96f, 0.96f, 0.96f, 1};
    static constexpr Color kDim{0, 0, 0, 0.55f};
    static constexpr Color kClear{0, 0, 0, 0};
};

class UiKit {
  public:
    // `french`: the text groups show their French variant at build, else the English one.
    UiKit(Scene& scene, bool french) : s_(scene), french_(french) {}
    bool french() const { return french_; }

    GameObject* Canvas(const std::string& name, int order, GameObject* parent);
    GameObject* Ui(GameObject* parent, const std::string& name, Vec2 at, Vec2 size);
    GameObject* Stretch(GameObject* parent, const std::string& name);
    Image* AddImage(GameObject* o, const std::string& sprite, Color color, bool raycast = true);
    // A text group: `name` with the children "English" and "French", tagged by language; the
    // build language's variant is shown, the other hidden.
    GameObject* Texts(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Words w,
                      float font = 30, Color color = UiStyle::kText);
    // A button with a label group "Label" and its bindings.
    GameObject* MakeButton(GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                           Words label, Event bindings);
    // A plain text (numbers and names, the same in both languages).
    Text* Label(GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                const std::string& text, float font = 30, Color color = UiStyle::kText);

  private:
    Scene& s_;
    bool french_;
};

}  // namespace gr
