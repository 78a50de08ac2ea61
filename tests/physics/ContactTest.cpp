/*
 * Lets bodies meet triggers and solid colliders, then checks which reports reached the ContactLog
 * components on either side. A trigger overlap gives one enter, a stay for each further step and
 * one leave, while a solid hit gives a single collision. Reports are made during Run, so changes
 * to colliders, layers or radii between two runs show up in the next step. Logs are added before
 * the steps they should record, and their counts keep growing through a test, so later checks
 * include earlier contacts.
 */
#include "PhysicsFixture.h"

namespace {
// A step of -1 means that the report never came.
struct Passage {
    int enterStep = -1, leaveStep = -1, stays = 0, enters = 0, leaves = 0;
};
// With several enters or leaves only the last step is kept, so callers check that the counts are 1
// before relying on the steps.
Passage Summarise(const ContactLog& log) {
    Passage p;
    for (const auto& e : log.entries) {
        // The comma keeps both updates under the one condition.
        if (e.kind == "enter") p.enterStep = static_cast<int>(e.step), ++p.enters;
        if (e.kind == "leave") p.leaveStep = static_cast<int>(e.step), ++p.leaves;
        if (e.kind == "stay") ++p.stays;
    }
    return p;
}
} // namespace

// The ball travels from x = -3 to 6 in 90 steps, so it passes right through and out of the zone.
TEST_F(PhysicsTest, BodyThroughTriggerEntersStaysAndLeavesOnce) {
    BoxCollider& zone = Box({0, 0, 0}, {1, 1, 1}, true);
    auto& zoneLog = zone.GetGameObject().AddComponent<ContactLog>();
    RigidBody& ball = Ball({-3, 0, 0}, 0.25f);
    auto& ballLog = ball.GetGameObject().AddComponent<ContactLog>();
    ball.SetVelocity({6, 0, 0});
    Run(90);

    const Passage p = Summarise(ballLog);
    EXPECT_EQ(p.enters, 1);
    EXPECT_EQ(p.leaves, 1);
    // Needs at least two steps in between, so that the stay count below is tested on a real
    // passage.
    ASSERT_GT(p.leaveStep, p.enterStep + 2);
    // Enter and leave each take the place of a stay in their step. At 0.1 per step the ball enters
    // in step 24 and leaves in step 39, which makes 14 stays.
    EXPECT_EQ(p.stays, p.leaveStep - p.enterStep - 1);
    for (const auto& e : ballLog.entries)
        EXPECT_EQ(e.other, &zone);
    // The zone's object gets the same story about the ball.
    const Passage z = Summarise(zoneLog);
    EXPECT_EQ(z.enters, 1);
    EXPECT_EQ(z.leaves, 1);
    EXPECT_EQ(z.stays, p.stays);
    EXPECT_EQ(zoneLog.entries.front().other, ball.GetGameObject().GetComponent<SphereCollider>());
    // A trigger does not push: the ball kept its speed.
    EXPECT_NEAR(ball.Velocity().x, 6.0f, 1e-4f);
    // Overlaps are found where the step began: the first one with the ball inside |x| < 0.75.
    const float xAtEnter = -3.0f + 6.0f * dt * static_cast<float>(p.enterStep - 1);
    EXPECT_GT(xAtEnter, -0.75f);
    EXPECT_LT(xAtEnter, -0.75f + 6.0f * dt);
}

TEST_F(PhysicsTest, SphereHittingBoxReportsOneCollisionOnBothSides) {
    BoxCollider& floor = Box({0, -0.5f, 0}, {4, 1, 4});
    auto& floorLog = floor.GetGameObject().AddComponent<ContactLog>();
    RigidBody& ball = Ball({0, 2, 0}, 0.5f, true);
    auto& ballLog = ball.GetGameObject().AddComponent<ContactLog>();
    Run(180); // falls, hits, settles and rests

    // Settling and resting over 180 steps must not count as new hits. Both logs are asserted
    // because their first entries are read below.
    ASSERT_EQ(ballLog.Count("collision"), 1);
    ASSERT_EQ(floorLog.Count("collision"), 1);
    EXPECT_EQ(ballLog.entries.size(), 1u);
    const Collision& seenByBall = ballLog.entries[0].collision;
    EXPECT_EQ(seenByBall.collider, &floor);
    // The floor has no rigid body, so the report carries null here and names only the collider and
    // its object.
    EXPECT_EQ(seenByBall.rigidBody, nullptr);
    EXPECT_EQ(seenByBall.gameObject, &floor.GetGameObject());
    // The normal points towards the receiver of the report: up for the ball, down for the floor.
    EXPECT_GT(seenByBall.normal.y, 0.9f);
    EXPECT_GT(seenByBall.relativeVelocity.y, 3.0f); // the floor comes up at the falling ball
    const Collision& seenByFloor = floorLog.entries[0].collision;
    EXPECT_EQ(seenByFloor.rigidBody, &ball);
    EXPECT_LT(seenByFloor.normal.y, -0.9f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);
}

// The runner has no collider of its own. Its child's contact is reported once to the child and
// once to the object holding the body.
TEST_F(PhysicsTest, ReportsReachTheRigidBodysObjectForAChildCollider) {
    BoxCollider& zone = Box({0, 0, 0}, {1, 1, 1}, true);
    GameObject& runner = Object("Runner", {-2, 0, 0});
    auto& body = runner.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    auto& runnerLog = runner.AddComponent<ContactLog>();
    GameObject& area = scene.CreateObject("Area", &runner.GetTransform());
    area.AddComponent<SphereCollider>().SetTrigger(true);
    auto& areaLog = area.AddComponent<ContactLog>();
    body.SetVelocity({3, 0, 0});
    // Forty steps at speed 3 take the runner from x = -2 to 0, inside the zone and not yet out of
    // it.
    Run(40);
    EXPECT_EQ(runnerLog.Count("enter"), 1);
    EXPECT_EQ(areaLog.Count("enter"), 1);
    EXPECT_EQ(zone.GetGameObject().GetComponent<ContactLog>(), nullptr);
    EXPECT_EQ(area.GetComponent<SphereCollider>()->AttachedRigidBody(), &body);
    // The child collider moves with the body.
    EXPECT_NEAR(area.GetTransform().Position().x, runner.GetTransform().Position().x, 1e-5f);
}

TEST_F(PhysicsTest, OverlappingTriggersOnTwoBodiesReportEachOther) {
    RigidBody& a = Ball({0, 0, 0}, 0.6f);
    RigidBody& b = Ball({1.0f, 0, 0}, 0.6f);
    // As triggers the balls do not push each other apart, so only the radii decide whether they
    // overlap.
    for (RigidBody* body : {&a, &b})
        body->GetGameObject().GetComponent<SphereCollider>()->SetTrigger(true);
    auto& logA = a.GetGameObject().AddComponent<ContactLog>();
    auto& logB = b.GetGameObject().AddComponent<ContactLog>();
    // The radii add up to 1.2 over a distance of 1.0, so the balls overlap from the first step:
    // one enter, then two stays.
    Run(3);
    EXPECT_EQ(logA.Count("enter"), 1);
    EXPECT_EQ(logB.Count("enter"), 1);
    EXPECT_EQ(logA.Count("stay"), 2);

    // A radius changed while running takes effect in the next step.
    b.GetGameObject().GetComponent<SphereCollider>()->SetRadius(0.3f);
    // 0.6 + 0.3 = 0.9 no longer spans the distance of 1.0, which ends the contact.
    Run(1);
    EXPECT_EQ(logA.Count("leave"), 1);
    // 0.6 + 0.5 = 1.1 overlaps again and counts as a second enter.
    b.GetGameObject().GetComponent<SphereCollider>()->SetRadius(0.5f);
    Run(1);
    EXPECT_EQ(logA.Count("enter"), 2);
}

TEST_F(PhysicsTest, DisabledColliderEndsItsContactsAndThenReportsNothing) {
    BoxCollider& zone = Box({0, 0, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.GetGameObject().AddComponent<ContactLog>();
    RigidBody& ball = Ball({0, 0, 0}, 0.25f);
    auto& ballLog = ball.GetGameObject().AddComponent<ContactLog>();
    Run(3);
    ASSERT_EQ(ballLog.Count("enter"), 1);
    zone.SetEnabled(false);
    // Several steps, to show that the leave comes once and is not repeated.
    Run(5);
    EXPECT_EQ(ballLog.Count("leave"), 1);
    EXPECT_EQ(zoneLog.Count("leave"), 1);
    const size_t afterLeave = ballLog.entries.size();
    Run(5);
    EXPECT_EQ(ballLog.entries.size(), afterLeave);
    // Enabled again, it is a new contact. Disabled and enabled between two steps, too.
    zone.SetEnabled(true);
    Run(1);
    EXPECT_EQ(ballLog.Count("enter"), 2);
    // The collider is enabled whenever a step runs, yet switching it off in between still ends the
    // old contact. The next step reports both a leave and a new enter.
    zone.SetEnabled(false);
    zone.SetEnabled(true);
    Run(1);
    EXPECT_EQ(ballLog.Count("leave"), 2);
    EXPECT_EQ(ballLog.Count("enter"), 3);
}

// Disables the collider it meets, as a runner does with a collectible figure.
class Collector : public Component {
public:
    int enters = 0;
    void OnTriggerEntered(Collider& other) override {
        ++enters;
        // Disabling takes the collider out of contact at once, while its object lives on until the
        // scene carries out the destroy.
        other.SetEnabled(false);
        GetScene().Destroy(other.GetGameObject());
    }
};

TEST_F(PhysicsTest, ColliderDestroyedInsideATriggerProducesNoFurtherReports) {
    BoxCollider& zone = Box({0, 0, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.GetGameObject().AddComponent<ContactLog>();
    RigidBody& ball = Ball({0, 0, 0}, 0.25f);
    Run(3);
    ASSERT_EQ(zoneLog.Count("enter"), 1);
    scene.Destroy(ball.GetGameObject()); // at the end of the next frame, after its step
    Run(5);
    EXPECT_EQ(zoneLog.Count("leave"), 0);
    // The first three steps give an enter and two stays. The ball still takes part in the step
    // before it is destroyed, which adds the third stay; after that it vanishes without a leave.
    EXPECT_EQ(zoneLog.Count("stay"), 3);

    // Disabled and destroyed from inside a report: one enter, no leave for the gone figure.
    BoxCollider& figure = Box({5, 0, 0}, {1, 1, 1}, true);
    RigidBody& runner = Ball({5, 0, 0}, 0.25f);
    auto& collector = runner.GetGameObject().AddComponent<Collector>();
    auto& runnerLog = runner.GetGameObject().AddComponent<ContactLog>();
    // The figure's object is destroyed during these steps, so its reference must not be used
    // afterwards.
    Run(5);
    EXPECT_EQ(collector.enters, 1);
    EXPECT_EQ(runnerLog.Count("leave"), 0);
    EXPECT_EQ(scene.FindObject("Zone"), &zone.GetGameObject());
    (void)figure;
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherCollideNorReport) {
    SceneSettings settings = scene.Settings();
    settings.layers = {"Default", "Ghost", "Road"};
    // The pair holds indices into the layer list above: 1 is Ghost and 2 is Road.
    settings.ignoredLayerPairs = {{1, 2}};
    scene.ApplySettings(settings);
    BoxCollider& floor = Box({0, -0.5f, 0}, {10, 1, 10});
    floor.GetGameObject().SetLayer(2);
    auto& floorLog = floor.GetGameObject().AddComponent<ContactLog>();
    RigidBody& ghost = Ball({0, 1, 0}, 0.5f, true);
    ghost.GetGameObject().SetLayer(1);
    RigidBody& solid = Ball({3, 1, 0}, 0.5f, true);
    Run(90);
    EXPECT_LT(ghost.GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.02f);
    // Only the solid ball on the default layer hits the floor; the ghost falls through without
    // leaving an entry.
    ASSERT_EQ(floorLog.Count("collision"), 1);
    EXPECT_EQ(floorLog.entries[0].collision.rigidBody, &solid);

    // Moving an object onto an ignored layer while running takes effect in the next step.
    solid.GetGameObject().SetLayer(1);
    Run(60);
    EXPECT_LT(solid.GetTransform().Position().y, 0.0f);
}
