/*
 * Both live sources are seeded purely from the run seed, the level index and the stream, so
 * restarting a level replays its draws whatever was drawn before.
 */
#include "platform/random/RunRandom.h"

namespace {
// splitmix64's finaliser: a bijection of 64 bits that spreads every input bit over the output.
uint64_t Mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace

RunRandom::RunRandom(Scene& scene) : SceneService(scene) {
    StartLevel(BeforeAnyLevel);
}

void RunRandom::SetRunSeed(uint64_t seed) {
    _runSeed = seed;
    StartLevel(BeforeAnyLevel);
}

void RunRandom::StartLevel(int64_t levelIndex) {
    _simulation.Seed(StreamSeed(_runSeed, levelIndex, Stream::Simulation));
    _looks.Seed(StreamSeed(_runSeed, levelIndex, Stream::Looks));
}

uint64_t RunRandom::StreamSeed(uint64_t runSeed, int64_t levelIndex, Stream stream) {
    uint64_t x = Mix(runSeed);
    // Mix is a bijection, so under one run seed two level indices never meet here; -1 wraps to
    // 2^64 - 1, apart from level 0.
    x = Mix(x ^ static_cast<uint64_t>(levelIndex));
    return Mix(x ^ static_cast<uint64_t>(stream));
}
