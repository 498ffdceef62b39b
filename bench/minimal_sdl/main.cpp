// The smallest SDL2 program that does what the game's window does at start: open a 1280 x 720
// window, make a renderer (accelerated with vsync, else software) and present frames. The
// start-up benchmark (bench/startup.sh) runs it beside the game under the same video driver.
// With GR_QUIT_AFTER_FIRST_FRAME it prints, like the game, when its first frame was presented and
// its peak resident memory, and ends ten frames later.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

long long RealtimeNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double ProcessCpuMs() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

int main(int, char**) {
    const char* launch = std::getenv("GR_LAUNCH_NS");
    const long long start = launch ? std::atoll(launch) : RealtimeNs();
    const char* quit_env = std::getenv("GR_QUIT_AFTER_FIRST_FRAME");
    const bool quit_early = quit_env && quit_env[0] && std::strcmp(quit_env, "0") != 0;
    // GR_FRAMES=N: present N frames, as fast as they come, then end, printing the peak memory.
    const char* frames_env = std::getenv("GR_FRAMES");
    const int frames = frames_env ? std::atoi(frames_env) : 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1,
                           SDL_RENDERER_ACCELERATED | (frames > 0 ? 0 : SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 2;
    }
    double first_ms = 0, first_cpu = 0;
    bool running = true;
    for (int frame = 1; running; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 38, 128, 51, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (frame == 1) {
            first_ms = static_cast<double>(RealtimeNs() - start) / 1e6;
            first_cpu = ProcessCpuMs();
        }
        if (quit_early && frame >= 10) {
            std::fprintf(stderr,
                         "first frame presented after %.1f ms (CPU %.1f ms); peak resident memory "
                         "%ld KiB\n",
                         first_ms, first_cpu, PeakResidentKiB());
            running = false;
        }
        if (frames > 0 && frame >= frames) {
            std::fprintf(stderr, "frames %d; peak resident memory %ld KiB\n", frame,
                         PeakResidentKiB());
            running = false;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
