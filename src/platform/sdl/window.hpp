#pragma once
// The desktop front end of a device: a resizable window (1280 x 720, or the desktop's size if
// smaller; F11 full screen; HiDPI aware) showing the game's 16:9 view letterboxed, input mapped
// to touches (input_map.hpp), sound (sound.hpp) and frame pacing: logic frames at the display's
// refresh (at most 240 a second, 60 when the display does not say), each frame's step the real
// time since the last one (the device clamps it to 0.1 s). A frame is painted only when what it
// shows changed; between frames the window sleeps in the event wait. Offscreen rendering serves
// screenshots where no display exists.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "platform/sdl/painter.hpp"
#include "platform/sdl/png_file.hpp"

namespace gr {

class Device;

constexpr int kMaxFrameRate = 240;

struct WindowConfig {
    std::string title = "Grid Rally";
    // Screenshot mode: `frames` frames of the device's fixed step, then the last one is written
    // to this PNG file and the program ends.
    std::string screenshot;
    int frames = 1;
    // Without a screenshot: run exactly `frames` frames of the fixed step, each painted where it
    // changed (even when by less than a pixel), then end (for benchmarks).
    bool frames_given = false;
    // Prints the frame count and the peak resident memory on `err` at the end of the run.
    bool print_peak_memory = false;
    // Lets the sound back-end's probing print on stderr.
    bool verbose = false;
    // For the start-up benchmark: ends a few frames after the first presented one, printing
    // when that one was presented and the peak resident memory.
    bool quit_after_first_frame = false;
    // Wall-clock nanoseconds (CLOCK_REALTIME) at which the program was launched, when known: the
    // first-frame time is counted from it, else from the call.
    int64_t launch_ns = 0;
    // Scripted play: when set, the window does not run its own frame loop; it shows every frame
    // that `script` steps and hands it a screenshot function (the PNG file to write; false with
    // the reason when it cannot). Its result is the program's exit status.
    using Screenshot = std::function<bool(const std::string& path, std::string& error)>;
    std::function<int(const Screenshot&)> script;
    // Called after each frame of the window's own loop with the frame's number (from 1) and the
    // window: tests push SDL events from it and look at the window.
    std::function<void(int frame, SDL_Window* window)> after_frame;
};

// Writes what the device shows now, drawn offscreen at w x h, to a PNG file.
bool ScreenshotOffscreen(Device& device, const std::string& path, int w, int h, std::string& error);

// Exit statuses of RunDeviceWindow.
constexpr int kExitNoDisplay = 2;

// Runs the device in a window until the player closes it (or the screenshot is written).
// Returns 0, kExitNoDisplay (with one line on `err` suggesting --headless) when no display can
// be opened and no screenshot was asked for, or 1 when the screenshot cannot be written.
int RunDeviceWindow(Device& device, const WindowConfig& config, std::ostream& err);

// Draws into a w x h software surface, without any display.
class OffscreenTarget {
  public:
    OffscreenTarget(int w, int h, FontFiles fonts = {});
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    void Paint(const DrawList& list);
    // Paints over what the target shows (`before`, the list it painted last) only where `list`
    // paints something else; returns those rectangles (Painter::PaintChanges).
    std::vector<SDL_Rect> PaintOver(const DrawList& list, const DrawList& before);
    RgbaImage Read() const;
    Painter* painter() { return painter_.get(); }

  private:
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::string error_;
};

// Renders `frames` frames of the device offscreen at w x h and writes the last to a PNG.
int RenderScreenshotOffscreen(Device& device, const std::string& path, int frames, int w, int h,
                              std::ostream& err);

// CPU time this process has used so far (user and system, every thread), in milliseconds.
double ProcessCpuMs();
// Peak resident memory of this process in KiB (0 when unknown).
long PeakResidentKiB();

}  // namespace gr
