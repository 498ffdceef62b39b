#include "platform/routine/routine.hpp"

#include "platform/scene/component.hpp"

namespace gr {

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

Routine::~Routine() = default;

void Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // The routine's last step is done: the ones waiting for it resume now, in the order they
    // began to wait. Keep the state alive while they run, since they may stop our host.
    std::shared_ptr<RoutineState> self = h.promise().state.lock();
    if (!self) return;
    self->done = true;
    *self->finished = true;
    // Still marked running while the waiters run, so that nothing frees this frame under us.
    auto waiters = std::move(self->waiters);
    self->waiters.clear();
    if (self->scheduler) {
        for (auto& w : waiters) {
            if (auto ws = w.lock()) self->scheduler->Resume(ws);
        }
    }
    self->running = false;
}

bool RoutineHandle::await_ready() const {
    // A routine whose state is gone has either ended (go on at once) or been stopped or died
    // with its host (never go on): `finished_` tells which.
    auto s = state_.lock();
    if (s) return s->done;
    return !finished_ || *finished_;
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto s = state_.lock();
    // A stopped routine never ends: whoever waits for it waits until its own host goes.
    if (s && !s->stopped) s->waiters.push_back(h.promise().state);
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto st = h.promise().state.lock();
    st->scheduler->AddTimed(st, 0.0);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto st = h.promise().state.lock();
    st->scheduler->AddTimed(st, seconds);
}

void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto st = h.promise().state.lock();
    st->scheduler->AddEndOfFrame(st);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done || s->stopped || s->running || !s->handle) return;
    s->running = true;
    s->handle.resume();
    if (!s->done) s->running = false;  // a finished routine clears it in its final step
    if (s->error) {
        auto e = std::exchange(s->error, nullptr);
        s->stopped = true;
        std::string what = "an unknown exception";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        if (log_) {
            const std::string name = s->name.empty() ? std::string("(unnamed)") : s->name;
            const std::string host = s->host ? s->host->DebugName() : std::string("nothing");
            log_("routine " + name + " on " + host + " stopped by an exception: " + what);
        }
        if (fatal_ && !fatal_error_) fatal_error_ = e;
    }
}

void RoutineScheduler::AddTimed(std::shared_ptr<RoutineState> s, double seconds) {
    timed_.push_back({s, *time_ + seconds, *frame_ + 1});
}

void RoutineScheduler::AddEndOfFrame(std::shared_ptr<RoutineState> s) {
    end_of_frame_.push_back(s);
}

void RoutineScheduler::RunTimedWaits() {
    // Waits added while this phase runs go to timed_ and are looked at from the next frame on;
    // waits that are not yet due keep their place ahead of them.
    timed_scratch_.clear();
    timed_scratch_.swap(timed_);
    std::vector<Timed> kept;
    for (size_t i = 0; i < timed_scratch_.size(); ++i) {
        Timed& t = timed_scratch_[i];
        auto s = t.state.lock();
        if (!s || s->stopped || s->done) continue;
        if (*frame_ >= t.first_frame && *time_ + kDueTolerance >= t.due) {
            Resume(s);
        } else {
            kept.push_back(std::move(t));
        }
    }
    if (!kept.empty()) {
        kept.insert(kept.end(), std::make_move_iterator(timed_.begin()),
                    std::make_move_iterator(timed_.end()));
        timed_.swap(kept);
    }
}

void RoutineScheduler::RunEndOfFrameWaits() {
    end_of_frame_scratch_.clear();
    end_of_frame_scratch_.swap(end_of_frame_);
    for (auto& w : end_of_frame_scratch_) {
        if (auto s = w.lock()) Resume(s);
    }
    end_of_frame_scratch_.clear();
}

}  // namespace gr
