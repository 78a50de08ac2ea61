/*
 * Simulates the same crowd several times and compares a hash of the final state, first within one
 * process and then with a second one. The test starts its own program again with an environment
 * variable set, and that child prints its hash for the parent to read through a pipe.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PhysicsFixture.h"

namespace {
// A crowd of capsules pushed along a mesh road with neighbour triggers, hashed bit for bit.
uint64_t RunCrowd() {
    Scene scene;
    GameObject& road = scene.CreateObject("Road");
    road.AddComponent<MeshCollider>().SetTriangles(
        {{-20, 0, -5}, {-20, 0, 60}, {20, 0, 60}, {-20, 0, -5}, {20, 0, 60}, {20, 0, -5}});
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 24; ++i) {
        GameObject& o = scene.CreateObject("Runner");
        // Six columns by four rows, each body 0.01 higher than the last so that they land at
        // different times. Body 13 stands in column 1, row 2, at (-1.1, 0.73, 1.8).
        o.GetTransform().SetPosition({(i % 6) * 0.9f - 2.0f, 0.6f + 0.01f * i, (i / 6) * 0.9f});
        o.AddComponent<CapsuleCollider>().SetHeight(1.2f);
        auto& body = o.AddComponent<RigidBody>();
        body.SetCenterOfMass({0, -0.3f, 0});
        GameObject& area = scene.CreateObject("Area", &o.GetTransform());
        auto& sphere = area.AddComponent<SphereCollider>();
        sphere.SetTrigger(true);
        // Neighbours stand 0.9 apart, less than two radii, so the triggers overlap from the start.
        sphere.SetRadius(0.6f);
        auto& hook = o.AddComponent<StepHook>();
        hook.onStep = [&body, i] {
            body.AddForce({0, 0, 0.5f * 60.0f}, ForceMode::Acceleration);
            body.AddTorque({0, (i % 3 - 1) * 2.0f, 0}, ForceMode::Acceleration);
            // The length test also keeps a zero velocity away from normalize.
            if (glm::length(body.Velocity()) > 5.0f) body.SetVelocity(glm::normalize(body.Velocity()) * 5.0f);
        };
        bodies.push_back(&body);
    }
    for (int f = 0; f < 240; ++f)
        scene.RunFixedFrame();
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const glm::vec3& v) {
        unsigned char bytes[sizeof v];
        // Hashes the raw bytes, so even 0.0 and -0.0, which compare equal, count as different.
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    };
    // The hash depends on order, so bodies are mixed in the order of their creation.
    for (RigidBody* b : bodies) {
        mix(b->GetTransform().Position());
        mix(b->Velocity());
        mix(b->AngularVelocity());
    }
    return hash;
}
} // namespace

TEST(PhysicsDeterminism, IdenticalRunsEndBitIdentical) {
    const uint64_t first = RunCrowd();
    // The child returns here, before the part that starts another process.
    if (std::getenv("WR_PHYSICS_PRINT_HASH")) {
        std::printf("HASH=%llu\n", static_cast<unsigned long long>(first));
        return;
    }
    EXPECT_EQ(RunCrowd(), first);
    // Another process (another address layout) gives the same result.
    const std::string command =
        "WR_PHYSICS_PRINT_HASH=1 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=PhysicsDeterminism.IdenticalRunsEndBitIdentical 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    // Stays 0 if the child prints no hash line, which then fails the comparison.
    unsigned long long other = 0;
    while (std::fgets(line, sizeof line, pipe))
        if (std::strncmp(line, "HASH=", 5) == 0) other = std::strtoull(line + 5, nullptr, 10);
    pclose(pipe);
    EXPECT_EQ(other, first);
}
