/*
 * Writes 16-bit mono WAV files piece by piece, reads WAV files into float clips through SDL, and
 * measures sample levels. Open() puts down a header for zero samples, Append() adds samples behind
 * it, and Close() writes the header again with the real count. The first failure is kept and
 * blocks further appends until the next Open(). WriteWav() runs the same three steps for a sound
 * already in memory.
 */
#include "platform/audio/WavFile.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// WAV fields are little-endian, so bytes are laid out by shifting, whatever the host's order:
// 48000 (0xBB80) becomes 80 BB 00 00.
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
    // The RIFF size leaves out the file's first 8 bytes: 100 samples are 200 bytes of data, so 236
    // goes here.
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

// Writes all of `size` bytes at `offset` (or at the end when negative); false with errno set.
bool WriteAllAt(int fd, const unsigned char* data, size_t size, off_t offset) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = offset < 0 ? ::write(fd, data + done, size - done)
                                     : ::pwrite(fd, data + done, size - done, offset + off_t(done));
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // No progress sets no errno, so one is supplied, and returning keeps the loop from
        // spinning.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool WavWriter::Open(const std::filesystem::path& file, int sampleRate, std::string& error) {
    Close();
    _path = file;
    _samples = 0;
    _rate = sampleRate;
    _failed = false;
    _error.clear();
    _fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    unsigned char header[44];
    Header(header, sampleRate, 0);
    if (_fd < 0 || !WriteAllAt(_fd, header, sizeof header, -1)) {
        // The message is built before close(), which could change errno.
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
        return false;
    }
    return true;
}

void WavWriter::Fail(const std::string& why) {
    _failed = true;
    _error = "cannot write " + _path.string() + ": " + why;
}

bool WavWriter::Append(const int16_t* samples, size_t count) {
    if (_fd < 0 || _failed) return false;
    // Written as a subtraction so a huge count cannot overflow the sum; a block that does not fit
    // is refused whole.
    if (count > _maxSamples - _samples) {
        Fail("the recording would be longer than a WAV file can hold (" + std::to_string(_maxSamples) +
             " samples)");
        return false;
    }
    unsigned char buffer[4096];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(count - done, sizeof buffer / 2);
        for (size_t i = 0; i < n; ++i)
            Put16(buffer + 2 * i, static_cast<uint16_t>(samples[done + i]));
        if (!WriteAllAt(_fd, buffer, 2 * n, -1)) {
            Fail(std::strerror(errno));
            return false;
        }
        done += n;
        // Counted only once the whole piece is written, so after a failed write Close() can cut
        // off a partial one.
        _samples += n;
    }
    return true;
}

bool WavWriter::Close() {
    if (_fd < 0) return !_failed;
    // The header counts what was written, and the file ends there, so even a recording cut short by an
    // error plays as far as it goes.
    if (_failed) (void)!::ftruncate(_fd, off_t(44 + 2 * _samples));
    unsigned char header[44];
    Header(header, _rate, static_cast<uint32_t>(_samples));
    // Offset 0 overwrites the first header; an earlier failure keeps its message.
    if (!WriteAllAt(_fd, header, sizeof header, 0) && !_failed) Fail(std::strerror(errno));
    if (::close(_fd) != 0 && !_failed) Fail(std::strerror(errno));
    _fd = -1;
    return !_failed;
}

bool WriteWav(const std::filesystem::path& file, int sampleRate, const std::vector<float>& samples,
              std::string& error) {
    std::vector<int16_t> pcm(samples.size());
    // Clamping first keeps the conversion in range: 1.5 becomes 32767, and 0.5 becomes 16384.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    WavWriter writer;
    if (!writer.Open(file, sampleRate, error)) return false;
    if (!writer.Append(pcm.data(), pcm.size()) || !writer.Close()) {
        error = writer.Error();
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
    // SDL converts in place, so the buffer needs room for the largest stage, len_mult times the
    // input.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    // With nothing to convert, the data is already mono float at the wanted rate.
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
        // Widened to int first, because 32768, the size of the lowest sample, does not fit in
        // int16_t.
        const int a = std::abs(static_cast<int>(samples[i]));
        peak = std::max(peak, a);
        sum += static_cast<double>(samples[i]) * samples[i];
        if (a >= 32767) ++levels.clipped;
    }
    levels.peak = peak / 32767.0;
    // An empty block measures 0 instead of dividing by zero.
    levels.rms = count ? std::sqrt(sum / static_cast<double>(count)) / 32767.0 : 0.0;
    return levels;
}
