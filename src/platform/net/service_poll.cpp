#include "platform/net/service_poll.hpp"

#include "platform/device/device.hpp"

namespace gr {

ServicePhasePoll::ServicePhasePoll(Device& device, std::function<void()> poll)
    : device_(device), poll_(std::move(poll)) {}

ServicePhasePoll::~ServicePhasePoll() { *alive_ = false; }

void ServicePhasePoll::Start() {
    if (running_) return;
    running_ = true;
    Schedule(++generation_);
}

void ServicePhasePoll::Stop() {
    running_ = false;
    ++generation_;
}

void ServicePhasePoll::Schedule(uint64_t generation) {
    // A callback posted while the service phase runs is delivered in the next frame's.
    device_.Post([this, alive = alive_, generation] {
        if (!*alive || generation != generation_) return;
        poll_();
        if (*alive && generation == generation_) Schedule(generation);
    });
}

}  // namespace gr
