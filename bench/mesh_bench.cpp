#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <oneapi/tbb/task_arena.h>
#include <string>
#include <vector>

#include "core/Random.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/Scene.h"

namespace {
// The draw-side cost a headless frame does not pay: the renderer recomputing the normals of 200
// wobbling runner bodies before it uploads them, on one worker and on the two of the target machine.
void BM_RunnerBodyNormals(benchmark::State& state) {
    constexpr int Bodies = 200;
    Scene scene; // the mesh library's
    const auto body = scene.Service<MeshLibrary>().Find("RunnerBody");
    Random::Seed(2);
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < Bodies; ++i) {
        meshes.push_back(body->Copy());
        for (auto& p : meshes.back()->positions)
            p += Random::InsideUnitSphere() * 0.05f;
    }
    tbb::task_arena arena(static_cast<int>(state.range(0)));
    std::vector<const Mesh*> stale;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        stale.clear();
        for (const auto& m : meshes) {
            m->RecalculateNormals();
            stale.push_back(m.get());
        }
        arena.execute([&] { Mesh::RefreshNormals(stale); });
        benchmark::DoNotOptimize(meshes.back()->Normals().data());
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    state.counters["us_per_body"] = us / static_cast<double>(state.iterations()) / Bodies;
    state.SetLabel(std::to_string(body->positions.size()) + " vertices per body");
}
BENCHMARK(BM_RunnerBodyNormals)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
