/*
 * Checks a component that shakes its own local transform by an amount that grows with the square
 * of its trauma. Trauma is raised by calls, held between 0 and 1, and run down as frames pass. The
 * local pose belongs to the shaker, so a position set by hand is overwritten.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "camera/ShakeableTransform.h"
#include "platform/scene/Scene.h"

namespace {
struct Shake : ::testing::Test {
    Scene scene;
    // Declared after the scene because its initialiser creates the object in it.
    ShakeableTransform& shaker = scene.CreateObject("Shaker").AddComponent<ShakeableTransform>();
};
} // namespace

TEST_F(Shake, TraumaIsClampedToZeroToOne) {
    EXPECT_FLOAT_EQ(shaker.trauma, 0.0f);
    shaker.AddSmallTrauma();
    EXPECT_FLOAT_EQ(shaker.trauma, 0.3f);
    shaker.AddMiddleTrauma();
    // The middle step adds 0.6 to the 0.3 already there.
    EXPECT_FLOAT_EQ(shaker.trauma, 0.9f);
    shaker.AddBigTrauma();
    EXPECT_FLOAT_EQ(shaker.trauma, 1.0f);
    shaker.InduceStress(-0.25f);
    EXPECT_FLOAT_EQ(shaker.trauma, 0.75f);
    shaker.InduceStress(-5.0f);
    EXPECT_FLOAT_EQ(shaker.trauma, 0.0f);
    EXPECT_GE(shaker.seed, 0.0f);
    EXPECT_LE(shaker.seed, 1.0f);
}

TEST_F(Shake, TraumaDecaysAtTheRecoverySpeedAndTheRestPoseIsTheParentsOrigin) {
    shaker.GetTransform().SetLocalPosition({3, 4, 5});
    shaker.AddBigTrauma();
    scene.RunFixedFrame();
    const float dt = scene.GetTime().deltaTime;
    EXPECT_NEAR(shaker.trauma, 1.0f - 1.5f * dt, 1e-5f);
    // Trauma 1 is gone after 1/1.5 s, and never goes below 0.
    for (int i = 0; i < 45; ++i)
        scene.RunFixedFrame();
    EXPECT_FLOAT_EQ(shaker.trauma, 0.0f);
    // One more frame makes sure the pose is written with the trauma already at 0.
    scene.RunFixedFrame();
    EXPECT_EQ(shaker.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::angle(shaker.GetTransform().LocalRotation()), 0.0f, 1e-6f);
}

TEST_F(Shake, HalfTraumaShakesByAQuarter) {
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
        // Set again each frame because it decays. 0.5 squared is 0.25, the bound used below, with
        // 0.02 of slack.
        shaker.trauma = 0.5f;
        scene.RunFixedFrame();
        const glm::vec3 p = shaker.GetTransform().LocalPosition();
        // With the default maximum 0.5 each axis runs from -shake to 0.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(p[axis], -0.25f - 0.02f) << "frame " << i;
            EXPECT_LE(p[axis], 0.0f + 0.02f) << "frame " << i;
        }
        // Within +-0.5 degrees per axis.
        const glm::vec3 euler = glm::degrees(glm::eulerAngles(shaker.GetTransform().LocalRotation()));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::fabs(euler[axis]), 0.5f + 0.02f) << "frame " << i;
        moved |= glm::length(p) > 0.01f;
    }
    // Without this, a shaker that never moved would pass all the bounds above.
    EXPECT_TRUE(moved);
}
