#include "PhysicsFixture.h"

// An upright capsule dropped onto a road of 4 x 4 squares (each cut along its diagonal) lands and rests
// at its cap, wherever it stands: inside one triangle, on the diagonal, on a square's edge or corner.
TEST_F(PhysicsTest, CapsuleRestsOnARoadWhereverItLands) {
    std::vector<glm::vec3> corners;
    for (float x = -8; x < 8; x += 4)
        for (float z = -8; z < 8; z += 4) {
            const glm::vec3 a(x, 0, z), b(x, 0, z + 4), c(x + 4, 0, z + 4), d(x + 4, 0, z);
            corners.insert(corners.end(), {a, b, c, a, c, d});
        }
    Object("Road", {0, 0, 0}).AddComponent<MeshCollider>().SetTriangles(corners);
    const glm::vec3 spots[] = {
        {1.0f, 0, 3.0f}, {2.0f, 0, 2.0f}, {4.0f, 0, 1.0f}, {4.0f, 0, 4.0f}, {-3.1f, 0, -2.9f}};
    std::vector<RigidBody*> bodies;
    for (const glm::vec3& spot : spots) {
        GameObject& runner = Object("Runner", spot + glm::vec3(0, 1.0f, 0));
        auto& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.2f);
        auto& body = runner.AddComponent<RigidBody>();
        body.SetCenterOfMass({0, -0.6f, 0});
        bodies.push_back(&body);
    }
    Run(120);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "runner " << i);
        const glm::vec3 p = bodies[i]->GetTransform().Position();
        EXPECT_NEAR(p.y, 0.6f, 0.02f);
        EXPECT_NEAR(p.x, spots[i].x, 0.01f);
        EXPECT_NEAR(p.z, spots[i].z, 0.01f);
        EXPECT_LT(glm::length(bodies[i]->Velocity()), 0.05f);
    }
}
