// What making a generated level costs the game when it starts one: the template alone, and the template
// checked as the game's loader checks it (every object built once in a scratch scene).
#include <benchmark/benchmark.h>

#include "levelgen/LevelGenerator.h"
#include "platform/data/MemoryPrefab.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"

namespace {
void BM_GenerateLevel(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(LevelGen::Generate(number, LevelGen::GameSeed));
}

void BM_GenerateAndCheckLevel(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    Scene scene; // the game's layers and tags, which the check needs
    SceneFile::LoadSettings(scene, Assets::Root() / "scene.json");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Assets::MakePrefab(scene, "generated/bench.json", LevelGen::Generate(number, LevelGen::GameSeed)));
}
} // namespace

BENCHMARK(BM_GenerateLevel)->Arg(21)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAndCheckLevel)->Arg(21)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);
