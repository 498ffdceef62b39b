#include "platform/sdl/window.hpp"

#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iomanip>

#include "platform/device/device.hpp"
#include "platform/render/collect.hpp"
#include "platform/sdl/input_map.hpp"
#include "platform/sdl/sound.hpp"

namespace gr {
namespace {

// Frames that the start-up measurement runs before it reads the memory peak.
constexpr int kStartupFrames = 10;
// How far a vertex must move for a frame to be painted: the turn clock's hand is painted when it
// moved by a pixel.
constexpr float kRepaintPixels = 1.0f;
// Frames in a row without a change on screen, or with only slow ones, after which logic frames
// slow down.
constexpr int kIdleFrames = 30;

int64_t RealtimeNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns the allocator's free memory to the system (only the program's own heap: no mapping
// of a file is touched).
void GiveBackFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Starts looping sources that were asked to play before the sound device was open.
void ResumeLoops(Device& device, AudioBackend& backend) {
    Scene* s = device.activeScene();
    if (!s) return;
    for (AudioSource* a : s->FindComponents<AudioSource>())
        if (a->isPlaying() && a->loop) backend.Play(*a);
}

bool SaveScreenshot(const RgbaImage& image, const std::string& path, std::ostream& err) {
    std::string error;
    if (!WritePng(path, image, error)) {
        err << "gridrally: " << error << "\n";
        return false;
    }
    return true;
}

ViewGeometry Measure(SDL_Window* window, SDL_Renderer* renderer) {
    ViewGeometry g;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer, &g.output_w, &g.output_h) != 0) {
        g.output_w = ww;
        g.output_h = wh;
    }
    g.scale_x = ww > 0 ? static_cast<float>(g.output_w) / static_cast<float>(ww) : 1.0f;
    g.scale_y = wh > 0 ? static_cast<float>(g.output_h) / static_cast<float>(wh) : 1.0f;
    g.view = LetterboxView(g.output_w, g.output_h);
    return g;
}

}  // namespace

double ProcessCpuMs() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// ---- offscreen ------------------------------------------------------------------------------

OffscreenTarget::OffscreenTarget(int w, int h, FontFiles fonts)
    : w_(std::max(1, w)), h_(std::max(1, h)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = SDL_GetError();
        return;
    }
    painter_ = std::make_unique<Painter>(renderer_, std::move(fonts));
    painter_->SetSurface(surface_);
}

OffscreenTarget::~OffscreenTarget() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::Paint(const DrawList& list) {
    if (!renderer_) return;
    painter_->Paint(list, SDL_Rect{0, 0, w_, h_}, w_, h_);
    SDL_RenderPresent(renderer_);
}

std::vector<SDL_Rect> OffscreenTarget::PaintOver(const DrawList& list, const DrawList& before) {
    if (!renderer_) return {};
    std::vector<SDL_Rect> rects = painter_->PaintChanges(list, &before, SDL_Rect{0, 0, w_, h_}, w_, h_);
    SDL_RenderPresent(renderer_);
    return rects;
}

RgbaImage OffscreenTarget::Read() const {
    RgbaImage image;
    if (!surface_) return image;
    image.width = w_;
    image.height = h_;
    image.pixels.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
    SDL_LockSurface(surface_);
    for (int y = 0; y < h_; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) +
                          static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch);
        std::copy(row, row + static_cast<size_t>(w_) * 4,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) *
                                                                     static_cast<size_t>(w_) * 4));
    }
    SDL_UnlockSurface(surface_);
    return image;
}

// Reads the game's view back from the window's renderer.
static bool ReadView(SDL_Renderer* renderer, const SDL_Rect& view, RgbaImage& image, std::string& error) {
    image.width = view.w;
    image.height = view.h;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    if (SDL_RenderReadPixels(renderer, &view, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             image.width * 4) != 0) {
        error = std::string("cannot read the frame back: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool ScreenshotOffscreen(Device& device, const std::string& path, int w, int h, std::string& error) {
    OffscreenTarget target(w, h);
    if (!target.ok()) {
        error = "cannot render offscreen: " + target.error();
        return false;
    }
    DrawList list;
    DrawCache(true).Collect(device, list);
    target.Paint(list);
    return WritePng(path, target.Read(), error);
}

int RenderScreenshotOffscreen(Device& device, const std::string& path, int frames, int w, int h,
                              std::ostream& err) {
    OffscreenTarget target(w, h);
    if (!target.ok()) {
        err << "gridrally: cannot render offscreen: " << target.error() << "\n";
        return 1;
    }
    device.SetScreenSize(w, h);
    DrawList list;
    DrawCache cache;
    device.onRender = [&](Device& d) {
        cache.Collect(d, list);
        target.Paint(list);
    };
    for (int i = 0; i < std::max(1, frames); ++i) device.Step();
    device.onRender = nullptr;
    return SaveScreenshot(target.Read(), path, err) ? 0 : 1;
}

// ---- the window -----------------------------------------------------------------------------

namespace {

// Keeps stderr quiet while a noisy library opens (the sound back-ends print their probing).
class QuietStderr {
  public:
    explicit QuietStderr(bool quiet) {
        if (!quiet) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

// Whether the renderer draws through OpenGL on a software rasteriser (Mesa's llvmpipe, softpipe
// or swrast, as under Xvfb): SDL's own software renderer on the window's surface then costs
// less, and keeps the frame from one present to the next, so that only what changed is painted
// and sent to the display.
bool OnSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    const std::string gl(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}

// Whether the machine has a graphics device for OpenGL to run on (a DRM node). Without one,
// Mesa's GL can only be its software rasteriser: the window then never loads it (some 80 MB and
// a slower start), and draws with SDL's software renderer from the first frame.
bool HasGraphicsDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

bool ShowsAgain(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return true;
        default:
            return false;
    }
}

}  // namespace

int RunDeviceWindow(Device& device, const WindowConfig& config, std::ostream& err) {
    const int64_t start_ns = config.launch_ns > 0 ? config.launch_ns : RealtimeNs();
    const bool screenshot = !config.screenshot.empty();
    // A screenshot or a fixed number of frames runs the fixed step as fast as it can, painting
    // every frame.
    const bool counted = screenshot || config.frames_given;
    // Touches and mouse stay apart: SDL must not turn one into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL falls back to its offscreen driver when there is no display; that counts as none
    // unless it was asked for (SDL_VIDEODRIVER).
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool asked_driver = asked && asked[0];
    std::string reason;
    if (!asked_driver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = SDL_GetError();
    } else {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!asked_driver && (driver == "offscreen" || driver == "dummy")) {
            reason = "SDL found only its " + driver + " video driver";
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    }
    if (!reason.empty()) {
        if (screenshot) {
            const int rc =
                RenderScreenshotOffscreen(device, config.screenshot, config.frames, 1280, 720, err);
            SDL_Quit();
            return rc;
        }
        err << "gridrally: no display found (" << reason
            << "); to play without a window, use --headless --script FILE\n";
        SDL_Quit();
        return kExitNoDisplay;
    }
    // The window: 1280 x 720, or the largest 16:9 size that the desktop holds.
    int win_w = 1280, win_h = 720;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        const float fit = std::min({1.0f, static_cast<float>(desktop.w) / 1280.0f,
                                    static_cast<float>(desktop.h) / 720.0f});
        win_w = std::max(320, static_cast<int>(1280 * fit));
        win_h = std::max(180, static_cast<int>(720 * fit));
    }
    SDL_Window* window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         win_w, win_h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        err << "gridrally: cannot open a window (" << SDL_GetError()
            << "); to play without a window, use --headless --script FILE\n";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kExitNoDisplay;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    // Scripts and counted frames run as fast as they come; play follows the display's refresh.
    const Uint32 pacing = config.script || counted ? 0 : SDL_RENDERER_PRESENTVSYNC;
    // A renderer named in SDL_RENDER_DRIVER is used as it is.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    SDL_Renderer* renderer = nullptr;
    if (chosen || HasGraphicsDevice())
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | pacing);
    if (renderer && !chosen && OnSoftwareGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) {
        // The window's own surface (shared memory under X11), not a texture shown through GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        err << "gridrally: cannot draw in the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_StopTextInput();
    int status = 0;
    {
        Painter painter(renderer);
        if (!painter.fontsOk()) device.log().Write("fonts unavailable: texts are not drawn");
        InputMapper input(device);
        // The sound device is opened, and its bank made, on a thread of its own once the first
        // frame is shown: with no sound server, SDL's probing of the back-ends takes some 90 ms,
        // which would hold the second frame back. It is installed at the first frame after.
        std::unique_ptr<SdlSound> sound;
        std::future<std::unique_ptr<SdlSound>> opening;
        auto install_sound = [&](bool wait) {
            if (!opening.valid()) return;
            if (!wait && opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
            sound = opening.get();
            if (sound->ok()) {
                device.SetAudio(sound.get());
                ResumeLoops(device, *sound);
            } else {
                device.log().Write("no sound device: the game stays silent (" + sound->error() + ")");
                sound.reset();
            }
        };
        DrawCache cache;
        DrawList list, shown;  // this frame's, and the last one painted
        bool repaint = true;   // the window must be painted whatever the list says
        bool painted = false;  // this frame painted
        int paints = 0;
        ViewGeometry geometry = Measure(window, renderer);
        // SDL's software renderer draws into the window's surface, which keeps its pixels from
        // one present to the next: a frame paints and sends only the rectangles that changed.
        // A GL back buffer holds nothing after a present: every frame is painted whole.
        SDL_RendererInfo info{};
        const bool keeps_frame = SDL_GetRendererInfo(renderer, &info) == 0 &&
                                 (info.flags & SDL_RENDERER_SOFTWARE) && SDL_GetWindowSurface(window);
        std::vector<SDL_Rect> changed;  // what the frame painted, to be presented
        auto paint = [&]() {
            if (keeps_frame) painter.SetSurface(SDL_GetWindowSurface(window));
            const bool over = keeps_frame && !repaint;
            changed = painter.PaintChanges(list, over ? &shown : nullptr, geometry.view,
                                           geometry.output_w, geometry.output_h);
            std::swap(list, shown);
            repaint = false;
        };
        uint64_t listed = 0;   // the scene load that `list` and `shown` were made of
        uint64_t trimmed = 0;  // the scene load whose first frame gave the free heap back
        // A new scene: the last frames' lists of the old one are let go before the new one is
        // collected (they hold its blocks), and its first frame is painted whole.
        auto forget_old_scene = [&](Device& d) {
            if (d.sceneLoads() == listed) return;
            listed = d.sceneLoads();
            list = DrawList{};
            shown = DrawList{};
            repaint = true;
        };
        auto present = [&]() {
            if (!keeps_frame) {
                SDL_RenderPresent(renderer);
            } else if (!changed.empty()) {
                SDL_RenderFlush(renderer);
                SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
            }
            changed.clear();
            if (device.sceneLoads() != trimmed) {
                // A scene's first frame is shown: the old scene and the load's and the first
                // collection's scratch are freed, and the heap they leave is given back to the
                // system before the frames after it make the cached track layer (a mapping of
                // its own) and open the sound device.
                trimmed = device.sceneLoads();
                GiveBackFreeHeap();
            }
        };
        // A frame is painted only when its list paints something else than the last painted
        // one (a pixel or one colour step apart), or when the window was exposed.
        device.onRender = [&](Device& d) {
            forget_old_scene(d);
            cache.Collect(d, list);
            if (!repaint && !counted && PaintsTheSame(list, shown, kRepaintPixels)) return;
            paint();
            painted = true;
            if (!changed.empty()) ++paints;
        };
        if (config.script) {
            // The script steps the device; every frame it steps is drawn and shown.
            device.onRender = [&](Device& d) {
                SDL_PumpEvents();
                const ViewGeometry now = Measure(window, renderer);
                if (!SDL_RectEquals(&now.view, &geometry.view)) repaint = true;
                geometry = now;
                forget_old_scene(d);
                cache.Collect(d, list);
                paint();
                present();
            };
            status = config.script([&](const std::string& path, std::string& error) {
                cache.Collect(device, list);
                paint();
                RgbaImage image;
                const bool read = ReadView(renderer, geometry.view, image, error);
                present();
                return read && WritePng(path, image, error);
            });
        }
        SDL_DisplayMode mode;
        int refresh = 0;
        if (SDL_GetWindowDisplayMode(window, &mode) == 0) refresh = mode.refresh_rate;
        // Logic frames follow the display's refresh (at most 240 a second), or 60 a second when
        // the display does not say.
        const int rate = refresh > 0 ? std::min(refresh, kMaxFrameRate) : 60;
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 period = std::max<Uint64>(1, freq / static_cast<Uint64>(rate));
        Uint64 last = SDL_GetPerformanceCounter();
        Uint64 due = last;
        bool running = !config.script, text_input = false;
        int windowed_w = win_w, windowed_h = win_h;
        int frame = 0;
        double first_present_ms = 0, first_cpu_ms = 0;
        auto handle = [&](const SDL_Event& e) {
            const InputMapper::Action a = input.Handle(e, geometry);
            if (a == InputMapper::Action::Quit) running = false;
            if (a == InputMapper::Action::ToggleFullscreen) {
                const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                if (!full) SDL_GetWindowSize(window, &windowed_w, &windowed_h);
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                // Without a window manager no resize follows the way back: give the window its
                // size again so that the view is measured on it.
                if (full) SDL_SetWindowSize(window, windowed_w, windowed_h);
                repaint = true;
            }
            if (ShowsAgain(e)) repaint = true;
            if (e.type == SDL_WINDOWEVENT) geometry = Measure(window, renderer);
        };
        // SDL's dummy and offscreen drivers cannot wait for events (SDL would poll every
        // millisecond): they sleep until the frame is due instead.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const bool can_wait = driver != "dummy" && driver != "offscreen";
        int unpainted = 0;  // frames in a row that painted nothing, or only slow changes
        int in_a_row = 0;     // frames in a row that painted
        while (running) {
            // Sleep in the event wait until the next logic frame is due; an event runs it at once.
            SDL_Event e;
            for (;;) {
                const Uint64 now = SDL_GetPerformanceCounter();
                if (counted || now >= due) break;
                const Uint64 ms = ((due - now) * 1000 + freq - 1) / freq;
                if (!can_wait) {
                    SDL_Delay(static_cast<Uint32>(ms));
                    continue;
                }
                if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<Uint64>(1, ms)))) {
                    handle(e);
                    unpainted = 0;
                    break;
                }
            }
            while (SDL_PollEvent(&e)) handle(e);
            if (!running) break;
            const SDL_Rect was = geometry.view;
            geometry = Measure(window, renderer);
            if (!SDL_RectEquals(&was, &geometry.view)) repaint = true;
            if (geometry.view.w != device.screenWidth() || geometry.view.h != device.screenHeight())
                device.SetScreenSize(geometry.view.w, geometry.view.h);
            const Uint64 now = SDL_GetPerformanceCounter();
            const double dt = frame == 0 || counted
                                  ? device.options().fixed_step
                                  : static_cast<double>(now - last) / static_cast<double>(freq);
            last = now;
            // While nothing changes on screen (the player thinks), or only slowly (the turn
            // clock's hand, a pixel at a time), logic frames come at most every 50 ms: still
            // under the device's clamp of one step, so game time, routines and the turn timer
            // run exactly as at the full rate. A frame that paints a faster change (a car, the
            // camera) or an event brings the full rate back.
            const Uint64 step = unpainted >= kIdleFrames ? std::max(period, freq / 20) : period;
            due = std::max(due + step, now + step / 2);
            painted = false;
            install_sound(false);
            device.Step(dt);
            input.AfterStep();
            if (sound) sound->Poll();
            ++frame;
            if (screenshot && frame >= std::max(1, config.frames)) {
                RgbaImage image;
                std::string why;
                if (!ReadView(renderer, geometry.view, image, why)) {
                    err << "gridrally: " << why << "\n";
                    status = 1;
                } else if (!SaveScreenshot(image, config.screenshot, err)) {
                    status = 1;
                }
                running = false;
            }
            if (config.frames_given && frame >= config.frames) running = false;
            if (painted) present();
            // A change painted on three frames in a row is a fast one (a car, the camera); one
            // painted every few frames is slow (the turn clock's hand, a pixel at a time, with
            // now and then a step of its fill).
            in_a_row = painted ? in_a_row + 1 : 0;
            const bool fast = in_a_row >= 3;
            unpainted = fast ? 0 : unpainted + 1;
            if (frame == 1) {
                first_present_ms = static_cast<double>(RealtimeNs() - start_ns) / 1e6;
                first_cpu_ms = ProcessCpuMs();
            }
            if (config.quit_after_first_frame && frame >= kStartupFrames) {
                // The memory peak is read once the sound bank is in too, a few frames on.
                install_sound(true);
                err << "first frame presented after " << std::fixed << std::setprecision(1)
                    << first_present_ms << " ms (CPU " << first_cpu_ms
                    << " ms); peak resident memory " << PeakResidentKiB()
                    << " KiB\n";
                running = false;
            }
            if (frame == 1 && !screenshot) {
                // The back-ends' noise on machines without a sound card is kept off stderr, the
                // whole process's while the device opens: the game itself writes there only with
                // --verbose, which keeps the noise, and the figures printed for benchmarks wait
                // for the device.
                opening = std::async(std::launch::async, [quiet = !config.verbose]() {
                    QuietStderr silence(quiet);
                    return std::make_unique<SdlSound>();
                });
            }
            if (config.after_frame) config.after_frame(frame, window);
            // The keyboard's text input follows the focused text field.
            Scene* scene = device.activeScene();
            const bool want_text = scene && device.ui().Focused(*scene);
            if (want_text != text_input) {
                text_input = want_text;
                if (want_text)
                    SDL_StartTextInput();
                else
                    SDL_StopTextInput();
            }
        }
        // A device still opening is waited for (the peak below counts it), not put to use.
        if (opening.valid()) opening.wait();
        if (config.print_peak_memory)
            err << "frames " << frame << ", painted " << paints << " (" << painter.layerHits()
                << " over the cached track, " << painter.overlayHits()
                << " still runs laid from their images); peak resident memory "
                << PeakResidentKiB() << " KiB\n";
        device.Quit();
        device.onRender = nullptr;
        if (sound) sound->StopAll();
        device.SetAudio(nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    return status;
}

}  // namespace gr
