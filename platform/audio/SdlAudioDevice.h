#pragma once
#include <cstdint>

#include "platform/audio/AudioDevice.h"

// SDL's audio output in queue mode: each frame's block is queued behind a short lead of silence. The
// lead is laid again after the queue ran dry (a hitch), and blocks are dropped while the queue is
// already long (frames running faster than real time), so the delay stays small either way.
class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Start(int sampleRate, std::string& error) override;
    bool IsStarted() const override { return _device != 0; }
    void Submit(const int16_t* samples, size_t count) override;

private:
    uint32_t _device = 0;
    bool _initialised = false;
    size_t _lead = 0, _maxQueued = 0; // in samples
};
