#include "PhysicsFixture.h"

// A trigger sphere overlaps a capsule exactly when its centre is nearer the capsule's axis segment
// than the two radii together: beside the cylinder, over a cap and off a cap's rim.
TEST_F(PhysicsTest, TriggerSphereOverlapsACapsuleByItsSegment) {
    struct Case {
        glm::vec3 sphereCentre;
        bool overlaps;
    };
    // Capsule: radius 0.3, height 1.2, upright at the origin, so its segment runs from y -0.3 to 0.3.
    // Sphere radius 0.5: overlap below 0.8 from the segment.
    const float rim = 0.8f / std::sqrt(2.0f);
    const Case cases[] = {
        {{0.75f, 0.0f, 0.0f}, true},
        {{0.85f, 0.0f, 0.0f}, false},
        {{0.0f, 0.3f + 0.75f, 0.0f}, true},
        {{0.0f, 0.3f + 0.85f, 0.0f}, false},
        {{0.0f, -0.3f - 0.75f, 0.0f}, true},
        {{0.0f, -0.3f - 0.85f, 0.0f}, false},
        {{rim - 0.05f, 0.3f + rim - 0.05f, 0}, true},
        {{rim + 0.05f, 0.3f + rim + 0.05f, 0}, false},
    };
    for (bool onBody : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "sphere at " << c.sphereCentre.x << ", " << c.sphereCentre.y
                                            << (onBody ? " on a body" : " static"));
            Scene local;
            GameObject& runner = local.CreateObject("Runner");
            auto& capsule = runner.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.3f);
            capsule.SetHeight(1.2f);
            auto& body = runner.AddComponent<RigidBody>();
            body.SetUseGravity(false);
            body.SetKinematic(true);
            GameObject& zone = local.CreateObject("Zone");
            zone.GetTransform().SetPosition(c.sphereCentre);
            auto& sphere = zone.AddComponent<SphereCollider>();
            sphere.SetRadius(0.5f);
            sphere.SetTrigger(true);
            if (onBody) zone.AddComponent<RigidBody>().SetKinematic(true);
            auto& log = zone.AddComponent<ContactLog>();
            for (int i = 0; i < 3; ++i)
                local.RunFixedFrame();
            EXPECT_EQ(log.Count("enter"), c.overlaps ? 1 : 0);
            EXPECT_EQ(log.Count("stay"), c.overlaps ? 2 : 0);
            if (c.overlaps) {
                EXPECT_EQ(log.entries.front().other, &capsule);
            }
        }
}

// A ball dropped onto a lying capsule's side lands on top of it with the contact normal up, and is
// pushed to the side it fell on when dropped off-centre.
TEST_F(PhysicsTest, BallRestsOnALyingCapsuleAndRollsOffItsSide) {
    GameObject& beam = Object("Beam", {0, 0, 0});
    auto& capsule = beam.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(3.0f);
    capsule.SetDirection(0);
    auto& beamLog = beam.AddComponent<ContactLog>();
    RigidBody& centred = Ball({0.5f, 1.5f, 0}, 0.25f, true);
    auto& ballLog = centred.GetGameObject().AddComponent<ContactLog>();
    RigidBody& offCentre = Ball({-0.8f, 1.5f, 0.2f}, 0.25f, true);
    Run(60);

    ASSERT_EQ(ballLog.Count("collision"), 1);
    EXPECT_EQ(beamLog.Count("collision"), 2);
    EXPECT_EQ(ballLog.entries[0].collision.collider, &capsule);
    EXPECT_GT(ballLog.entries[0].collision.normal.y, 0.95f);
    EXPECT_NEAR(centred.GetTransform().Position().y, 0.55f, 0.02f);
    EXPECT_NEAR(centred.GetTransform().Position().z, 0.0f, 0.01f);
    Run(120);
    EXPECT_GT(offCentre.GetTransform().Position().z, 0.4f);
    EXPECT_LT(offCentre.GetTransform().Position().y, 0.0f);
}
