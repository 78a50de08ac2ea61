#pragma once
#include <string>
#include <vector>

// The game's sounds, synthesised: short enveloped tones that start and end at silence, with peaks
// well under full scale so several can sound together. `wobble-road bake-sounds` writes them to
// assets/sounds/ as WAV files, which the game plays.
struct SoundRecipe {
    std::string name; // file name without extension
    std::vector<float> samples;
};

std::vector<SoundRecipe> MakeGameSounds(int sampleRate);
