#pragma once
// Runs a poll in the service phase of every frame (docs/frame.md, phase 2), from Start until
// Stop or destruction, by posting itself again each time it runs. A network endpoint uses it to
// take what has arrived without ever blocking a frame.

#include <cstdint>
#include <functional>
#include <memory>

namespace gr {

class Device;

class ServicePhasePoll {
  public:
    ServicePhasePoll(Device& device, std::function<void()> poll);
    ~ServicePhasePoll();
    ServicePhasePoll(const ServicePhasePoll&) = delete;
    ServicePhasePoll& operator=(const ServicePhasePoll&) = delete;

    // The first poll runs in the next service phase.
    void Start();
    void Stop();
    bool running() const { return running_; }

  private:
    void Schedule(uint64_t generation);
    Device& device_;
    std::function<void()> poll_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    uint64_t generation_ = 0;
    bool running_ = false;
};

}  // namespace gr
