#include "PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

// A road of 4 x 4 squares, each cut along its diagonal, from -8 to 8 on both sides (or longer along x).
class CapsuleRoadTest : public PhysicsTest {
protected:
    void Road(float xEnd = 8) {
        std::vector<glm::vec3> corners;
        for (float x = -8; x < xEnd; x += 4)
            for (float z = -8; z < 8; z += 4) {
                const glm::vec3 a(x, 0, z), b(x, 0, z + 4), c(x + 4, 0, z + 4), d(x + 4, 0, z);
                corners.insert(corners.end(), {a, b, c, a, c, d});
            }
        Object("Road", {0, 0, 0}).AddComponent<MeshCollider>().SetTriangles(corners);
    }
    // A runner-sized capsule, 1.2 long with a radius of 0.3; upright ones carry their centre of mass at the
    // feet as runners do, lying ones (axis along x) in the middle.
    RigidBody& Capsule(const glm::vec3& position, bool lying, float friction = 0.6f) {
        GameObject& o = Object("Runner", position);
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.2f);
        if (lying) capsule.SetDirection(0);
        PhysicsMaterial material;
        material.friction = friction;
        material.frictionCombine = CombineMode::Minimum;
        capsule.SetMaterial(material);
        auto& body = o.AddComponent<RigidBody>();
        if (!lying) body.SetCenterOfMass({0, -0.6f, 0});
        return body;
    }
};

// Spots on the road: inside one triangle, on a diagonal, on a square's edge, on a corner where six
// triangles meet, and just off a corner.
const glm::vec3 Spots[] = {
    {1.0f, 0, 3.0f}, {2.0f, 0, 2.0f}, {4.0f, 0, 1.0f}, {4.0f, 0, 4.0f}, {-3.1f, 0, -2.9f}};

// An upright capsule dropped onto the road lands and rests at its cap, wherever it stands.
TEST_F(CapsuleRoadTest, UprightCapsuleRestsWhereverItLands) {
    Road();
    std::vector<RigidBody*> bodies;
    for (const glm::vec3& spot : Spots)
        bodies.push_back(&Capsule(spot + glm::vec3(0, 1.0f, 0), false));
    Run(120);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "runner " << i);
        const glm::vec3 p = bodies[i]->GetTransform().Position();
        EXPECT_NEAR(p.y, 0.6f, 0.02f);
        EXPECT_NEAR(p.x, Spots[i].x, 0.01f);
        EXPECT_NEAR(p.z, Spots[i].z, 0.01f);
        EXPECT_LT(glm::length(bodies[i]->Velocity()), 0.05f);
    }
}

// A capsule lying flat rests on both caps wherever it lands, also across a seam or over a corner, and does
// not roll or tip: with a single point under it, it would rock about that point.
TEST_F(CapsuleRoadTest, LyingCapsuleRestsFlatOnBothCaps) {
    Road();
    std::vector<RigidBody*> bodies;
    for (const glm::vec3& spot : Spots)
        bodies.push_back(&Capsule(spot + glm::vec3(0, 0.5f, 0), true));
    // One more lands tilted by 10 degrees and must settle flat.
    RigidBody& tilted = Capsule({-6.0f, 0.6f, 6.0f}, true);
    tilted.GetTransform().SetRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 0, 1)));
    bodies.push_back(&tilted);
    Run(180);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "capsule " << i);
        const Transform& t = bodies[i]->GetTransform();
        EXPECT_NEAR(t.Position().y, 0.3f, 0.02f);
        EXPECT_LT(std::abs(t.Right().y), 0.01f) << "axis still tilted";
        EXPECT_LT(glm::length(bodies[i]->Velocity()), 0.05f);
        EXPECT_LT(glm::length(bodies[i]->AngularVelocity()), 0.05f);
    }
    for (size_t i = 0; i + 1 < bodies.size(); ++i) {
        EXPECT_NEAR(bodies[i]->GetTransform().Position().x, Spots[i].x, 0.01f);
        EXPECT_NEAR(bodies[i]->GetTransform().Position().z, Spots[i].z, 0.01f);
    }
}

// Capsules sliding without friction over the road cross square edges and diagonals without being thrown
// up, tipped or slowed: the seams between flat triangles are no edges to them. Each keeps to its own lane.
TEST_F(CapsuleRoadTest, CapsuleSlidesOverSeamsWithoutBumping) {
    struct Case {
        const char* name;
        bool lying;
        glm::vec3 start, velocity;
    };
    const Case cases[] = {
        {"upright across square edges", false, {-7.0f, 0.6f, 1.0f}, {6.0f, 0, 0}},
        {"upright across edges and diagonals", false, {-7.0f, 0.6f, -6.0f}, {4.0f, 0, 3.0f}},
        {"lying along its axis across square edges", true, {-7.0f, 0.3f, 5.0f}, {6.0f, 0, 0}},
        {"lying sideways across edges and diagonals", true, {15.0f, 0.3f, -7.0f}, {0, 0, 5.0f}},
    };
    Road(24);
    std::vector<RigidBody*> bodies;
    for (const Case& c : cases) {
        bodies.push_back(&Capsule(c.start, c.lying, 0.0f));
        bodies.back()->SetAngularDrag(0);
    }
    Run(30); // settle onto the road
    std::vector<float> rest, highest(bodies.size()), fastestUp(bodies.size()), lowestUp(bodies.size(), 1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        rest.push_back(bodies[i]->GetTransform().Position().y);
        bodies[i]->SetVelocity(cases[i].velocity);
    }
    for (int frame = 0; frame < 150; ++frame) {
        scene.RunFixedFrame();
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Transform& t = bodies[i]->GetTransform();
            highest[i] = std::max(highest[i], std::abs(t.Position().y - rest[i]));
            fastestUp[i] = std::max(fastestUp[i], std::abs(bodies[i]->Velocity().y));
            lowestUp[i] = std::min(lowestUp[i], t.Up().y);
        }
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(rest[i], cases[i].start.y, 0.02f);
        EXPECT_LT(highest[i], 0.005f);
        EXPECT_LT(fastestUp[i], 0.05f);
        EXPECT_GT(lowestUp[i], std::cos(glm::radians(1.0f)));
        const glm::vec3 v = bodies[i]->Velocity();
        EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), glm::length(cases[i].velocity), 0.05f);
    }
}

// A capsule pushed into the road, its axis through the surface, comes back out on top.
TEST_F(CapsuleRoadTest, CapsuleSunkIntoTheRoadComesBackOut) {
    Road();
    RigidBody& upright = Capsule({1.0f, 0.3f, 3.0f}, false);
    RigidBody& lying = Capsule({-3.0f, 0.1f, -1.0f}, true);
    lying.GetTransform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)));
    Run(120);
    EXPECT_NEAR(upright.GetTransform().Position().y, 0.6f, 0.02f);
    EXPECT_NEAR(lying.GetTransform().Position().y, 0.3f, 0.02f);
}

// Where the mesh bends, its shared edges stay edges: a capsule lying along the ridge of a roof rests on the
// ridge line, held only by edge contacts from both slopes.
TEST_F(CapsuleRoadTest, CapsuleRestsOnARidge) {
    const float slope = std::tan(glm::radians(20.0f));
    // The ridge runs along x at y = 1, z = 0; the slopes fall towards both z sides.
    const glm::vec3 r0(-4, 1, 0), r1(4, 1, 0);
    const glm::vec3 s0(-4, 1 - 4 * slope, -4), s1(4, 1 - 4 * slope, -4);
    const glm::vec3 n0(-4, 1 - 4 * slope, 4), n1(4, 1 - 4 * slope, 4);
    Object("Roof", {0, 0, 0})
        .AddComponent<MeshCollider>()
        .SetTriangles({r0, r1, s1, r0, s1, s0, r0, n0, n1, r0, n1, r1});
    RigidBody& body = Capsule({0, 1.5f, 0}, true);
    Run(120);
    EXPECT_NEAR(body.GetTransform().Position().y, 1.3f, 0.02f);
    EXPECT_NEAR(body.GetTransform().Position().z, 0.0f, 0.01f);
}
