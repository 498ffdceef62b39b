// F11 in the real window, under a virtual X display (Xvfb, started here) larger than the window
// and with no window manager: full screen fills the display, and F11 again gives the window, and
// the game's view, the windowed size back at once (no window manager sends the resize that
// would otherwise put the view right).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/device/device.hpp"
#include "platform/render/render_components.hpp"
#include "platform/sdl/window.hpp"

namespace gr {
namespace {

// An Xvfb server on a free display, for the test's lifetime.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const char* screen) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number_ += c;
        close(fds[0]);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool ok() const { return !number_.empty(); }
    std::string name() const { return ":" + number_; }

  private:
    pid_t pid_ = -1;
    std::string number_;
};

void Push(SDL_EventType type, SDL_Keycode key = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_KEYDOWN) {
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
    }
    SDL_PushEvent(&e);
}

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Size& s) { return o << s.w << "x" << s.h; }

// Opens the window on a small scene, presses F11, F11 again, and closes it; the window's and the
// view's sizes along the way, as text: before, full, full view, after, after view.
std::string RunAndMeasure() {
    Device device;
    device.RegisterScene("T", [](Scene& s) {
        auto* camera = s.CreateObject("Main Camera");
        camera->SetPosition({0, 0, -10});
        camera->AddComponent<Camera>()->orthographicSize = 4;
    });
    device.LoadScene("T");

    // Each step waits 30 frames (half a second) for the X server's answer.
    Size before, full, full_view, after, after_view;
    WindowConfig config;
    config.after_frame = [&](int frame, SDL_Window* window) {
        auto size = [window] {
            Size s;
            SDL_GetWindowSize(window, &s.w, &s.h);
            return s;
        };
        const Size view{device.screenWidth(), device.screenHeight()};
        if (frame == 10) {
            before = size();
            Push(SDL_KEYDOWN, SDLK_F11);
        } else if (frame == 40) {
            full = size();
            full_view = view;
            Push(SDL_KEYDOWN, SDLK_F11);
        } else if (frame == 70) {
            after = size();
            after_view = view;
            Push(SDL_QUIT);
        }
    };
    std::ostringstream err;
    if (RunDeviceWindow(device, config, err) != 0) return err.str();
    std::ostringstream out;
    for (const Size& s : {before, full, full_view, after, after_view}) out << s.w << " " << s.h << " ";
    return out.str();
}

TEST(Fullscreen, F11TwiceGivesTheViewTheWindowsSizeAgain) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    VirtualDisplay display("1920x1080x24");
    ASSERT_TRUE(display.ok());
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");

    // The window runs in a child process, so that SDL's video state (and what the display's
    // libraries keep until the process ends) stays out of this one; it sends the sizes back.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const std::string sizes = RunAndMeasure();
        const bool sent = write(fds[1], sizes.data(), sizes.size()) == static_cast<ssize_t>(sizes.size());
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    std::string sizes;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) sizes.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sizes;
    std::istringstream in(sizes);
    Size before, full, full_view, after, after_view;
    for (Size* s : {&before, &full, &full_view, &after, &after_view}) in >> s->w >> s->h;
    ASSERT_TRUE(in) << sizes;

    EXPECT_EQ(before, (Size{1280, 720}));
    EXPECT_EQ(full, (Size{1920, 1080}));  // otherwise F11 did nothing and the test shows nothing
    EXPECT_EQ(full_view, (Size{1920, 1080}));
    EXPECT_EQ(after, (Size{1280, 720}));
    EXPECT_EQ(after_view, (Size{1280, 720}));
}

}  // namespace
}  // namespace gr
