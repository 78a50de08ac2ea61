/*
 * Drives one runner through the crowd scene frame by frame and checks its speed, its drifts and
 * how a new runner joins in. A runner crosses a marker, which leaves a direction pending; a tap
 * then uses up that direction and starts a drift in the runner's controller state, and the frames
 * after it turn the body. Each test therefore places a marker, runs enough frames to reach it,
 * taps, and then compares the controller state with the body's real heading and velocity.
 */
#include "CrowdFixture.h"

#include "crowd/PlayerCreationManager.h"

using RunnerMovement = CrowdFixture;

TEST_F(RunnerMovement, StartedRunnerReachesAndHoldsItsSpeed) {
    Start();
    Player& p = First();
    // The push adds 0.5 a step, so about 20 steps bring the runner from rest to 10; 30 frames
    // leave a margin before the speed is sampled.
    Frames(30);
    for (int i = 0; i < 120; ++i) {
        scene->RunFixedFrame();
        // Capped at 10 as each step begins; that step's push of 0.5 comes on top.
        const float speed = Maths::Magnitude(Body(p).Velocity());
        ASSERT_GE(speed, 9.9f) << "frame " << i;
        ASSERT_LE(speed, 10.55f) << "frame " << i;
    }
    EXPECT_NEAR(Heading(p.GetTransform().Forward()), 0.0f, 0.5f);
}

TEST_F(RunnerMovement, NinetyDegreeDriftsSettleOnTheNewHeading) {
    for (const bool left : {false, true}) {
        // gtest has already called SetUp once for this test. Calling it again gives each direction
        // a fresh start, so the right-hand drift cannot carry over into the left-hand pass, and p
        // has to be fetched anew.
        SetUp();
        Start();
        Player& p = First();
        Frames(20);
        Marker(p.GetTransform().Position() + glm::vec3(0, 0, 2), 90, left);
        // At about 10 units a second and 60 frames a second, 15 frames cover some 2.5 units,
        // enough to reach the marker 2 units ahead.
        Frames(15);
        ASSERT_TRUE(directions->IsDirectionPending());
        Tap();
        // While it turns, it still slides along its old heading.
        Frames(20);
        EXPECT_GT(std::fabs(Heading(p.GetTransform().Forward())), 20.0f);
        EXPECT_LT(std::fabs(Heading(Body(p).Velocity())), 15.0f);
        Frames(130);
        const float target = left ? -90.0f : 90.0f;
        EXPECT_NEAR(Heading(p.GetTransform().Forward()), target, 3.0f) << (left ? "left" : "right");
        EXPECT_NEAR(Heading(Body(p).Velocity()), target, 3.0f) << (left ? "left" : "right");
        EXPECT_TRUE(Controller(p).GetControllerState().isMovingForward);
    }
}

TEST_F(RunnerMovement, TapWithoutPendingMarkerDoesNothing) {
    Start();
    Player& p = First();
    Frames(20);
    Tap();
    Frames(60);
    EXPECT_FALSE(Controller(p).GetControllerState().isDriftingStarted);
    EXPECT_NEAR(Heading(p.GetTransform().Forward()), 0.0f, 0.5f);
}

TEST_F(RunnerMovement, OneTapPerMarker) {
    Start();
    Player& p = First();
    int taps = 0;
    directions->TapEvent.Subscribe(Delegate<>::Lambda([&taps] { ++taps; }));
    // Two markers in a row: the second is ignored while the first is pending, and stays enabled.
    auto& first = Marker(p.GetTransform().Position() + glm::vec3(0, 0, 2), 90, false);
    auto& second = Marker(p.GetTransform().Position() + glm::vec3(0, 0, 4), 45, true);
    // From rest the runner covers under 2 units in its first 20 frames and over 3 in the next 20,
    // about 5 in all, so it has passed both markers, at 2 and 4 units.
    Frames(40);
    EXPECT_FALSE(first.GetComponent<BoxCollider>()->Enabled());
    EXPECT_TRUE(second.GetComponent<BoxCollider>()->Enabled());
    // Two taps after one marker: one drift.
    Tap();
    Tap();
    EXPECT_EQ(taps, 1);
    // 90 degrees to the right is the first marker's data; the second would have left 45 to the
    // left.
    EXPECT_FLOAT_EQ(Controller(p).GetControllerState().angleToDrift, 90.0f);
    EXPECT_FALSE(Controller(p).GetControllerState().shouldDriftLeft);
}

TEST_F(RunnerMovement, ZeroAngleMarkerEndsTheDriftAtOnce) {
    Start();
    Player& p = First();
    Marker(p.GetTransform().Position() + glm::vec3(0, 0, 2), 0, false);
    Frames(30);
    ASSERT_TRUE(directions->IsDirectionPending());
    Tap();
    EXPECT_TRUE(Controller(p).GetControllerState().isDriftingStarted);
    Frames(1);
    EXPECT_FALSE(Controller(p).GetControllerState().isDriftingStarted);
    Frames(120);
    EXPECT_TRUE(Controller(p).GetControllerState().isMovingForward);
    EXPECT_NEAR(Heading(p.GetTransform().Forward()), 0.0f, 3.0f);
}

TEST_F(RunnerMovement, UnstartedRunnerDriftsItsStateButNotItsBody) {
    Player& p = First();
    auto& marker = Marker(glm::vec3(0), 90, false);
    // An unstarted runner never reaches a marker by itself, so the detection is reported by hand
    // to make the direction pending.
    directions->OnChangeDirectionDetected(*marker.GetComponent<BoxCollider>());
    const glm::vec3 before = p.GetTransform().Position();
    Tap();
    Frames(60);
    const ControllerState& s = Controller(p).GetControllerState();
    EXPECT_TRUE(s.isDriftingStarted);
    EXPECT_NEAR(Heading(s.driftDirection), 90.0f, 0.01f);
    EXPECT_NEAR(Heading(p.GetTransform().Forward()), 0.0f, 0.01f);
    EXPECT_NEAR(before.x, p.GetTransform().Position().x, 1e-3f);
    EXPECT_NEAR(before.z, p.GetTransform().Position().z, 1e-3f);
    // Started later, it begins in the drift torque phase.
    Start();
    Frames(5);
    EXPECT_GT(Heading(p.GetTransform().Forward()), 1.0f);
}

TEST_F(RunnerMovement, NewRunnerCopiesItsParentsDrift) {
    Start();
    Player& p = First();
    Marker(p.GetTransform().Position() + glm::vec3(0, 0, 2), 90, true);
    Frames(20);
    Tap();
    Frames(10);
    GameObject& figure = scene->CreateObject("Figure");
    figure.GetTransform().SetPosition(p.GetTransform().Position() + glm::vec3(1, 0, 0));
    PlayerCreationManager::Instance(*scene).OnPlayerHitCollectiblePlayer(p, figure.GetTransform());
    Player& child = *group->CurrentPlayers().back();
    const ControllerState& a = Controller(p).GetControllerState();
    const ControllerState& b = Controller(child).GetControllerState();
    EXPECT_EQ(b.isDriftingStarted, a.isDriftingStarted);
    EXPECT_EQ(b.isStarted, a.isStarted);
    // Exact equality holds only if the child takes over its parent's vectors rather than working
    // them out from its own position and heading.
    EXPECT_EQ(b.driftDirection, a.driftDirection);
    EXPECT_EQ(b.forwardBeforeDrifting, a.forwardBeforeDrifting);
    scene->RunFixedFrame();
    EXPECT_NEAR(Maths::Angle(Body(child).Velocity(), Body(p).Velocity()), 0.0f, 5.0f);
}
