/*
 * Checks the smoothed centre of the crowd and the road percentage taken from it. Runners are
 * pinned, a frame is run and GetCenterOfPlayers is asked: a lone runner's position is taken at
 * once, two runners are approached by at most 0.2 a frame, and an empty crowd leaves the stored
 * centre alone. The result is worked out on request and kept for the rest of the frame, so
 * expected values depend on how many frames asked for it.
 */
#include "CameraFixture.h"

#include <cmath>

using CrowdCentre = CameraFixture;

namespace {
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST_F(CrowdCentre, OneRunnerIsTheFlattenedCentreAtOnceAndResetReturnsTheOrigin) {
    Pin(First(), {3, 1, 5});
    scene->RunFixedFrame();
    ExpectVec(centre->GetCenterOfPlayers(), {3, 0, 5});
    // Later calls in the same frame reuse the value; a reset in between shows the origin.
    centre->Reset();
    ExpectVec(centre->GetCenterOfPlayers(), {0, 0, 0});
    scene->RunFixedFrame();
    // Pinned after the frame has run but before its first request, and the new position still
    // counts.
    Pin(First(), {-40, 2, 90});
    ExpectVec(centre->GetCenterOfPlayers(), {-40, 0, 90});
}

TEST_F(CrowdCentre, TwoRunnersMoveTheCentreByAtMostTheStepPerFrame) {
    // The x values average to 0, so only z moves: five steps of 0.2 reach 1, and a sixth must not
    // pass it.
    Pin(First(), {-0.5f, 0, 1});
    AddRunner({0.5f, 0, 1});
    for (int frame = 1; frame <= 5; ++frame) {
        scene->RunFixedFrame();
        const glm::vec3 c = centre->GetCenterOfPlayers();
        EXPECT_NEAR(c.z, 0.2f * static_cast<float>(frame), 1e-4f) << "frame " << frame;
        EXPECT_FLOAT_EQ(c.y, 0.0f);
    }
    scene->RunFixedFrame();
    ExpectVec(centre->GetCenterOfPlayers(), {0, 0, 1});

    // A frame in which nobody asks does not move the centre.
    Pin(First(), {-0.5f, 0, 3});
    Pin(*group->CurrentPlayers()[1], {0.5f, 0, 3});
    Frames(3);
    // Four frames pass but only this one asks, so the centre goes from 1.0 to 1.2 and not to 1.8.
    scene->RunFixedFrame();
    EXPECT_NEAR(centre->GetCenterOfPlayers().z, 1.2f, 1e-4f);
}

TEST_F(CrowdCentre, HeightCountsInTheStepButIsFlattenedAway) {
    // The average stands 1 above the stored centre: the step goes up and is flattened to nothing.
    Pin(First(), {-0.5f, 1, 0});
    AddRunner({0.5f, 1, 0});
    for (int frame = 0; frame < 10; ++frame) {
        scene->RunFixedFrame();
        ExpectVec(centre->GetCenterOfPlayers(), {0, 0, 0});
    }
    // Raised 1 above and 1 ahead: each step covers 0.2 along the slanted line, so less ahead.
    Pin(First(), {-0.5f, 1, 1});
    Pin(*group->CurrentPlayers()[1], {0.5f, 1, 1});
    float previous = 0.0f;
    for (int frame = 0; frame < 5; ++frame) {
        scene->RunFixedFrame();
        const float z = centre->GetCenterOfPlayers().z;
        EXPECT_GT(z - previous, 0.0f);
        EXPECT_LT(z - previous, 0.2f - 1e-3f) << "frame " << frame;
        if (frame == 0) {
            // The target is (0, 1, 1) away, a distance of sqrt(2), so a 0.2 step gains 0.2 /
            // sqrt(2), about 0.141, in z. Flattening restores the height gap each frame, which
            // keeps later gains below 0.2 too.
            EXPECT_NEAR(z, 0.2f / std::sqrt(2.0f), 1e-4f);
        }
        previous = z;
    }
}

TEST_F(CrowdCentre, ShrinkingToOneRunnerJumpsAndAnEmptyCrowdKeepsTheCentre) {
    Pin(First(), {0, 0, 0});
    Player& far = AddRunner({0, 0, 20});
    scene->RunFixedFrame();
    EXPECT_NEAR(centre->GetCenterOfPlayers().z, 0.2f, 1e-4f);

    // With one runner left the step limit no longer applies, so the centre jumps from 0.2 to 20.
    group->OutOfRoad(First());
    scene->RunFixedFrame();
    ExpectVec(centre->GetCenterOfPlayers(), {0, 0, 20});

    int killed = 0;
    group->AllPlayersKilledEvent.Subscribe(Delegate<>::Lambda([&killed] { ++killed; }));
    group->OutOfRoad(far);
    ASSERT_EQ(killed, 1);
    ASSERT_TRUE(group->CurrentPlayers().empty());
    for (int frame = 0; frame < 3; ++frame) {
        scene->RunFixedFrame();
        ExpectVec(centre->GetCenterOfPlayers(), {0, 0, 20});
    }
}

TEST_F(CrowdCentre, ProgressIsTheCentresPercentOnTheRoadOnceARoadIsSet) {
    Pin(First(), {1, 0, 25});
    Frames(3);
    EXPECT_FLOAT_EQ(onSpline->ProjectionPercentage(), 0.0f);
    onSpline->SetSplinePath(&StraightRoad(100));
    scene->RunFixedFrame();
    EXPECT_NEAR(onSpline->ProjectionPercentage(), 0.25f, 1e-3f);
    // Reset clears the percentage but keeps the road: the next frame gives 0.8 without setting it
    // again.
    onSpline->Reset();
    EXPECT_FLOAT_EQ(onSpline->ProjectionPercentage(), 0.0f);
    Pin(First(), {0, 0, 80});
    scene->RunFixedFrame();
    EXPECT_NEAR(onSpline->ProjectionPercentage(), 0.8f, 1e-3f);
}
