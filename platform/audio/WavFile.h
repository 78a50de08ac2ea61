#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

// Writes 16-bit PCM mono WAV as samples come; the header's sizes are filled in on Close(). Each Append()
// goes straight to the file, so a full disk shows at the first block that does not fit.
class WavWriter {
public:
    // The most samples a header can count (its RIFF size, 36 bytes plus 2 a sample, is 32 bits): about
    // 12 hours 25 minutes at 48 kHz.
    static constexpr uint64_t MaxSamples = (uint64_t(UINT32_MAX) - 36) / 2;

    explicit WavWriter(uint64_t maxSamples = MaxSamples) : _maxSamples(maxSamples) {}
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::filesystem::path& file, int sampleRate, std::string& error);
    // False from the first block that cannot be written (Error() says why, with the system's reason) or
    // that would make the recording longer than the header can count; nothing is written after that.
    bool Append(const int16_t* samples, size_t count);
    // Finishes the header; false when anything could not be written.
    bool Close();
    bool IsOpen() const { return _fd >= 0; }
    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }

private:
    void Fail(const std::string& why);
    int _fd = -1;
    std::filesystem::path _path;
    uint64_t _maxSamples;
    uint64_t _samples = 0;
    int _rate = 0;
    bool _failed = false;
    std::string _error;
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
