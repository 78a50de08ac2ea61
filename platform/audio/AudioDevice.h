#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Where mixed samples are heard. The game pushes each frame's block; a device that is not started yet
// (a browser waits for the first touch) drops them.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the output for 16-bit mono at `sampleRate`; false with a reason when there is none.
    virtual bool Start(int sampleRate, std::string& error) = 0;
    virtual bool IsStarted() const = 0;
    virtual void Submit(const int16_t* samples, size_t count) = 0;
};
