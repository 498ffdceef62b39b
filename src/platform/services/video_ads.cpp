#include "platform/services/video_ads.hpp"

#include <cmath>

#include "platform/device/device.hpp"
#include "platform/ui/ui.hpp"

namespace gr {
namespace {

// Over everything a scene draws.
constexpr int kVideoCanvasOrder = 1000;

struct VideoAdsSlot {
    explicit VideoAdsSlot(Device& device) : service(std::make_unique<VideoAdsStandIn>(device)) {}
    std::unique_ptr<VideoAds> service;
};

GameObject* Ui(Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject* o = s.CreateObject(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->AddComponent<RectUI>()->size = size;
    return o;
}

// Rounds up, so 4.2 seconds left shows as 5 and 0 appears only once the time is used up. Negative
// values count as 0.
std::string CountdownText(float remaining) {
    return std::to_string(static_cast<int>(std::ceil(remaining > 0 ? remaining : 0)));
}

}  // namespace

VideoAds& VideoAdsOf(Device& device) { return *device.Resident<VideoAdsSlot>().service; }

// Replacing the service destroys the previous one, so a reference obtained earlier from VideoAdsOf
// must not be used afterwards.
void InstallVideoAds(Device& device, std::unique_ptr<VideoAds> service) {
    if (service) device.Resident<VideoAdsSlot>().service = std::move(service);
}

// True does not promise a showing: Show also needs an active scene and fails when fail_next_ is
// set.
bool VideoAdsStandIn::IsReady(std::string_view placement) {
    return ready_ && !*playing_ && !placement.empty();
}

void VideoAdsStandIn::SetLabels(std::string title, std::string skip) {
    title_ = std::move(title);
    skip_ = std::move(skip);
}

void VideoAdsStandIn::Show(std::string_view placement, std::function<void(AdResult)> on_result) {
    Scene* scene = device_.activeScene();
    if (fail_next_ || *playing_ || !scene || placement.empty()) {
        // Any refusal uses up the forced failure, whatever caused it.
        fail_next_ = false;
        device_.log().Write("video ads: cannot show \"" + std::string(placement) + "\"");
        device_.Post([on_result] {
            if (on_result) on_result(AdResult::Failed);
        });
        return;
    }
    *playing_ = true;
    GameObject* root = scene->CreateObject("video");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kVideoCanvasOrder;
    GameObject* cover = scene->CreateObject("Cover", root);
    cover->AddComponent<RectUI>()->stretch = true;
    cover->AddComponent<Image>()->color = {0.02f, 0.02f, 0.03f, 1};

    // The "video": a screen with a car crossing it, so that something plays.
    GameObject* screen = Ui(*scene, root, "Screen", {640, 380}, {900, 480});
    screen->AddComponent<Image>()->color = {0.16f, 0.42f, 0.2f, 1};
    GameObject* road = Ui(*scene, screen, "Road", {0, -60}, {900, 120});
    road->AddComponent<Image>()->color = {0.3f, 0.3f, 0.33f, 1};
    GameObject* car = Ui(*scene, screen, "Car", {0, -60}, {180, 90});
    car->AddComponent<Image>()->sprite = "car2_full";
    car->GetComponent<Image>()->color = {0.9f, 0.2f, 0.15f, 1};
    auto* title = Ui(*scene, screen, "Title", {0, 170}, {860, 70})->AddComponent<Text>();
    title->text = title_;
    title->fontSize = 44;
    title->bold = true;

    auto* countdown = Ui(*scene, root, "Countdown", {1180, 660}, {90, 90})->AddComponent<Text>();
    countdown->fontSize = 48;
    countdown->bold = true;

    auto* player = root->AddComponent<VideoAdPlayer>();
    player->playing_ = playing_;
    player->on_result_ = std::move(on_result);
    player->Remaining = length_;
    player->Length = length_;
    player->Countdown = countdown;
    countdown->text = CountdownText(length_);

    GameObject* skip = Ui(*scene, root, "ButtonSkipVideo", {1140, 70}, {200, 64});
    skip->AddComponent<Image>()->color = {0.85f, 0.85f, 0.88f, 1};
    skip->AddComponent<Button>()->onClick.push_back(Bind(player, "SKIP", &VideoAdPlayer::SKIP));
    auto* label = Ui(*scene, skip, "Label", {0, 0}, {200, 64})->AddComponent<Text>();
    label->text = skip_;
    label->fontSize = 28;
    label->color = {0.1f, 0.1f, 0.12f, 1};
}

void VideoAdPlayer::Update() {
    if (ended_) return;
    Remaining -= device().clock().deltaTime();
    if (Text* t = Countdown.Get()) t->text = CountdownText(Remaining);
    // The car drives across the screen while the video plays.
    if (GameObject* car = gameObject().FindChild("Screen/Car")) {
        // With Length 10 and Remaining 4, done is 0.6 and the car stands at x = -360 + 432 = 72. A
        // zero length counts as done, which avoids dividing by it.
        const float done = Length > 0 ? 1 - Remaining / Length : 1;
        car->SetLocalPosition({-360 + 720 * done, -60, 0});
    }
    if (Remaining <= 0) End(AdResult::Finished);
}

void VideoAdPlayer::SKIP() {
    if (!ended_) End(AdResult::Skipped);
}

// Delivers the one result of a showing. Setting ended_ first stops later updates, skips and
// OnDestroy from reporting again, and the playing flag drops before the callback is posted, so the
// callback may start another video.
void VideoAdPlayer::Report(AdResult result) {
    ended_ = true;
    if (playing_) *playing_ = false;
    auto callback = std::move(on_result_);
    device().Post([callback, result] {
        if (callback) callback(result);
    });
}

void VideoAdPlayer::End(AdResult result) {
    // Must come before Destroy: otherwise OnDestroy could find the video still running and report
    // Failed in place of this result.
    Report(result);
    scene().Destroy(&gameObject());
}

void VideoAdPlayer::OnDestroy() {
    // The panel went away (with its scene) under a playing video: it did not finish.
    if (!ended_) Report(AdResult::Failed);
}

}  // namespace gr
