#include "platform/sdl/sound.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace gr {
namespace {

constexpr double kTau = 6.283185307179586;

double NoteHz(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

// Mono samples in [-1, 1], turned into 16-bit samples. The tones and noises are kept as a list
// and mixed a block of samples at a time, in single precision: mixed whole, a 16-second tune
// would need 2.8 MB of floats beside its 1.4 MB of samples. Each sample is the same sum, in the
// same order, as when the whole track was mixed at once.
class Track {
  public:
    explicit Track(double seconds) : size_(static_cast<size_t>(seconds * kSoundRate)) {}

    // A tone from `start` for `length` seconds: a mix of sine harmonics under an envelope with a
    // short attack and an exponential decay.
    void Tone(double start, double length, double hz, double gain, double decay = 6.0,
              double harmonics = 0.3, double hz_end = 0) {
        Part& p = Add(false, start, length, gain);
        p.hz = hz;
        p.hz_end = hz_end <= 0 ? hz : hz_end;
        p.harmonics = harmonics;
        // The decay by one factor a sample, and the harmonics from the fundamental's sine and
        // cosine (sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin^2 x)): one sine and one
        // cosine a sample instead of three sines and an exponential.
        p.step_decay = std::exp(-decay / kSoundRate);
    }
    // A burst of noise (a deterministic generator: the same sound every run).
    void Noise(double start, double length, double gain, double decay) {
        Add(true, start, length, gain).decay = decay;
    }
    SoundBuffer Samples() {
        constexpr size_t kBlock = 4096;
        SoundBuffer b;
        b.samples.reserve(size_);
        std::vector<float> block(kBlock);
        for (size_t first = 0; first < size_; first += kBlock) {
            const size_t end = std::min(size_, first + kBlock);
            std::fill(block.begin(), block.end(), 0.0f);
            for (Part& p : parts_) p.Mix(block.data(), first, end);
            for (size_t i = first; i < end; ++i)
                b.samples.push_back(static_cast<int16_t>(
                    std::lround(std::clamp(block[i - first], -1.0f, 1.0f) * 32000.0f)));
        }
        return b;
    }

  private:
    // A tone or a noise, with where it has got to.
    struct Part {
        bool noise = false;
        size_t a = 0, n = 0;  // first sample and sample count
        double length = 0, hz = 0, hz_end = 0, gain = 0, harmonics = 0, step_decay = 1, decay = 0;
        size_t i = 0;  // the next of its samples
        double phase = 0, decayed = 1, low = 0;
        uint32_t state = 0x9E3779B9u;

        // Adds its samples in [first, end) to `block[sample - first]`; those before `first` are
        // in the blocks before.
        void Mix(float* block, size_t first, size_t end) {
            for (; i < n && a + i < end; ++i) {
                const double t = static_cast<double>(i) / kSoundRate;
                if (noise) {
                    state = state * 1664525u + 1013904223u;
                    const double white =
                        static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
                    low += 0.25 * (white - low);  // a little darker than white noise
                    const double release = std::min(1.0, (length - t) / 0.01);
                    block[a + i - first] +=
                        static_cast<float>(gain * low * release * std::exp(-decay * t));
                    continue;
                }
                const double f = hz + (hz_end - hz) * (t / length);
                phase += kTau * f / kSoundRate;
                const double attack = std::min(1.0, t / 0.005);
                const double release = std::min(1.0, (length - t) / 0.01);
                const double env = attack * release * decayed;
                const double s1 = std::sin(phase), c1 = std::cos(phase);
                const double s =
                    s1 + harmonics * 2 * s1 * c1 + harmonics * 0.5 * s1 * (3 - 4 * s1 * s1);
                block[a + i - first] += static_cast<float>(gain * env * s / (1 + 1.5 * harmonics));
                decayed *= step_decay;
            }
        }
    };
    Part& Add(bool noise, double start, double length, double gain) {
        Part& p = parts_.emplace_back();
        p.noise = noise;
        p.a = static_cast<size_t>(start * kSoundRate);
        p.n = static_cast<size_t>(length * kSoundRate);
        p.length = length;
        p.gain = gain;
        return p;
    }

    size_t size_;
    std::vector<Part> parts_;
};

SoundBuffer Music() {
    // Eight bars at 120 beats a minute (16 s), in C major: a bass on each beat and a melody of
    // eighth notes, the loop ending where it began.
    const double beat = 0.5;
    Track t(32 * beat);
    const int bass[8] = {-21, -21, -16, -16, -19, -19, -14, -14};  // C3 C3 F3 F3 D3 D3 G3 G3
    for (int bar = 0; bar < 8; ++bar)
        for (int b = 0; b < 4; ++b)
            t.Tone((bar * 4 + b) * beat, beat * 0.9, NoteHz(bass[bar]), 0.22, 3.0, 0.5);
    const int melody[64] = {3, 7, 10, 7,  3,  7,  10, 15, 8,  12, 15, 12, 8,  12, 15, 20,
                            5, 8, 12, 8,  5,  8,  12, 17, 10, 14, 17, 14, 10, 14, 17, 22,
                            3, 7, 10, 15, 14, 10, 7,  3,  8,  12, 15, 20, 17, 15, 12, 8,
                            5, 8, 12, 17, 15, 12, 8,  5,  10, 14, 17, 14, 10, 7,  5,  2};
    for (int i = 0; i < 64; ++i)
        t.Tone(i * beat / 2, beat / 2 * 0.95, NoteHz(melody[i] - 12), 0.14, 5.0, 0.2);
    return t.Samples();
}

}  // namespace

std::vector<std::string> SoundNames() {
    return {"click", "music", "engine", "crash", "finish", "medal"};
}

SoundBuffer SynthesiseSound(const std::string& name) {
    if (name == "click") {
        Track t(0.06);
        t.Tone(0, 0.06, 1320, 0.5, 60, 0.1);
        return t.Samples();
    }
    if (name == "music") return Music();
    if (name == "engine") {
        Track t(0.7);
        t.Tone(0, 0.7, 70, 0.35, 1.5, 0.9, 150);
        t.Tone(0, 0.7, 140, 0.12, 1.5, 0.5, 300);
        return t.Samples();
    }
    if (name == "crash") {
        Track t(0.6);
        t.Noise(0, 0.6, 0.9, 7);
        t.Tone(0, 0.3, 90, 0.5, 10, 0.3, 40);
        return t.Samples();
    }
    if (name == "finish") {
        Track t(0.75);
        const int notes[4] = {3, 7, 10, 15};  // C5 E5 G5 C6
        for (int i = 0; i < 4; ++i)
            t.Tone(i * 0.12, i == 3 ? 0.39 : 0.14, NoteHz(notes[i]), 0.35, 4, 0.4);
        return t.Samples();
    }
    if (name == "medal") {
        Track t(1.0);
        t.Tone(0, 1.0, NoteHz(15), 0.3, 3, 0.2);
        t.Tone(0.12, 0.88, NoteHz(22), 0.25, 3, 0.2);
        t.Tone(0.24, 0.76, NoteHz(27), 0.2, 3, 0.1);
        return t.Samples();
    }
    return {};
}

SdlSound::SdlSound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // SDL converts to whatever the device wants, so the bank's format is fixed.
    SDL_AudioSpec want{}, have{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlSound::Mix;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device stays paused (silent, its callback not called) until the bank is made.
    for (const std::string& name : SoundNames()) buffers_[name] = SynthesiseSound(name);
    open_ = true;
    owners_.resize(kChannels);
    SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
    if (!open_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::Mix(void* self, Uint8* stream, int bytes) {
    auto* me = static_cast<SdlSound*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    // The device is stereo and every sound mono: each sample goes to both sides. The sum is made
    // a piece at a time on the device thread's stack: nothing is allocated while the sound plays
    // (an allocation there would also give the device's thread a heap of its own).
    constexpr size_t kPiece = 1024;
    int32_t sum[kPiece];
    size_t frames = static_cast<size_t>(bytes) / sizeof(int16_t) / 2;
    while (frames > 0) {
        const size_t n = std::min(frames, kPiece);
        std::fill(sum, sum + n, 0);
        for (Channel& c : me->channels_) {
            if (!c.sound || c.sound->samples.empty()) continue;
            const std::vector<int16_t>& src = c.sound->samples;
            for (size_t i = 0; i < n && c.sound; ++i) {
                sum[i] += src[c.at] * c.volume / kMaxVolume;
                if (++c.at >= src.size()) {
                    c.at = 0;
                    if (!c.loop) c.sound = nullptr;  // a one-shot has ended
                }
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const auto v = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
        out += 2 * n;
        frames -= n;
    }
}

void SdlSound::Halt(int channel) {
    SDL_LockAudioDevice(device_);
    for (int i = 0; i < kChannels; ++i)
        if (channel < 0 || i == channel) channels_[i].sound = nullptr;
    SDL_UnlockAudioDevice(device_);
}

int SdlSound::playingChannels() const {
    if (!open_) return 0;
    SDL_LockAudioDevice(device_);
    int n = 0;
    for (const Channel& c : channels_) n += c.sound ? 1 : 0;
    SDL_UnlockAudioDevice(device_);
    return n;
}

int SdlSound::channelVolume(int channel) const {
    if (!open_ || channel < 0 || channel >= kChannels) return -1;
    SDL_LockAudioDevice(device_);
    const Channel& c = channels_[channel];
    const int v = c.sound ? c.volume : -1;
    SDL_UnlockAudioDevice(device_);
    return v;
}

int SdlSound::VolumeOf(const AudioSource& source) {
    if (source.mute()) return 0;
    return static_cast<int>(std::lround(std::clamp(source.volume(), 0.0f, 1.0f) * kMaxVolume));
}

int SdlSound::ChannelOf(const AudioSource& source) const {
    for (size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i].source == &source && !owners_[i].entity.expired())
            return static_cast<int>(i);
    return -1;
}

void SdlSound::Play(AudioSource& source) {
    if (!open_) return;
    auto it = buffers_.find(source.clip);
    if (it == buffers_.end() || it->second.samples.empty()) return;
    int channel = ChannelOf(source);
    if (channel < 0) {
        for (int i = 0; i < kChannels; ++i) {
            if (channelVolume(i) < 0) {
                channel = i;
                break;
            }
        }
    }
    if (channel < 0) return;  // every channel busy: this sound is dropped
    SDL_LockAudioDevice(device_);
    channels_[channel] = {&it->second, 0, source.loop, VolumeOf(source)};
    SDL_UnlockAudioDevice(device_);
    owners_[static_cast<size_t>(channel)] = {source.weak_from_this(), &source};
}

void SdlSound::Stop(AudioSource& source) {
    if (!open_) return;
    const int channel = ChannelOf(source);
    if (channel < 0) return;
    Halt(channel);
    owners_[static_cast<size_t>(channel)] = {};
}

void SdlSound::Refresh(AudioSource& source) {
    if (!open_) return;
    const int channel = ChannelOf(source);
    if (channel < 0) return;
    SDL_LockAudioDevice(device_);
    channels_[channel].volume = VolumeOf(source);
    SDL_UnlockAudioDevice(device_);
}

void SdlSound::Poll() {
    if (!open_) return;
    for (size_t i = 0; i < owners_.size(); ++i) {
        Owner& o = owners_[i];
        if (!o.source) continue;
        if (o.entity.expired()) {
            // Its source is gone (scene unloaded): the sound goes with it.
            Halt(static_cast<int>(i));
            o = {};
        } else if (channelVolume(static_cast<int>(i)) < 0) {
            o.source->MarkStopped();
            o = {};
        }
    }
}

void SdlSound::StopAll() {
    if (!open_) return;
    Halt(-1);
    for (Owner& o : owners_) o = {};
}

}  // namespace gr
