#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

// Writes 16-bit PCM mono WAV as samples come; the header's sizes are filled in on Close().
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::filesystem::path& file, int sampleRate, std::string& error);
    void Append(const int16_t* samples, size_t count);
    // Finishes the header; false when anything could not be written.
    bool Close();
    bool IsOpen() const { return _file != nullptr; }

private:
    std::FILE* _file = nullptr;
    uint32_t _samples = 0;
    int _rate = 0;
    bool _failed = false;
};

// Writes a whole clip (floats in -1..1, clamped) as a 16-bit mono WAV file.
bool WriteWav(const std::filesystem::path& file, int sampleRate, const std::vector<float>& samples,
              std::string& error);

// Reads a WAV file of any format SDL reads and converts it to mono floats at `sampleRate`.
bool ReadWav(const std::filesystem::path& file, int sampleRate, SoundClip& clip, std::string& error);

// Levels of 16-bit samples, as fractions of full scale.
struct SoundLevels {
    double peak = 0.0;
    double rms = 0.0;
    size_t clipped = 0; // samples at full scale
};
SoundLevels MeasureLevels(const int16_t* samples, size_t count);
