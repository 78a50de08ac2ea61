/*
 * Steps small scenes a known number of times and compares the speed, position and rotation of
 * bodies with values worked out by hand. Run advances the fixture's scene, sixty steps making one
 * second. Work that has to happen inside a step goes into a Hook callback, whose forces already
 * show in the result of that same step. Hooks stay attached and capture test locals by reference,
 * so those locals must live as long as the hooked object is stepped. The bounce and slide checks
 * build a fresh scene for each run instead.
 */
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "core/Maths.h"

namespace {
// Checks each axis on its own, so a failure shows which component is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

// Acceleration and Force are scaled by dt, Impulse and VelocityChange are not; only Force and
// Impulse divide by mass. A push of 3 along x gives 3 / 60 / 4 = 0.0125 as a Force on mass 4, but
// 6 as an Impulse on mass 0.5.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
    const glm::vec3 push(3.0f, 0.0f, -2.0f);
    struct Case {
        ForceMode mode;
        float mass;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {ForceMode::Acceleration, 0.2f, push * dt}, {ForceMode::Acceleration, 40.0f, push * dt},
        {ForceMode::Force, 4.0f, push * dt / 4.0f}, {ForceMode::Impulse, 0.5f, push / 0.5f},
        {ForceMode::Impulse, 8.0f, push / 8.0f},    {ForceMode::VelocityChange, 8.0f, push},
    };
    for (const Case& c : cases) {
        RigidBody& body = Ball({0, 0, 0}, 0.5f, false, c.mass);
        int steps = 0;
        Hook(body.GetGameObject(), [&, c] {
            if (steps++ == 0) body.AddForce(push, c.mode);
        });
        Run(1);
        ExpectNear(body.Velocity(), c.expected);
        Run(1); // forces last one step only
        ExpectNear(body.Velocity(), c.expected);
        // The hook refers to this round's step counter, and the next ball starts at the same spot,
        // so the body has to go before the round ends.
        scene.DestroyImmediate(body.GetGameObject());
    }
}

// The write replaces the old speed of 5 but does not drop the force queued before it. The result
// is 1 + 2 along x and 6 * dt = 0.1 along z.
TEST_F(PhysicsTest, VelocityWrittenInTheStepIsReplacedBeforeForcesAct) {
    RigidBody& body = Ball({0, 0, 0});
    body.SetVelocity({5, 0, 0});
    Run(2);
    // Starts at a value the body never has, so the check also fails if the hook does not run.
    glm::vec3 seenAfterWrite(-1.0f);
    Hook(body.GetGameObject(), [&] {
        body.AddForce({0, 0, 6}, ForceMode::Acceleration);
        body.SetVelocity({1, 0, 0});
        seenAfterWrite = body.Velocity();
        body.AddForce({2, 0, 0}, ForceMode::VelocityChange);
    });
    Run(1);
    ExpectNear(seenAfterWrite, {1, 0, 0});
    ExpectNear(body.Velocity(), {3, 0, 6 * dt});
}

TEST_F(PhysicsTest, GravityComesFromTheSceneAndHonoursTheSwitch) {
    SceneSettings settings = scene.Settings();
    settings.gravity = {0, -2, 0};
    scene.ApplySettings(settings);
    RigidBody& falling = Ball({0, 0, 0}, 0.5f, true);
    RigidBody& floating = Ball({5, 0, 0}, 0.5f, false);
    Run(1);
    ExpectNear(falling.Velocity(), {0, -2 * dt, 0});
    ExpectNear(floating.Velocity(), {0, 0, 0});
    // Already lower after a single step: the position moves with the speed that gravity has just
    // changed.
    EXPECT_LT(falling.GetTransform().Position().y, 0.0f);
    EXPECT_EQ(floating.GetTransform().Position().y, 0.0f);
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndForcesButFollowsItsTransform) {
    RigidBody& body = Ball({0, 2, 0}, 0.5f, true);
    body.SetKinematic(true);
    // This hook stays active for the whole test, so the pushing part below also runs with forces
    // and a velocity being written.
    Hook(body.GetGameObject(), [&] {
        body.AddForce({10, 0, 0}, ForceMode::Impulse);
        body.AddTorque({0, 10, 0}, ForceMode::VelocityChange);
        body.SetVelocity({0, 4, 0});
    });
    Run(30);
    ExpectNear(body.GetTransform().Position(), {0, 2, 0}, 1e-6f);
    ExpectNear(body.AngularVelocity(), {0, 0, 0});

    // A kinematic body moved by its transform pushes a dynamic one out of the way.
    RigidBody& other = Ball({1.2f, 2, 0});
    Run(1);
    // Twenty moves of 0.05 bring the body to x = 1. The other ball starts at 1.2, so it passes 1.5
    // only by being pushed. One jump of 1 would instead put the two centres 0.2 apart.
    for (int i = 0; i < 20; ++i) {
        body.GetTransform().Translate({0.05f, 0, 0});
        Run(1);
    }
    EXPECT_GT(other.GetTransform().Position().x, 1.5f);
}

TEST_F(PhysicsTest, TransformWritesMoveTheBodyAndStepsMoveTheTransform) {
    RigidBody& body = Ball({0, 0, 0});
    body.SetVelocity({1, 0, 0});
    Run(60);
    ExpectNear(body.GetTransform().Position(), {1, 0, 0}, 1e-3f);
    body.GetTransform().SetPosition({10, 3, 0});
    Run(1);
    // The step starts from the written position and adds one step of the kept speed: 10 + 1/60.
    ExpectNear(body.GetTransform().Position(), {10 + dt, 3, 0}, 1e-4f);
    ExpectNear(body.Velocity(), {1, 0, 0});
    body.GetTransform().SetForward({1, 0, 0});
    Run(1);
    ExpectNear(body.GetTransform().Forward(), {1, 0, 0}, 1e-4f);
}

TEST_F(PhysicsTest, RotationMoveTakesEffectInTheComingStep) {
    RigidBody& body = Ball({0, 0, 0});
    const glm::quat target = Maths::AngleAxis(90.0f, Maths::Up);
    bool moved = false;
    Hook(body.GetGameObject(), [&] {
        if (!moved) body.MoveRotation(target);
        moved = true;
    });
    body.MoveRotation(target);
    // The request alone must leave the transform untouched until a step runs.
    EXPECT_NEAR(Maths::Angle(body.GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    Run(1);
    // A quarter turn in one step is about 94 rad/s, far over the default cap of 7, so the cap must
    // not hold this move back. Asking twice for the same target still ends at 90 degrees, not 180.
    EXPECT_NEAR(Maths::Angle(body.GetTransform().Rotation(), target), 0.0f, 0.05f);
    ExpectNear(body.GetTransform().Position(), {0, 0, 0});
}

TEST_F(PhysicsTest, CentreOfMassDecidesTheTurnFromAnOffCentreForce) {
    RigidBody& centred = Ball({0, 0, 0});
    RigidBody& low = Ball({5, 0, 0});
    low.SetCenterOfMass({0, -0.5f, 0});
    Run(1);
    // The object stays where it is when its centre of mass moves.
    ExpectNear(low.GetTransform().Position(), {5, 0, 0}, 1e-6f);
    ExpectNear(low.WorldCenterOfMass(), {5, -0.5f, 0}, 1e-6f);

    Hook(centred.GetGameObject(), [&] {
        centred.AddForceAtPosition({1, 0, 0}, centred.GetTransform().Position());
    });
    // The force acts 0.5 above the centre of mass, so the torque is (0, 0.5, 0) x (1, 0, 0) = (0,
    // 0, -0.5), a turn towards negative z.
    Hook(low.GetGameObject(), [&] { low.AddForceAtPosition({1, 0, 0}, low.GetTransform().Position()); });
    Run(10);
    EXPECT_NEAR(glm::length(centred.AngularVelocity()), 0.0f, 1e-5f);
    EXPECT_LT(low.AngularVelocity().z, -0.1f); // pushed above its centre: it tips forward
    EXPECT_NEAR(low.AngularVelocity().x, 0.0f, 1e-5f);

    // A spinning body turns about its centre of mass, not about its object's origin.
    RigidBody& spinner = Ball({0, 10, 0});
    spinner.SetCenterOfMass({0, -1, 0});
    // Without drag the spin stays at 2 rad/s, which the distance below relies on.
    spinner.SetAngularDrag(0.0f);
    Run(1);
    spinner.SetAngularVelocity({0, 0, 2});
    Run(30);
    ExpectNear(spinner.WorldCenterOfMass(), {0, 9, 0}, 1e-3f);
    // Half a second at 2 rad/s turns the body by 1 radian. Its origin circles the centre of mass
    // at radius 1, so it ends 2 * sin(0.5), about 0.96, from its start.
    EXPECT_GT(glm::length(spinner.GetTransform().Position() - glm::vec3(0, 10, 0)), 0.5f);
}

TEST_F(PhysicsTest, AngularVelocityIsCappedAtTheMaximum) {
    RigidBody& body = Ball({0, 0, 0});
    EXPECT_EQ(body.MaxAngularVelocity(), 7.0f);
    // Adds 1000 / 60, about 16.7 rad/s, in each step. That passes the cap of 7 in the first step,
    // and one more step from 7 is enough to reach 20.
    Hook(body.GetGameObject(), [&] { body.AddTorque({0, 1000, 0}, ForceMode::Acceleration); });
    Run(10);
    EXPECT_NEAR(glm::length(body.AngularVelocity()), 7.0f, 1e-3f);
    body.SetMaxAngularVelocity(20.0f);
    Run(10);
    EXPECT_NEAR(glm::length(body.AngularVelocity()), 20.0f, 1e-2f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenPushed) {
    Box({0, -0.5f, 0}, {10, 1, 10});
    RigidBody& body = Ball({0, 0.5f, 0}, 0.5f, true);
    Run(400);
    // Stops here if the body is awake, since the push below would then prove nothing about waking.
    ASSERT_TRUE(body.IsSleeping());
    int steps = 0;
    // Attached while the body sleeps, so hooks must keep running for sleeping bodies or the push
    // never comes.
    Hook(body.GetGameObject(), [&] {
        if (steps++ == 0) body.AddForce({0, 5, 0}, ForceMode::VelocityChange);
    });
    Run(1);
    EXPECT_GT(body.Velocity().y, 4.0f);
    EXPECT_GT(body.GetTransform().Position().y, 0.55f);
}

// When the two modes differ, one of them decides: here Minimum wins over Average, and Multiply and
// Maximum each win over what they are paired with. Multiply gives 0.5 * 0.6 = 0.3.
TEST_F(PhysicsTest, BouncinessAndFrictionFollowTheCombineRule) {
    EXPECT_EQ(PhysicsMaterial::Combine(0.2f, CombineMode::Average, 0.6f, CombineMode::Average), 0.4f);
    EXPECT_EQ(PhysicsMaterial::Combine(0.2f, CombineMode::Minimum, 0.6f, CombineMode::Average), 0.2f);
    EXPECT_EQ(PhysicsMaterial::Combine(0.5f, CombineMode::Minimum, 0.6f, CombineMode::Multiply), 0.3f);
    EXPECT_EQ(PhysicsMaterial::Combine(0.2f, CombineMode::Maximum, 0.6f, CombineMode::Multiply), 0.6f);

    auto bounceHeight = [&](float bounciness) {
        Scene s;
        PhysicsMaterial m;
        m.bounciness = bounciness;
        GameObject& floor = s.CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        auto& box = floor.AddComponent<BoxCollider>();
        box.SetSize({10, 1, 10});
        box.SetMaterial(m);
        GameObject& ball = s.CreateObject("Ball");
        ball.GetTransform().SetPosition({0, 3, 0});
        ball.AddComponent<SphereCollider>().SetMaterial(m);
        ball.AddComponent<RigidBody>();
        float peak = 0.0f, lowest = 10.0f;
        for (int i = 0; i < 240; ++i) {
            s.RunFixedFrame();
            const float y = ball.GetTransform().Position().y;
            lowest = std::min(lowest, y);
            // Heights count only once the ball has been down near the floor; otherwise the
            // starting height of 3 would pass as the bounce.
            if (lowest < 0.6f) peak = std::max(peak, y);
        }
        return peak;
    };
    EXPECT_LT(bounceHeight(0.0f), 0.7f);
    EXPECT_GT(bounceHeight(1.0f), 2.0f);

    auto slide = [&](float friction) {
        Scene s;
        PhysicsMaterial m;
        m.friction = friction;
        GameObject& floor = s.CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        auto& box = floor.AddComponent<BoxCollider>();
        box.SetSize({100, 1, 100});
        box.SetMaterial(m);
        GameObject& block = s.CreateObject("Block");
        block.GetTransform().SetPosition({0, 0.5f, 0});
        // Both surfaces carry the same value of 0 or 1, so the combined friction equals it in
        // every combine mode.
        block.AddComponent<BoxCollider>().SetMaterial(m);
        auto& body = block.AddComponent<RigidBody>();
        body.SetVelocity({4, 0, 0});
        for (int i = 0; i < 120; ++i)
            s.RunFixedFrame();
        return block.GetTransform().Position().x;
    };
    // Two seconds at speed 4 cover 8 units without friction, well inside the floor's half width of
    // 50.
    EXPECT_GT(slide(0.0f), 7.5f);
    EXPECT_LT(slide(1.0f), 2.0f);
}
