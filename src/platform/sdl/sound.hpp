#pragma once
// The sound bank and the audio backend: SDL's audio device with a small mixer of our own (the
// sounds are ours, synthesised at start-up, so no decoder library is needed). Every sound is
// synthesised by our own code: "click" (a short tone), "music" (a simple looping tune), "engine",
// "crash", "finish" and "medal" (short effects). Each source plays on a mixer channel of its own,
// at its volume, silent while muted. With no sound device the backend stays silent and reports no
// error.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"

namespace gr {

constexpr int kSoundRate = 44100;

// A synthesised sound: 16-bit mono samples (the mixer plays each on both sides; kept in stereo,
// the bank would hold every sample twice).
struct SoundBuffer {
    std::vector<int16_t> samples;
    double seconds() const { return static_cast<double>(samples.size()) / kSoundRate; }
};

// The names of the bank, and each one's samples.
std::vector<std::string> SoundNames();
SoundBuffer SynthesiseSound(const std::string& name);

class SdlSound final : public AudioBackend {
  public:
    static constexpr int kChannels = 16;
    static constexpr int kMaxVolume = 128;

    // Opens the sound device; on failure `ok()` is false and every call does nothing.
    SdlSound();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool ok() const { return open_; }
    const std::string& error() const { return error_; }

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Refresh(AudioSource& source) override;
    // Once a frame: marks finished one-shot sources as stopped.
    void Poll();
    // Stops every sound.
    void StopAll();
    // Channels playing now, and a channel's volume (-1 when it is not playing).
    int playingChannels() const;
    int channelVolume(int channel) const;

  private:
    struct Owner {
        std::weak_ptr<Entity> entity;
        AudioSource* source = nullptr;
    };
    // One mixer channel; read by the device's thread, changed under its lock.
    struct Channel {
        const SoundBuffer* sound = nullptr;  // none: silent
        size_t at = 0;                       // next sample
        bool loop = false;
        int volume = kMaxVolume;
    };
    int ChannelOf(const AudioSource& source) const;
    static int VolumeOf(const AudioSource& source);
    static void Mix(void* self, Uint8* stream, int bytes);
    void Halt(int channel);  // -1: all

    bool open_ = false;
    std::string error_;
    SDL_AudioDeviceID device_ = 0;
    std::map<std::string, SoundBuffer> buffers_;
    Channel channels_[kChannels];
    std::vector<Owner> owners_;
};

}  // namespace gr
