#pragma once
// The video-ads service: rewarded videos shown full screen, by placement name. The game asks
// whether a placement is ready, shows it, and hears once how it ended (finished, skipped or
// failed); like every service's, that answer arrives in the service phase of a later frame
// (Device::Post), never inside the call that showed the video.
//
// Each device has one service, the stand-in below unless another was installed. The stand-in
// plays a "video" of its own: a full-screen panel over the active scene with a countdown that
// finishes the video when it reaches zero, and a skip button.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace gr {

class Device;
class Text;

enum class AdResult { Failed, Skipped, Finished };

class VideoAds {
  public:
    virtual ~VideoAds() = default;
    virtual bool IsReady(std::string_view placement) = 0;
    // Shows the placement; `on_result` is called once, in a later frame's service phase.
    virtual void Show(std::string_view placement, std::function<void(AdResult)> on_result) = 0;
};

// The device's ads service.
VideoAds& VideoAdsOf(Device& device);
// Replaces the device's ads service (a platform's own, or a test's).
void InstallVideoAds(Device& device, std::unique_ptr<VideoAds> service);

class VideoAdsStandIn : public VideoAds {
  public:
    explicit VideoAdsStandIn(Device& device) : device_(device) {}
    bool IsReady(std::string_view placement) override;
    void Show(std::string_view placement, std::function<void(AdResult)> on_result) override;

    // Whether videos are available (true by default); no video is ready while one plays.
    void SetReady(bool ready) { ready_ = ready; }
    // The next Show fails at once, without a panel.
    void FailNextShow() { fail_next_ = true; }
    // How long a video runs, in seconds of game time.
    void SetLength(float seconds) { length_ = seconds; }
    // The panel's words, in the player's language: its title and the skip button's label.
    void SetLabels(std::string title, std::string skip);
    bool playing() const { return *playing_; }

  private:
    Device& device_;
    bool ready_ = true;
    bool fail_next_ = false;
    // Shared with the panel, which may outlive this service when another is installed.
    std::shared_ptr<bool> playing_ = std::make_shared<bool>(false);
    float length_ = 5;
    std::string title_ = "Video", skip_ = "Skip";
};

// The stand-in's panel: counts down, then reports the video finished; its skip button reports
// it skipped; a panel that goes away with its scene before either reports it failed.
class VideoAdPlayer : public Cloneable<VideoAdPlayer> {
  public:
    std::string_view TypeName() const override { return "VideoAdPlayer"; }
    void Fields(FieldVisitor& v) override {
        v("Remaining", Remaining);
        v("Length", Length);
    }
    float Remaining = 0;
    float Length = 5;
    Ref<Text> Countdown;
    void SKIP();

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    friend class VideoAdsStandIn;
    void Report(AdResult result);
    void End(AdResult result);
    std::shared_ptr<bool> playing_;
    std::function<void(AdResult)> on_result_;
    bool ended_ = false;
};

}  // namespace gr
