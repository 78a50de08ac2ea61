/*
 * Writes each synthesised sound to a WAV file, reads it back and measures that copy, so the
 * printed table describes the file on disk and not the samples in memory. The first write or read
 * that fails ends the run with status 1, leaving the files already written.
 */
#include "app/SoundBake.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/audio/AudioService.h"
#include "platform/audio/WavFile.h"
#include "platform/data/Prefab.h"
#include "sound/SoundRecipes.h"

namespace {
double Decibels(double level) {
    // Full scale, 1.0, gives 0 dB and 0.5 about -6.0; silence has no logarithm, so it is given as
    // minus infinity.
    return level > 0.0 ? 20.0 * std::log10(level) : -INFINITY;
}
} // namespace

int RunSoundBake(const std::string& dir) {
    const std::filesystem::path out = dir.empty() ? Assets::Root() / "sounds" : std::filesystem::path(dir);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::printf("%-8s %8s %10s %10s %8s\n", "sound", "seconds", "peak dBFS", "RMS dBFS", "clipped");
    for (const SoundRecipe& recipe : MakeGameSounds(AudioService::SampleRate)) {
        const std::filesystem::path file = out / (recipe.name + ".wav");
        std::string error;
        if (!WriteWav(file, AudioService::SampleRate, recipe.samples, error)) {
            std::cerr << "wobble-road: " << error << "\n";
            return 1;
        }
        SoundClip clip;
        if (!ReadWav(file, AudioService::SampleRate, clip, error)) {
            std::cerr << "wobble-road: " << error << "\n";
            return 1;
        }
        std::vector<int16_t> pcm(clip.samples.size());
        // Back to 16-bit steps for MeasureLevels: 0.5 becomes 16384. Rounding to the nearest step
        // avoids the bias towards zero that a plain cast would add.
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(clip.samples[i] * 32768.0f));
        const SoundLevels levels = MeasureLevels(pcm.data(), pcm.size());
        std::printf("%-8s %8.3f %10.1f %10.1f %8zu\n", recipe.name.c_str(),
                    static_cast<double>(pcm.size()) / AudioService::SampleRate, Decibels(levels.peak),
                    Decibels(levels.rms), levels.clipped);
    }
    return 0;
}
