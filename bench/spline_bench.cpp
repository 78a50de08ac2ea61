/*
 * Times the projection of points onto a winding spline, once with cached and once with calculated
 * evaluation. Both benchmarks share Projection, so they use the same road and the same 256 query
 * points, and differ in the mode alone.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

namespace {

// A winding road of 60 control points, about 1 km long.
SplinePath& MakeRoad(Scene& scene) {
    std::vector<ControlPoint> points;
    for (int i = 0; i < 60; ++i) {
        const float z = i * 16.5f;
        points.push_back({{25.0f * std::sin(i * 0.45f), 0.0f, z}, {0, 1, 0}});
    }
    SplinePath& road = scene.CreateObject("road").AddComponent<SplinePath>();
    road.SetPoints(points);
    return road;
}

void Projection(benchmark::State& state, EvaluateMode mode) {
    Scene scene;
    SplinePath& road = MakeRoad(scene);
    std::vector<glm::vec3> queries;
    // Queries weave up to 8 m either side of the z axis and advance 3.9 m each. The last six pass
    // z = 973.5, where the road's final point lies, so projection beyond the end is exercised too.
    for (int i = 0; i < 256; ++i)
        queries.push_back({8.0f * std::cos(i * 1.7f), 0.5f, i * 3.9f});
    PathSample sample;
    size_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // 256 is a power of two, so the mask wraps the index without a division.
        road.Project(queries[i++ & 255], sample, 0.0, 1.0, mode, 4);
        benchmark::DoNotOptimize(sample);
    }
    state.counters["road_length_m"] = road.CalculateLength();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["us_per_projection"] = spent.count() / static_cast<double>(state.iterations());
}

void BM_ProjectCached(benchmark::State& state) {
    Projection(state, EvaluateMode::Cached);
}
void BM_ProjectCalculated(benchmark::State& state) {
    Projection(state, EvaluateMode::Calculate);
}

} // namespace

BENCHMARK(BM_ProjectCached);
BENCHMARK(BM_ProjectCalculated);
