/*
 * Adds up the sounding voices one sample at a time and turns the sum into 16-bit output. Play()
 * and PlayLoop() add voices and mark those that must make room as fading; only Mix() removes a
 * voice, once NextSample() reports it done. Each voice adds to its bus, the bus gains step towards
 * their targets, and the limited sum is written out. Nothing here locks, so calls must not overlap
 * between threads.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {
// Below the knee the signal passes unchanged; above it, it bends smoothly towards a ceiling just under
// full scale, which it never reaches.
float SoftLimit(float x) {
    // Dividing by room gives the curve slope 1 at the knee, so there is no corner: 1.0 becomes 0.8
    // + 0.15 * tanh(1.33), about 0.93.
    constexpr float knee = 0.8f, room = 0.95f - knee;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    const float bent = knee + room * std::tanh((a - knee) / room);
    return std::copysign(bent, x);
}
} // namespace

// At 48000 Hz a fade lasts 240 samples (5 ms) and a bus step is 1/960, so a full swing takes 20
// ms.
Mixer::Mixer(int sampleRate)
    : _rate(sampleRate), _fadeLength(std::max(1, sampleRate / 200)), _busStep(1.0f / (0.02f * sampleRate)) {}

Mixer::ClipId Mixer::AddClip(std::shared_ptr<const SoundClip> clip) {
    _clips.push_back(std::move(clip));
    return static_cast<ClipId>(_clips.size()) - 1;
}

void Mixer::SetVoiceLimits(int total, int perClip) {
    _maxVoices = std::max(1, total);
    _maxPerClip = std::max(1, perClip);
}

void Mixer::SetBusGain(Bus bus, float gain) {
    _busTarget[static_cast<int>(bus)] = std::clamp(gain, 0.0f, 1.0f);
}

void Mixer::SnapBusGains() {
    for (int b = 0; b < 2; ++b)
        _busGain[b] = _busTarget[b];
}

void Mixer::Retire(Voice& voice) {
    // A voice already fading keeps its count; restarting it would make the sound jump back up.
    if (voice.fade < 0) voice.fade = _fadeLength;
}

void Mixer::Play(ClipId clip, float gain, float pitch, Bus bus) {
    if (clip < 0 || clip >= static_cast<ClipId>(_clips.size()) || !_clips[clip] || gain <= 0.0f ||
        _clips[clip]->samples.empty())
        return;
    // The oldest sounding voice of the same clip (or, past the total, of any clip) makes room.
    auto oldest = [&](bool sameClip) -> Voice* {
        Voice* found = nullptr;
        int count = 0;
        for (Voice& v : _voices)
            if (v.fade < 0 && !v.loop && (!sameClip || v.clip == clip)) {
                ++count;
                if (!found || v.started < found->started) found = &v;
            }
        const int limit = sameClip ? _maxPerClip : _maxVoices;
        return count >= limit ? found : nullptr;
    };
    // The same clip goes first: with 16 voices sounding, 4 of them this clip, retiring one leaves
    // 15 and the second check retires nothing.
    if (Voice* v = oldest(true)) Retire(*v);
    if (Voice* v = oldest(false)) Retire(*v);
    _voices.push_back({clip, 0.0, gain, std::clamp(pitch, 0.25f, 4.0f), bus, false, -1, _counter++});
}

void Mixer::PlayLoop(ClipId clip, float gain) {
    for (Voice& v : _voices)
        if (v.loop) {
            v.loop = false;
            Retire(v);
        }
    // Tested after the old loop is retired, so a clip of -1 simply stops the music.
    if (clip < 0 || clip >= static_cast<ClipId>(_clips.size()) || !_clips[clip] ||
        _clips[clip]->samples.empty())
        return;
    _voices.push_back({clip, 0.0, gain, 1.0f, Bus::Music, true, -1, _counter++});
}

float Mixer::NextSample(Voice& voice, bool& done) {
    const std::vector<float>& s = _clips[voice.clip]->samples;
    const size_t n = s.size();
    const size_t i = static_cast<size_t>(voice.position);
    const float frac = static_cast<float>(voice.position - static_cast<double>(i));
    const float a = s[i];
    const float b = i + 1 < n ? s[i + 1] : (voice.loop ? s[0] : 0.0f);
    float value = (a + (b - a) * frac) * voice.gain;
    if (voice.fade >= 0) {
        value *= static_cast<float>(voice.fade) / static_cast<float>(_fadeLength);
        if (--voice.fade <= 0) done = true;
    }
    voice.position += voice.pitch;
    if (voice.position >= static_cast<double>(n)) {
        if (voice.loop)
            voice.position -= static_cast<double>(n);
        else
            done = true;
    }
    return value;
}

void Mixer::Mix(int16_t* out, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        float bus[2] = {0.0f, 0.0f};
        for (size_t v = 0; v < _voices.size();) {
            bool done = false;
            bus[static_cast<int>(_voices[v].bus)] += NextSample(_voices[v], done);
            if (done) {
                // The last voice takes this slot, so v stays put to let it play this sample too;
                // the order changes, which is why age is read from started.
                _voices[v] = _voices.back();
                _voices.pop_back();
            } else {
                ++v;
            }
        }
        float sum = 0.0f;
        for (int b = 0; b < 2; ++b) {
            if (_busGain[b] < _busTarget[b]) _busGain[b] = std::min(_busTarget[b], _busGain[b] + _busStep);
            if (_busGain[b] > _busTarget[b]) _busGain[b] = std::max(_busTarget[b], _busGain[b] - _busStep);
            sum += bus[b] * _busGain[b];
        }
        out[k] = static_cast<int16_t>(std::lround(SoftLimit(sum) * 32767.0f));
    }
}
