/*
 * Times one fixed frame of a scene where a square grid of capsule bodies runs along a
 * triangle-mesh road, each body with a trigger sphere on a child object. CrowdStep builds the
 * scene, lets it settle untimed, then runs one frame per iteration, while Runner keeps the bodies
 * moving from inside the physics step. The cost is also given per body, so that the four crowd
 * sizes can be compared.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace {

// Pushes its runner forward every step with a capped speed, as the crowd's movement does.
class Runner : public Component {
public:
    RigidBody* body = nullptr;
    void OnPhysicsStep() override {
        body->AddForce({0, 0, 0.5f * 60.0f}, ForceMode::Acceleration);
        const glm::vec3 v = body->Velocity();
        // The cap covers the whole velocity, falling included. A vector longer than 2 is never
        // zero, so normalize is well defined here.
        if (glm::length(v) > 2.0f) body->SetVelocity(glm::normalize(v) * 2.0f);
    }
};

// A long, flat road of 4 m quads.
std::vector<glm::vec3> RoadTriangles(float width, float length) {
    std::vector<glm::vec3> t;
    const float cell = 4.0f;
    for (float z = -10.0f; z < length; z += cell)
        for (float x = -width * 0.5f; x < width * 0.5f; x += cell) {
            const glm::vec3 a(x, 0, z), b(x, 0, z + cell), c(x + cell, 0, z + cell), d(x + cell, 0, z);
            // Both triangles wind so that their cross product points up, towards the runners.
            t.insert(t.end(), {a, b, c, a, c, d});
        }
    return t;
}

void CrowdStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const float spacing = 0.9f;
    GameObject& road = scene.CreateObject("Road");
    road.AddComponent<MeshCollider>().SetTriangles(RoadTriangles(side * spacing + 20.0f, 1600.0f));
    for (int i = 0; i < n; ++i) {
        GameObject& o = scene.CreateObject("Runner");
        o.GetTransform().SetPosition({(i % side - side * 0.5f) * spacing, 0.61f, (i / side) * spacing});
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.2f);
        auto& body = o.AddComponent<RigidBody>();
        body.SetCenterOfMass({0, -0.6f, 0});
        o.AddComponent<Runner>().body = &body;
        // The area detector: a trigger sphere that overlaps the neighbours' ones.
        GameObject& area = scene.CreateObject("Area", &o.GetTransform());
        auto& sphere = area.AddComponent<SphereCollider>();
        sphere.SetTrigger(true);
        // Neighbours stand 0.9 apart and two radii make 1.2, so side neighbours overlap; diagonal
        // ones, about 1.27 apart, do not at the start.
        sphere.SetRadius(0.6f);
    }
    for (int i = 0; i < 60; ++i)
        scene.RunFixedFrame(); // settle on the road
    for (auto _ : state)
        scene.RunFixedFrame();
    // The inverted rate gives microseconds per body: 1000 bodies at 2 ms a frame come out as 2.
    state.counters["us_per_body_step"] =
        benchmark::Counter(static_cast<double>(n) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(CrowdStep)->ArgName("N")->Arg(10)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
