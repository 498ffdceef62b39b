#pragma once
// Resumable routines on C++20 coroutines, hosted by a component and run by the device's
// scheduler. A routine is a member function returning Routine that co_awaits one of:
//   co_await NextFrame{};        resumes in the routine phase of the next frame
//   co_await WaitSeconds{s};     resumes in the routine phase of the first later frame at which
//                                s seconds of game time have passed (0 still waits one frame)
//   co_await EndOfFrame{};       resumes in the end-of-frame phase of this frame (of the next
//                                frame when the wait is made during that phase)
//   co_await handle;             resumes right after the other routine's last step, in the same
//                                frame; at once if it has ended; never if it was stopped
// Starting a routine runs it at once up to its first wait. See docs/frame.md.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gr {

class Component;
class RoutineScheduler;

struct RoutineState {
    std::coroutine_handle<> handle;
    Component* host = nullptr;
    RoutineScheduler* scheduler = nullptr;
    std::string name;
    bool done = false;
    bool stopped = false;
    bool running = false;
    std::exception_ptr error;
    std::vector<std::weak_ptr<RoutineState>> waiters;  // routines waiting for this one to end
    // Set when the routine ends by its last step. Shared with the handles, so that a handle can
    // still tell an ended routine from a stopped one once its host has let go of the state.
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);

    ~RoutineState();
};

class Routine {
  public:
    struct promise_type {
        // Weak, since the state owns the coroutine frame that holds this promise.
        std::weak_ptr<RoutineState> state;
        Routine get_return_object() {
            auto s = std::make_shared<RoutineState>();
            s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            state = s;
            return Routine(std::move(s));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {
            if (auto s = state.lock()) s->error = std::current_exception();
        }
    };

    Routine() = default;
    Routine(Routine&&) = default;
    Routine& operator=(Routine&&) = default;
    ~Routine();
    bool empty() const { return !state_; }

  private:
    friend class Component;
    explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<RoutineState> state_;  // until started: owns the coroutine frame
};

// A weak view of a started routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {
        if (auto st = state_.lock()) finished_ = st->finished;
    }
    bool empty() const { return state_.expired() && !ever_; }
    // True while the routine has neither ended nor been stopped.
    bool Running() const {
        auto s = state_.lock();
        return s && !s->done && !s->stopped;
    }
    bool Done() const {
        auto s = state_.lock();
        return s ? s->done : (!finished_ || *finished_);
    }
    std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }

    // Waiting for another routine.
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const {}

  private:
    friend class Component;
    std::weak_ptr<RoutineState> state_;
    std::shared_ptr<const bool> finished_;  // the routine's `finished`; null for an empty handle
    bool ever_ = false;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// The device's routine queues.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const double* game_time, const uint64_t* frame)
        : time_(game_time), frame_(frame) {}

    // Where a routine's exception is reported: one line naming the routine and its component.
    void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    // Fatal: the first exception is kept (after the log line) for TakeFatalError, so that a test
    // device can rethrow it once its frame has completed.
    void SetErrorsFatal(bool fatal) { fatal_ = fatal; }
    std::exception_ptr TakeFatalError() { return std::exchange(fatal_error_, nullptr); }

    // Runs a routine's next step now, unless it has ended or been stopped. An exception thrown by
    // the step stops that routine (it never resumes) and is logged; it never leaves this call,
    // so the rest of the frame runs, and a waiter resumed from another routine's last step
    // cannot end the program.
    void Resume(const std::shared_ptr<RoutineState>& s);
    // Phase "routines": next-frame and timed waits, first waiting first resumed.
    void RunTimedWaits();
    // Phase "end of frame": end-of-frame waits registered before this phase, in order.
    void RunEndOfFrameWaits();

    void AddTimed(std::shared_ptr<RoutineState> s, double seconds);
    void AddEndOfFrame(std::shared_ptr<RoutineState> s);
    size_t PendingCount() const { return timed_.size() + end_of_frame_.size(); }

  private:
    // A timed wait is due when game time is within this of its end: the clock adds up float
    // steps in double and the waits are given in float seconds, so without it a wait of 1 s at
    // 60 frames a second could take 61 frames. Far below the shortest step (1/360 s).
    static constexpr double kDueTolerance = 1e-5;
    struct Timed {
        std::weak_ptr<RoutineState> state;
        double due;
        uint64_t first_frame;
    };
    const double* time_;
    const uint64_t* frame_;
    std::function<void(const std::string&)> log_;
    bool fatal_ = false;
    std::exception_ptr fatal_error_;
    std::vector<Timed> timed_;
    std::vector<Timed> timed_scratch_;
    std::vector<std::weak_ptr<RoutineState>> end_of_frame_;
    std::vector<std::weak_ptr<RoutineState>> end_of_frame_scratch_;
};

}  // namespace gr
