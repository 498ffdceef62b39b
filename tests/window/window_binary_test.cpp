// The real program, started as a player would: under a virtual X display (Xvfb), and with no
// display at all. Its screenshots are read back and checked for what the Demo scene shows.
// Needs the SDL front end; a build without it has nothing here to test.
#ifdef GR_WITH_SDL
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/device/device.hpp"
#include "platform/sdl/png_file.hpp"
#include "scenes/registry.hpp"

namespace gr {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = GR_BINARY_DIR "/gridrally";

struct RunResult {
    int status = -1;
    std::string err;
};

// Runs a shell command line (ours, with fixed arguments), its stderr kept.
RunResult RunCommand(const std::string& cmd, const fs::path& dir) {
    const fs::path err_file = dir / "stderr.txt";
    RunResult r;
    const int raw = std::system((cmd + " 2>" + err_file.string() + " >/dev/null").c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err_file);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

class WindowBinary : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gridrally-window-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The Demo scene's screenshot, read back; `prefix` runs the program (Xvfb or no display).
    RgbaImage Screenshot(const std::string& prefix, const std::string& scene, int frames) {
        const fs::path png = dir_ / (scene + ".png");
        const RunResult r =
            RunCommand(prefix + " " + kBinary + " --scene " + scene + " --screenshot " +
                           png.string() + " --frames " + std::to_string(frames),
                       dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        RgbaImage image;
        std::string error;
        EXPECT_TRUE(ReadPng(png.string(), image, error)) << error;
        return image;
    }

    fs::path dir_;
};

// Runs a command on a virtual X display of its own. The server picks a free display number
// itself (-displayfd), so tests that run at the same time never share or race for one.
const char* kXvfbScript = R"sh(#!/bin/sh
d=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$d" 2>/dev/null &
x=$!
i=0
while [ ! -s "$d" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
DISPLAY=":$(head -n 1 "$d")" "$@"
rc=$?
kill $x 2>/dev/null
wait $x 2>/dev/null
rm -f "$d"
exit $rc
)sh";

// Under the sanitizers, the X and GL libraries' own leaks at exit are not ours to report.
std::string XvfbPrefix(const fs::path& dir) {
    const fs::path script = dir / "xvfb.sh";
    std::ofstream(script) << kXvfbScript;
    return "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 sh " +
           script.string();
}

const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

// A reference-canvas point (1280 x 720, y up) in the picture (top row first).
struct Probe {
    const RgbaImage& image;
    const uint8_t* At(float cx, float cy) const {
        const float s = static_cast<float>(image.width) / 1280.0f;
        const int x = static_cast<int>(cx * s), y = static_cast<int>((720.0f - cy) * s);
        return image.At(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
    }
};

// What the Demo scene shows in its first frame.
void CheckDemo(const RgbaImage& image) {
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(image.width * 9, image.height * 16) << "the view is 16:9";
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4 * 7)
        colours.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
    EXPECT_GT(colours.size(), 8u) << "the picture is blank";
    const Probe p{image};
    // The yellow "ButtonTap" at (640, 90), 260 x 90, away from its caption.
    for (auto [x, y] : {std::pair{530.0f, 110.0f}, {750.0f, 70.0f}, {640.0f, 125.0f}}) {
        const uint8_t* c = p.At(x, y);
        EXPECT_TRUE(c[0] > 200 && c[1] > 150 && c[2] < 90)
            << "button at " << x << "," << y << " is " << int(c[0]) << " " << int(c[1]) << " "
            << int(c[2]);
    }
    // The blue car at world (0, 0): the camera at (1.5, 1.5) shows 4 units above and below its
    // centre, so 90 pixels a unit, and the car lands at (505, 225).
    const uint8_t* car = p.At(505, 225);
    EXPECT_TRUE(car[2] > 150 && car[2] > car[0] + 80)
        << "car is " << int(car[0]) << " " << int(car[1]) << " " << int(car[2]);
    // The hidden button at (200, 90) is not drawn: the camera's green background shows there.
    const uint8_t* hidden = p.At(200, 90);
    EXPECT_TRUE(hidden[1] > hidden[0] + 40 && hidden[1] > hidden[2] + 40)
        << "hidden button area is " << int(hidden[0]) << " " << int(hidden[1]) << " "
        << int(hidden[2]);
    // The label "Taps: 0" at (640, 640): white letters on green.
    int bright = 0;
    for (float x = 560; x < 720; x += 2)
        for (float y = 620; y < 660; y += 2)
            if (p.At(x, y)[0] > 220 && p.At(x, y)[1] > 220) ++bright;
    EXPECT_GT(bright, 20) << "no label text";
}

TEST_F(WindowBinary, DemoUnderXvfb) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    CheckDemo(Screenshot(XvfbPrefix(dir_), "Demo", 1));
}

TEST_F(WindowBinary, ScreenshotWithoutADisplay) { CheckDemo(Screenshot(kNoDisplay, "Demo", 1)); }

TEST_F(WindowBinary, NoDisplayIsOneClearLine) {
    const RunResult r = RunCommand(std::string(kNoDisplay) + " " + kBinary +
                                       " --scene Demo --store " + (dir_ / "s.sqlite").string(),
                                   dir_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(WindowBinary, RaceSceneUnderXvfb) {
    Device device;
    RegisterGameScenes(device);
    if (!device.CanLoadScene("Track1")) GTEST_SKIP() << "no race scene is registered yet";
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    const RgbaImage image = Screenshot(XvfbPrefix(dir_), "Track1", 30);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4 * 7)
        colours.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
    EXPECT_GT(colours.size(), 8u) << "the race scene's picture is blank";
    // The mustard "ButtonMenu" at canvas (1200, 672), 140 x 60, dimmed by the start overlay:
    // sampled at its corners, away from its caption.
    const Probe p{image};
    for (auto [x, y] : {std::pair{1140.0f, 692.0f}, {1260.0f, 652.0f}}) {
        const uint8_t* c = p.At(x, y);
        EXPECT_TRUE(c[0] > 100 && c[0] > c[1] && c[1] > c[2] + 40)
            << "menu button at " << x << "," << y << " is " << int(c[0]) << " " << int(c[1])
            << " " << int(c[2]);
    }
    // The track's asphalt on the lower straight, right of the start: a dark grey.
    const uint8_t* road = p.At(900, 150);
    EXPECT_TRUE(road[0] < 110 && std::abs(road[0] - road[2]) < 30)
        << "road is " << int(road[0]) << " " << int(road[1]) << " " << int(road[2]);
}

// --frames N without a screenshot runs N frames and ends; a missing home folder is told; the sound
// back-end's probing (no sound card here) stays off stderr.
TEST_F(WindowBinary, CountedFramesEndAndStderrStaysQuiet) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    struct Case {
        std::string env, args, must_say;
    };
    const Case cases[] = {
        {"", " --scene Track1 --frames 5 --store " + (dir_ / "s.sqlite").string(), ""},
        {"env -u HOME -u XDG_DATA_HOME", " --scene Demo --frames 3",
         "No home folder was found, so progress will not be saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunCommand("GR_PRINT_PEAK_MEMORY=1 timeout 60 " + XvfbPrefix(dir_) +
                                           " " + c.env + " " + kBinary + c.args,
                                       dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("frames "), std::string::npos) << r.err;  // the run's own line
        EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
        if (!c.must_say.empty()) {
            EXPECT_NE(r.err.find(c.must_say), std::string::npos) << r.err;
        }
    }
}

}  // namespace
}  // namespace gr
#endif  // GR_WITH_SDL
