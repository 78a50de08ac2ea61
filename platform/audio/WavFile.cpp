#include "platform/audio/WavFile.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
// The canonical 44-byte header of a PCM file.
void Header(unsigned char* h, int rate, uint32_t samples) {
    const uint32_t bytes = samples * 2;
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1); // PCM
    Put16(h + 22, 1); // mono
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate) * 2);
    Put16(h + 32, 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, bytes);
}
} // namespace

bool WavWriter::Open(const std::filesystem::path& file, int sampleRate, std::string& error) {
    Close();
    _file = std::fopen(file.c_str(), "wb");
    if (!_file) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    _samples = 0;
    _failed = false;
    unsigned char header[44];
    Header(header, sampleRate, 0);
    _failed = std::fwrite(header, 1, sizeof header, _file) != sizeof header;
    _rate = sampleRate;
    return true;
}

void WavWriter::Append(const int16_t* samples, size_t count) {
    if (!_file || count == 0) return;
    unsigned char buffer[2048];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(count - done, sizeof buffer / 2);
        for (size_t i = 0; i < n; ++i)
            Put16(buffer + 2 * i, static_cast<uint16_t>(samples[done + i]));
        if (std::fwrite(buffer, 2, n, _file) != n) _failed = true;
        done += n;
    }
    _samples += static_cast<uint32_t>(count);
}

bool WavWriter::Close() {
    if (!_file) return !_failed;
    unsigned char header[44];
    Header(header, _rate, _samples);
    if (std::fseek(_file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, _file) != sizeof header)
        _failed = true;
    if (std::fclose(_file) != 0) _failed = true;
    _file = nullptr;
    return !_failed;
}

bool WriteWav(const std::filesystem::path& file, int sampleRate, const std::vector<float>& samples,
              std::string& error) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    WavWriter writer;
    if (!writer.Open(file, sampleRate, error)) return false;
    writer.Append(pcm.data(), pcm.size());
    if (!writer.Close()) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool ReadWav(const std::filesystem::path& file, int sampleRate, SoundClip& clip, std::string& error) {
    SDL_AudioSpec stored;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &stored, &data, &length)) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, stored.format, stored.channels, stored.freq, AUDIO_F32SYS, 1, sampleRate) <
        0) {
        error = file.string() + ": " + SDL_GetError();
        SDL_FreeWAV(data);
        return false;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    clip.samples.resize(bytes / sizeof(float));
    std::memcpy(clip.samples.data(), buffer.data(), clip.samples.size() * sizeof(float));
    return true;
}

SoundLevels MeasureLevels(const int16_t* samples, size_t count) {
    SoundLevels levels;
    double sum = 0.0;
    int peak = 0;
    for (size_t i = 0; i < count; ++i) {
        const int a = std::abs(static_cast<int>(samples[i]));
        peak = std::max(peak, a);
        sum += static_cast<double>(samples[i]) * samples[i];
        if (a >= 32767) ++levels.clipped;
    }
    levels.peak = peak / 32767.0;
    levels.rms = count ? std::sqrt(sum / static_cast<double>(count)) / 32767.0 : 0.0;
    return levels;
}
