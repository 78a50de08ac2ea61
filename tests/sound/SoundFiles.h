#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

// The samples of a 16-bit mono WAV file as the game writes it (a 44-byte header, then the data).
inline std::vector<int16_t> ReadPcm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return out;
}

// The largest magnitude (fraction of full scale) of samples [begin, end).
inline double Peak(const std::vector<int16_t>& pcm, size_t begin, size_t end) {
    int peak = 0;
    for (size_t i = begin; i < end && i < pcm.size(); ++i)
        peak = std::max(peak, std::abs(int(pcm[i])));
    return peak / 32767.0;
}

// RMS level (fraction of full scale) of each block of `block` samples: one block per game frame.
inline std::vector<double> BlockLevels(const std::vector<int16_t>& pcm, size_t block) {
    std::vector<double> out;
    for (size_t start = 0; start + block <= pcm.size(); start += block) {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i)
            sum += double(pcm[i]) * pcm[i];
        out.push_back(std::sqrt(sum / double(block)) / 32767.0);
    }
    return out;
}

// Frames where a sound starts: the level jumps well above the frame before.
inline std::vector<int64_t> Onsets(const std::vector<double>& levels) {
    std::vector<int64_t> out;
    for (size_t k = 0; k < levels.size(); ++k) {
        const double before = k ? levels[k - 1] : 0.0;
        if (levels[k] > 0.01 && levels[k] > 1.5 * before + 0.005) out.push_back(int64_t(k));
    }
    return out;
}
