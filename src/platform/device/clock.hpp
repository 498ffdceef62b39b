#pragma once
// Game time and wall-clock time of one device, and its random source.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <random>
#include <string>

namespace gr {

class Clock {
  public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    // Game time in seconds since the device started, constant within a frame.
    float time() const { return static_cast<float>(time_); }
    double timeExact() const { return time_; }
    float deltaTime() const { return delta_; }
    uint64_t frameCount() const { return frame_; }
    // Wall-clock date and time; tests replace it.
    std::chrono::system_clock::time_point Now() const {
        return wall_ ? wall_() : std::chrono::system_clock::now();
    }
    void SetWallClock(WallClock w) { wall_ = std::move(w); }

  private:
    friend class Device;
    double time_ = 0;
    float delta_ = 0;
    uint64_t frame_ = 0;
    WallClock wall_;
};

// True once `seconds` of game time have passed since `start` (both in the clock's exact double
// time). The tolerance absorbs the rounding of adding float steps and of a start rebuilt from a
// float elapsed time, so a wait of 30 s at 60 frames a second is exactly 1800 frames from any
// start; it is far below the shortest step (1/360 s).
inline bool TimeReached(double start, double now, double seconds) {
    constexpr double kTolerance = 1e-4;
    return now - start + kTolerance >= seconds;
}

// Local date and time as "YYYY-MM-DD HH:MM:SS", for logs and files the player reads.
inline std::string LocalDateTimeText(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

class Random {
  public:
    explicit Random(uint64_t seed) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Uniform in [a, b); an empty interval [a, a) (or a reversed one) yields a.
    int Range(int a, int b) {
        if (b <= a) return a;
        std::uniform_int_distribution<int> d(a, b - 1);
        return d(gen_);
    }
    // Uniform in [a, b] for floats.
    float RangeFloat(float a, float b) {
        if (b <= a) return a;
        std::uniform_real_distribution<float> d(a, b);
        return d(gen_);
    }

  private:
    std::mt19937_64 gen_;
};

}  // namespace gr
