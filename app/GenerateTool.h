#pragma once
#include <cstdint>
#include <string>

// `wobble-road generate N`: writes the generated level template of level number N (the game's seed unless
// one is given) to a file or to standard output, and what it holds to standard error. Returns the exit
// status.
int RunGenerate(int number, uint64_t seed, const std::string& outFile);

// "A-B" or "A" as a range of level numbers from 1; false for anything else.
bool ParseLevelRange(const std::string& text, int& first, int& last);
