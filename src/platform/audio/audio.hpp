#pragma once
// Audio sources with mute, volume and play. The device's audio backend makes the sound; the
// headless device has none, and sources then stay silent.

#include <string>

#include "platform/scene/component.hpp"

namespace gr {

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    // Mute or volume changed while playing.
    virtual void Refresh(AudioSource& source) = 0;
};

class AudioSource : public Cloneable<AudioSource> {
public:
    std::string_view TypeName() const override { return "AudioSource"; }
    void Fields(FieldVisitor& v) override {
        v("clip", clip);
        v("mute", mute_);
        v("volume", volume_);
        v("playCount", play_count_);
    }
    std::string clip;  // a sound of the device's sound bank ("click", "music", ...)
    bool loop = false;
    bool playOnAwake = false;

    bool mute() const { return mute_; }
    void SetMute(bool m);
    float volume() const { return volume_; }
    void SetVolume(float v);
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return play_count_; }
    // Set by the backend when a one-shot sound has finished.
    void MarkStopped() { playing_ = false; }

protected:
    void OnEnable() override {
        if (playOnAwake) Play();
    }
    void OnDisable() override { Stop(); }

private:
    bool mute_ = false;
    float volume_ = 1.0f;
    bool playing_ = false;
    int play_count_ = 0;
};

}  // namespace gr
