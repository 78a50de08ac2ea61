#pragma once
#include <cstdint>

#include "core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneService.h"

// The scene's two random sources, both started afresh whenever a level is built, from the run's seed and
// the level's index: a level draws the same values however it was reached. The simulation's source
// decides play (where new runners stand, a runner's spacing, random catalogue picks); the looks' source
// only what is seen (particles, win words, colours, shake, jelly wobble), so no change of look moves play.
class RunRandom : public SceneService {
public:
    enum class Stream : uint64_t { Simulation = 0x53494d554c415445ull, Looks = 0x4c4f4f4b53ull };
    // The index the sources start from before the first level is built.
    static constexpr int64_t BeforeAnyLevel = -1;

    explicit RunRandom(Scene& scene);
    static RunRandom& Of(Scene& scene) { return scene.Service<RunRandom>(); }

    // The run's seed (`--seed`); both sources start again as before any level.
    void SetRunSeed(uint64_t seed);
    uint64_t RunSeed() const { return _runSeed; }
    // Both sources as they start for the level of this index.
    void StartLevel(int64_t levelIndex);

    Random& Simulation() { return _simulation; }
    Random& Looks() { return _looks; }
    // A source as it starts for a level, apart from the live ones (reading it moves neither).
    Random Fresh(Stream stream, int64_t levelIndex) const {
        return Random(StreamSeed(_runSeed, levelIndex, stream));
    }

    // splitmix64 of the three: another run seed, level index or stream gives an unrelated seed.
    static uint64_t StreamSeed(uint64_t runSeed, int64_t levelIndex, Stream stream);

private:
    uint64_t _runSeed = 1;
    Random _simulation;
    Random _looks;
};
