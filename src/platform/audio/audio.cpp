/*
 * Keeps the state of a sound source and passes changes on to the device's backend, if there is
 * one. State and play count change even without a backend; mute and volume are forwarded only
 * while the source plays.
 */
#include "platform/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/device/device.hpp"

namespace gr {

void AudioSource::SetMute(bool m) {
    if (mute_ == m) return;
    mute_ = m;
    if (playing_ && device().audio()) device().audio()->Refresh(*this);
}

void AudioSource::SetVolume(float v) {
    // NaN would pass through the clamp.
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, 0.0f, 1.0f);
    if (volume_ == v) return;
    volume_ = v;
    if (playing_ && device().audio()) device().audio()->Refresh(*this);
}

void AudioSource::Play() {
    playing_ = true;
    ++play_count_;
    if (device().audio()) device().audio()->Play(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (object() && device().audio()) device().audio()->Stop(*this);
}

}  // namespace gr
