#include <benchmark/benchmark.h>

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Random.h"
#include "jelly/Jelly.h"
#include "jelly/JellyEffectJobFor.h"
#include "jelly/JellyJobManager.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace {
// Reports nanoseconds per vertex step: `vertices` steps per iteration over the measured wall time.
void CountVertices(benchmark::State& state, double vertices) {
    state.counters["ns_per_vertex"] = benchmark::Counter(
        vertices * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

int Threads(const benchmark::State& state) {
    return state.range(0) == 0 ? tbb::info::default_concurrency() : static_cast<int>(state.range(0));
}

// The batch job alone: 15 runner bodies with ringing states, the manager's containers built by hand.
void BM_JellyBatchJob(benchmark::State& state) {
    Scene scene; // the mesh library's
    const auto mesh = scene.Service<MeshLibrary>().Find("RunnerBody");
    const int32_t v = static_cast<int32_t>(mesh->positions.size()), n = 15;
    std::vector<glm::vec3> rest = mesh->positions;
    const JellyRestLanes restLanes(rest);
    std::unordered_map<int32_t, Bounds> bounds;
    std::unordered_map<int32_t, glm::mat4> toWorld, toLocal;
    std::array<int32_t, 15> ids{};
    std::vector<JellyVertexNative> states;
    Random::Seed(3);
    for (int32_t j = 0; j < n; ++j) {
        const int32_t id = j + 1;
        ids[j] = id;
        const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * j, 0.0f, 0.0f)),
                                        0.3f * j, glm::vec3(0, 1, 0));
        toWorld[id] = m;
        toLocal[id] = glm::inverse(m);
        bounds[id] = Bounds::FromMinMax(glm::vec3(m[3]) - 1.0f, glm::vec3(m[3]) + 1.0f);
        for (int32_t k = 0; k < v; ++k)
            states.push_back(
                {k, JellyTransformPoint(m, rest[k]) + Random::InsideUnitSphere() * 0.3f, {}, {}});
    }
    std::vector<glm::vec3> output(states.size());
    JellyEffectJobFor job;
    job.originalMeshVertices = &rest;
    job.originalMeshVerticesLanes = &restLanes;
    job.boundsPair = &bounds;
    job.idArray = &ids;
    job.vertexStructArrayLong = &states;
    job.vertexArrayLong = &output;
    job.localToWorldMatrixPair = &toWorld;
    job.worldToLocalMatrixPair = &toLocal;
    job.vertexCount = v;
    tbb::task_arena arena(Threads(state));
    for (auto _ : state) {
        arena.execute([&] { job.Run(n, JellyJobManager::InnerLoopBatchCount); });
        // Keep the springs ringing so the settle branch does not dominate.
        states[0].Position.x += 1e-3f;
        benchmark::DoNotOptimize(output.data());
    }
    CountVertices(state, static_cast<double>(n) * v);
    state.SetLabel(std::to_string(Threads(state)) + " threads, " + std::to_string(v) + " vertices per body");
}
BENCHMARK(BM_JellyBatchJob)->Arg(1)->Arg(0)->UseRealTime();

// A scene of runner bodies turning on the spot, one frame per iteration.
struct JellyField {
    Scene scene;
    std::vector<GameObject*> bodies;
    JellyField(int count, bool parallel) {
        if (parallel) {
            GameObject& object = scene.CreateObject("Jellies");
            object.AddComponent<JellyJobManager>().SetReferenceMesh(
                scene.Service<MeshLibrary>().Find("RunnerBody"));
        }
        for (int i = 0; i < count; ++i) {
            GameObject& object = scene.CreateObject("Body" + std::to_string(i));
            object.GetTransform().SetPosition({1.5f * (i % 10), 0.0f, 1.5f * (i / 10)});
            object.AddComponent<MeshFilter>().SetMesh(scene.Service<MeshLibrary>().Find("RunnerBody"));
            object.AddComponent<MeshRenderer>();
            object.AddComponent<Jelly>().isParallel = parallel;
            bodies.push_back(&object);
        }
        scene.RunFixedFrame();
        scene.RunFixedFrame();
    }
    void Frame(int64_t frame) {
        for (GameObject* body : bodies)
            body->GetTransform().SetEulerAngles({0.0f, static_cast<float>(frame % 360), 0.0f});
        scene.RunFixedFrame();
    }
};

// Single mode: N jellies each simulating and rewriting (positions and normals) its own mesh. A crowd's
// 1000 bodies do not fit in cache, 50 do: the difference is what the records' memory traffic costs.
void BM_JellySingleMode(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    JellyField field(count, false);
    const double v = static_cast<double>(field.scene.Service<MeshLibrary>().Find("RunnerBody")->positions.size());
    int64_t frame = 0;
    for (auto _ : state)
        field.Frame(++frame);
    CountVertices(state, count * v);
}
BENCHMARK(BM_JellySingleMode)->Arg(50)->Arg(100)->Arg(1000)->UseRealTime();

// The manager's whole frame for 15 batched jellies: refresh, job, and rewriting the meshes (positions
// and normals).
void BM_JellyBatchManagerFrame(benchmark::State& state) {
    tbb::task_arena arena(Threads(state));
    arena.execute([&] {
        JellyField field(15, true);
        const double v = static_cast<double>(field.scene.Service<MeshLibrary>().Find("RunnerBody")->positions.size());
        int64_t frame = 0;
        for (auto _ : state)
            field.Frame(++frame);
        CountVertices(state, 15.0 * v);
    });
    state.SetLabel(std::to_string(Threads(state)) + " threads");
}
BENCHMARK(BM_JellyBatchManagerFrame)->Arg(1)->Arg(0)->UseRealTime();
} // namespace
