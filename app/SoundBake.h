#pragma once
#include <string>

// `wobble-road bake-sounds`: synthesises the game's sounds into `dir` (default: assets/sounds/) as WAV
// files and prints each one's length, peak and RMS level. Returns the exit status.
int RunSoundBake(const std::string& dir);
