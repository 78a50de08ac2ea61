#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A mono sound held in memory, as floats in -1..1 at the mixer's rate.
struct SoundClip {
    std::vector<float> samples;
};

// Mixes clips into 16-bit mono samples, pulled one block at a time by whoever owns the clock (a frame's
// worth per game frame). Voices are limited per clip and in total: a voice pushed out fades over a few
// milliseconds instead of stopping dead. Two buses (effects and music) ramp to their gains, so muting
// never clicks, and a soft limiter above -2 dBFS keeps any
// pile-up under -0.5 dBFS.
class Mixer {
public:
    enum class Bus { Effects, Music };
    using ClipId = int;

    explicit Mixer(int sampleRate);
    int SampleRate() const { return _rate; }

    ClipId AddClip(std::shared_ptr<const SoundClip> clip);
    // Starts a clip; pitch scales its playback speed (1 = as recorded). Gain 0 or an unknown clip does
    // nothing.
    void Play(ClipId clip, float gain = 1.0f, float pitch = 1.0f, Bus bus = Bus::Effects);
    // Starts a looping clip on the music bus, replacing the one playing.
    void PlayLoop(ClipId clip, float gain);
    // Bus gains glide there over 20 ms; SnapBusGains() jumps (before anything has been heard).
    void SetBusGain(Bus bus, float gain);
    void SnapBusGains();
    void SetVoiceLimits(int total, int perClip);

    void Mix(int16_t* out, size_t count);
    size_t ActiveVoices() const { return _voices.size(); }

private:
    struct Voice {
        ClipId clip;
        double position = 0.0;
        float gain, pitch;
        Bus bus;
        bool loop = false;
        int fade = -1; // samples left of a fade-out; -1 while playing
        uint64_t started;
    };
    void Retire(Voice& voice);
    float NextSample(Voice& voice, bool& done);

    int _rate;
    std::vector<std::shared_ptr<const SoundClip>> _clips;
    std::vector<Voice> _voices;
    int _maxVoices = 16, _maxPerClip = 4;
    int _fadeLength;
    float _busTarget[2] = {1.0f, 1.0f}, _busGain[2] = {1.0f, 1.0f}, _busStep;
    uint64_t _counter = 0;
};
