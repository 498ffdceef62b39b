// The sound bank and the mixer backend, on SDL's dummy audio driver (no sound card needed).
// Needs the SDL front end; a build without it has nothing here to test.
#ifdef GR_WITH_SDL
#include "platform/sdl/sound.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/device/device.hpp"

namespace gr {
namespace {

TEST(SoundBank, EverySoundIsMadeAndFitsItsLength) {
    struct Case {
        const char* name;
        double min_s, max_s;
    };
    for (const Case& c : {Case{"click", 0.02, 0.2}, Case{"music", 8, 30}, Case{"engine", 0.2, 2},
                          Case{"crash", 0.2, 2}, Case{"finish", 0.3, 2}, Case{"medal", 0.3, 2}}) {
        const SoundBuffer b = SynthesiseSound(c.name);
        EXPECT_GE(b.seconds(), c.min_s) << c.name;
        EXPECT_LE(b.seconds(), c.max_s) << c.name;
        // Starting from 0 makes an empty buffer fail the silence check too.
        int peak = 0;
        // Samples are widened to int first, so -32768 becomes 32768, which int16_t cannot hold,
        // and is caught as clipping.
        for (int16_t s : b.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << c.name << " is silent";
        EXPECT_LT(peak, 32767) << c.name << " clips";
    }
    // An unknown name gives an empty buffer, not an error.
    EXPECT_TRUE(SynthesiseSound("no such sound").samples.empty());
    EXPECT_EQ(SynthesiseSound("crash").samples, SynthesiseSound("crash").samples)
        << "the same every run";
}

class SoundBackend : public ::testing::Test {
  protected:
    void SetUp() override {
        // This must come before SdlSound is made, because SDL reads the variable when it opens the
        // audio. The final 1 replaces a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        sound_ = std::make_unique<SdlSound>();
        // Skipping here leaves click_ and music_ null. The test body does not run, but TearDown
        // still does.
        if (!sound_->ok()) GTEST_SKIP() << "no dummy audio driver: " << sound_->error();
        device_.SetAudio(sound_.get());
        device_.RegisterScene("T", [this](Scene& s) {
            click_ = s.CreateObject("Click")->AddComponent<AudioSource>();
            click_->clip = "click";
            music_ = s.CreateObject("Music")->AddComponent<AudioSource>();
            music_->clip = "music";
            music_->loop = true;
        });
        device_.LoadScene("T");
        device_.Step();
    }
    void TearDown() override {
        // The device is given a plain pointer to the backend, so it is detached before the backend
        // is destroyed.
        device_.SetAudio(nullptr);
        sound_.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Mixer channels now playing.
    int PlayingChannels() const { return sound_->playingChannels(); }

    Device device_;
    std::unique_ptr<SdlSound> sound_;
    AudioSource* click_ = nullptr;
    AudioSource* music_ = nullptr;
};

TEST_F(SoundBackend, OneShotsEndAndLoopsGoOn) {
    click_->Play();
    music_->Play();
    EXPECT_EQ(PlayingChannels(), 2);
    // The click lasts 60 ms; the dummy driver plays in real time.
    for (int i = 0; i < 100 && click_->isPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sound_->Poll();
    }
    EXPECT_FALSE(click_->isPlaying());
    EXPECT_TRUE(music_->isPlaying());
    music_->Stop();
    // Stop frees the channel at once; no Poll is needed before counting.
    EXPECT_EQ(PlayingChannels(), 0);
}

TEST_F(SoundBackend, MuteAndVolumeReachTheChannel) {
    music_->SetVolume(0.5f);
    music_->Play();
    // Finds the first channel with a volume of 0 or more, which is enough while a single source
    // plays. A result of -1 means no channel has one, so the 0 expected under mute also shows that
    // the channel is still held.
    auto volume = [this] {
        for (int ch = 0; ch < SdlSound::kChannels; ++ch)
            if (sound_->channelVolume(ch) >= 0) return sound_->channelVolume(ch);
        return -1;
    };
    EXPECT_EQ(volume(), SdlSound::kMaxVolume / 2);
    music_->SetMute(true);
    EXPECT_EQ(volume(), 0) << "a muted source plays silently, so that unmuting resumes it";
    music_->SetMute(false);
    music_->SetVolume(1);
    EXPECT_EQ(volume(), SdlSound::kMaxVolume);
    // Playing again restarts the sound on the same channel rather than adding a second one.
    music_->Play();
    EXPECT_EQ(PlayingChannels(), 1);
}

TEST_F(SoundBackend, AnUnloadedSceneTakesItsSoundsAlong) {
    music_->Play();
    device_.RegisterScene("Empty", [](Scene&) {});
    device_.LoadScene("Empty");
    device_.Step();
    // The checks go through the backend and not through music_, whose scene has been replaced by
    // now.
    sound_->Poll();
    EXPECT_EQ(PlayingChannels(), 0);
}

}  // namespace
}  // namespace gr
#endif  // GR_WITH_SDL
