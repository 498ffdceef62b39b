// SDL events onto the device's touches, without a display: events are made by hand.
// Needs the SDL front end; a build without it has nothing here to test.
#ifdef GR_WITH_SDL
#include "platform/sdl/input_map.hpp"

#include <gtest/gtest.h>

#include "platform/device/device.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

// SDL_Event is a union, so the type decides which member gets the position. Any type but motion is
// filled as a left-button event.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// A 1280 x 800 window: the 16:9 view is 1280 x 720 with 40-pixel bars above and below.
ViewGeometry Tall() {
    ViewGeometry g;
    g.output_w = 1280;
    g.output_h = 800;
    // The view must come from the same size as output_w and output_h, since nothing here ties them
    // together. For 1280 x 800 the spare height is 800 - 720 = 80, split into 40 above and 40
    // below.
    g.view = LetterboxView(1280, 800);
    return g;
}

TEST(Letterbox, FitsSixteenByNine) {
    struct Case {
        int w, h;
        SDL_Rect view;
    };
    // The cases are an exact fit, bars above and below, bars at the sides ((2000 - 1280) / 2 =
    // 360), and a one-pixel window, whose 9/16 of a pixel of height must still give a view of 1 x
    // 1.
    for (const Case& c : {Case{1280, 720, {0, 0, 1280, 720}}, Case{1280, 800, {0, 40, 1280, 720}},
                          Case{2000, 720, {360, 0, 1280, 720}}, Case{1, 1, {0, 0, 1, 1}}}) {
        const SDL_Rect v = LetterboxView(c.w, c.h);
        // SDL_Rect has no equality operator, so the fields are compared one by one.
        EXPECT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.view.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.view.h) << c.w << "x" << c.h;
    }
}

TEST(InputMap, MouseIsFingerZeroInViewPixelsYUp) {
    Device device;
    InputMapper map(device);
    const ViewGeometry g = Tall();
    map.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 40 + 700), g);  // 20 pixels above the view's bottom
    // Each stage keeps the same order: Handle takes the event, Step runs the device, AfterStep
    // follows, and only then is the input read.
    device.Step();
    map.AfterStep();
    ASSERT_EQ(device.input().touchCount(), 1);
    EXPECT_EQ(device.input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(device.input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(device.input().GetTouch(0).position.x, 100);
    EXPECT_FLOAT_EQ(device.input().GetTouch(0).position.y, 20);

    // Window row 400 is 360 below the view's top and 720 - 360 = 360 above its bottom, so this y
    // is the same in either direction. The press above, 20 rather than 700, is what proves that y
    // points up.
    map.Handle(Mouse(SDL_MOUSEMOTION, 300, 40 + 360), g);
    device.Step();
    map.AfterStep();
    EXPECT_EQ(device.input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(device.input().GetTouch(0).position.y, 360);

    map.Handle(Mouse(SDL_MOUSEBUTTONUP, 300, 40 + 360), g);
    device.Step();
    map.AfterStep();
    // A released touch is still counted in the step that reports it as Ended, so the count is 1
    // here and reaches 0 only in a later step.
    ASSERT_EQ(device.input().touchCount(), 1);
    EXPECT_EQ(device.input().GetTouch(0).phase, TouchPhase::Ended);

    // A hover with no button down is no touch.
    map.Handle(Mouse(SDL_MOUSEMOTION, 500, 500), g);
    device.Step();
    device.Step();
    EXPECT_EQ(device.input().touchCount(), 0);
}

// Press and release both arrive before any step runs. The button must still see a whole click, and
// exactly one: a count of 0 means that it was lost, 2 that it was repeated.
TEST(InputMap, AClickWithinOneFrameStillTaps) {
    Device device;
    int taps = 0;
    struct Counter : Component {
        std::string_view TypeName() const override { return "Counter"; }
        // A local struct cannot use the test's local variables, so the counter gets the address of
        // taps when the scene is built.
        int* taps = nullptr;
        void Tap() { ++*taps; }
    };
    device.RegisterScene("T", [&](Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* b = s.CreateObject("Button", canvas);
        b->SetLocalPosition({640, 360, 0});
        b->AddComponent<RectUI>()->size = {200, 100};
        b->AddComponent<Image>();
        auto* counter = b->AddComponent<Counter>();
        counter->taps = &taps;
        b->AddComponent<Button>()->onClick.push_back(Bind(counter, "Tap", &Counter::Tap));
    });
    device.LoadScene("T");
    device.Step();
    InputMapper map(device);
    const ViewGeometry g = Tall();
    // Window row 400 less the 40-pixel bar is 360 down the view, which is 360 up from its bottom:
    // the click lands on the button's own position, (640, 360).
    map.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 640, 400), g);
    map.Handle(Mouse(SDL_MOUSEBUTTONUP, 640, 400), g);
    for (int i = 0; i < 3; ++i) {
        device.Step();
        map.AfterStep();
    }
    EXPECT_EQ(taps, 1);
}

TEST(InputMap, TouchFingersWheelAndKeys) {
    Device device;
    InputMapper map(device);
    ViewGeometry g;  // 1280 x 720, no bars
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's
    // pixels: 0.25 * 1280 = 320 and 0.75 * 1280 = 960.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    map.Handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), g);
    map.Handle(finger(SDL_FINGERDOWN, 99, 0.75f, 0.5f), g);
    device.Step();
    map.AfterStep();
    ASSERT_EQ(device.input().touchCount(), 2);
    EXPECT_FLOAT_EQ(device.input().GetTouch(0).position.x, 320);
    EXPECT_FLOAT_EQ(device.input().GetTouch(1).position.x, 960);
    // The ids only have to differ; the test does not ask for SDL's 77 and 99 to be kept.
    EXPECT_NE(device.input().GetTouch(0).fingerId, device.input().GetTouch(1).fingerId);
    map.Handle(finger(SDL_FINGERUP, 77, 0.25f, 0.5f), g);
    map.Handle(finger(SDL_FINGERUP, 99, 0.75f, 0.5f), g);
    device.Step();
    map.AfterStep();
    device.Step();
    EXPECT_EQ(device.input().touchCount(), 0);

    // The wheel zooms at the mouse's place.
    map.Handle(Mouse(SDL_MOUSEMOTION, 200, 620), g);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the fractional field is set and the whole-number y is left alone, so the mapper has to
    // read preciseY.
    wheel.wheel.preciseY = 2;
    map.Handle(wheel, g);
    device.Step();
    EXPECT_FLOAT_EQ(device.input().wheel(), 2);
    EXPECT_FLOAT_EQ(device.input().wheelPosition().y, 100);

    map.Handle(Key(SDLK_ESCAPE), g);
    device.Step();
    EXPECT_TRUE(device.input().escapePressed());
    // Window actions come back from Handle itself and need no step, whereas Escape is read from
    // the device's input after one.
    EXPECT_EQ(map.Handle(Key(SDLK_F11), g), InputMapper::Action::ToggleFullscreen);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(map.Handle(quit, g), InputMapper::Action::Quit);
}

TEST(InputMap, TypingGoesToTheFocusedField) {
    Device device;
    // Filled in when the scene is built, so it may be used only after the load and the step below.
    InputField* field = nullptr;
    device.RegisterScene("T", [&](Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* f = s.CreateObject("Field", canvas);
        f->AddComponent<RectUI>();
        field = f->AddComponent<InputField>();
    });
    device.LoadScene("T");
    device.Step();
    InputMapper map(device);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zoé");
    // Text changes the field inside Handle, with no step in between, and has no position, so a
    // default geometry will do.
    map.Handle(text, {});
    EXPECT_EQ(field->text, "") << "no field has the keyboard";
    field->focused = true;
    map.Handle(text, {});
    EXPECT_EQ(field->text, "Zoé");
    // In UTF-8 the "é" takes two bytes, so the text goes from 4 bytes to 2. Removing a single byte
    // would leave half a character behind.
    map.Handle(Key(SDLK_BACKSPACE), {});
    EXPECT_EQ(field->text, "Zo") << "backspace removes a whole code point";
    // Escape while typing still reaches the game as Escape; Return ends the editing.
    map.Handle(Key(SDLK_RETURN), {});
    EXPECT_FALSE(field->focused);
    // Return has taken the focus away, so this second backspace must change nothing.
    map.Handle(Key(SDLK_BACKSPACE), {});
    EXPECT_EQ(field->text, "Zo");
}

}  // namespace
}  // namespace gr
#endif  // GR_WITH_SDL
