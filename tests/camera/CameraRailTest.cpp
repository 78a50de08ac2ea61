/*
 * Drives a CameraMover over roads made in the fixture's headless scene and checks the headings,
 * offsets and rail percentage it produces. Most checks use a straight road of 100 units, so a
 * percentage times 100 is a z position. The mover and the crowd's spline tracker each have to be
 * given the road, and the percentage moves only between a StartRunningEvent and the next Reset.
 */
#include "CameraFixture.h"
#include "FieldValue.h"

#include <cmath>

#include "camera/CameraMover.h"
#include "core/Maths.h"
#include "events/GameFlowEvents.h"

namespace {
// Degrees clockwise from +z seen from above: 0 is +z and 90 is +x. Heading is its inverse, with
// results brought into 0 to 360.
glm::vec3 HeadingDirection(float degrees) {
    const float r = degrees * Maths::Deg2Rad;
    return {std::sin(r), 0.0f, std::cos(r)};
}
float Heading(const glm::vec3& v) {
    const float h = std::atan2(v.x, v.z) * Maths::Rad2Deg;
    return h < 0.0f ? h + 360.0f : h;
}
} // namespace

class CameraRail : public CameraFixture {
protected:
    // The base SetUp has to run first, as it creates the scene the rig is added to.
    void SetUp() override {
        CameraFixture::SetUp();
        mover = &scene->CreateObject("Rig").AddComponent<CameraMover>();
    }
    float Field(const char* name) const { return FieldValue(*mover, name).get<float>(); }

    CameraMover* mover = nullptr;
};

TEST_F(CameraRail, HeadingsAreClampedIntoTheDiagonalSector) {
    struct Case {
        float roadHeading;
        float cameraHeading;
    };
    // Outside 30 to 60 the result is not simply the nearer edge: 210.5 is 150.5 degrees from 60
    // and 179.5 from 30, yet gives 30. What counts is the side of the 30 degree edge: up to half a
    // turn clockwise from it ends at 60, the rest at 30.
    const Case cases[] = {
        {0, 30},   {90, 60},  {60, 60},    {100, 60}, {180, 60}, {209.5f, 60}, {210.5f, 30},
        {270, 30}, {350, 30}, {29.5f, 30}, {30, 30},  {31, 31},  {45, 45},     {59, 59},
    };
    for (const Case& c : cases) {
        const glm::vec3 clamped = mover->ClampForward(HeadingDirection(c.roadHeading));
        EXPECT_NEAR(Heading(clamped), c.cameraHeading, 1e-3f) << "road heading " << c.roadHeading;
        EXPECT_NEAR(clamped.y, 0.0f, 1e-6f);
    }
    // The edges themselves, as stored: forward turned by 30 and 60 degrees about up.
    const glm::vec3 left = mover->ClampForward(HeadingDirection(0));
    const glm::vec3 right = mover->ClampForward(HeadingDirection(90));
    EXPECT_NEAR(left.x, 0.5f, 1e-6f);
    EXPECT_NEAR(left.z, 0.8660254f, 1e-6f);
    EXPECT_NEAR(right.x, 0.8660254f, 1e-6f);
    EXPECT_NEAR(right.z, 0.5f, 1e-6f);
    // Compared without a tolerance: a road right on the edge must give the very vector that a road
    // clamped to it gives.
    EXPECT_EQ(mover->ClampForward(HeadingDirection(30)), left);
}

TEST_F(CameraRail, OffsetPercentagesFollowTheRoadLength) {
    EXPECT_NEAR(Field("_forwardOffsetPercentage"), 0.035f, 1e-6f);
    EXPECT_NEAR(Field("_positionOffsetPercentage"), 0.06f, 1e-6f);
    // A road of no length keeps them.
    GameObject& point = scene->CreateObject("Point Road");
    auto& dot = point.AddComponent<SplinePath>();
    dot.SetPoints({ControlPoint{glm::vec3(5, 0, 5)}});
    mover->SetSplinePath(dot);
    EXPECT_NEAR(Field("_forwardOffsetPercentage"), 0.035f, 1e-6f);
    EXPECT_NEAR(Field("_positionOffsetPercentage"), 0.06f, 1e-6f);

    mover->SetSplinePath(StraightRoad(100));
    // The offsets are distances divided by the road's length: 7.8 / 100 = 0.078 here and 13.3 /
    // 100 = 0.133 below.
    EXPECT_NEAR(Field("_forwardOffsetPercentage"), 0.078f, 1e-5f);
    EXPECT_NEAR(Field("_positionOffsetPercentage"), 0.133f, 1e-5f);
    // At the start the point behind clamps to 0: the smoothed road is halfway to 7.8 ahead.
    EXPECT_NEAR(mover->CalculateSmoothSample(0.0f).position.z, 3.9f, 1e-3f);
    // Past the end both points clamp to 1: the road's end, with its (clamped) end heading.
    const PathSample end = mover->CalculateSmoothSample(1.0f + 0.078f);
    EXPECT_NEAR(end.position.z, 100.0f, 1e-3f);
    EXPECT_NEAR(Heading(end.forward), 30.0f, 1e-3f);
}

TEST_F(CameraRail, WaitingCameraSettlesHalfwayToTheSmoothedRoadAhead) {
    SplinePath& road = StraightRoad(100);
    mover->SetSplinePath(road);
    mover->Reset();
    Pin(First(), {0, 0, 0});
    Frames(400);
    const Transform& t = mover->GetTransform();
    // 6.65 is half of 13.3, the position offset in units on this road. The percentage itself stays
    // at 0 as no run has started.
    EXPECT_NEAR(t.Position().z, 6.65f, 0.01f);
    EXPECT_NEAR(t.Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(Heading(t.Forward()), 30.0f, 0.1f);
    EXPECT_FLOAT_EQ(mover->Percentage(), 0.0f);
}

TEST_F(CameraRail, RailPercentFollowsTheCrowdOnlyForwardAndOnlyOnceRunning) {
    SplinePath& road = StraightRoad(100);
    mover->SetSplinePath(road);
    mover->Reset();
    // The tracker needs the same road as the mover, since the crowd's place on it, 40 of 100
    // units, is the 0.4 expected once running.
    onSpline->SetSplinePath(&road);
    Pin(First(), {0, 0, 40});
    Frames(30);
    EXPECT_FLOAT_EQ(mover->Percentage(), 0.0f); // not running yet

    scene->Service<GameFlowEvents>().StartRunningEvent.Raise();
    Frames(90);
    const float ahead = mover->Percentage();
    EXPECT_NEAR(ahead, 0.4f, 0.01f);

    Pin(First(), {0, 0, 10}); // the crowd falls back
    float previous = ahead;
    for (int i = 0; i < 90; ++i) {
        scene->RunFixedFrame();
        ASSERT_GE(mover->Percentage(), previous) << "frame " << i;
        previous = mover->Percentage();
    }
    EXPECT_NEAR(previous, ahead, 0.01f);

    mover->Reset();
    EXPECT_FLOAT_EQ(mover->Percentage(), 0.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(mover->Percentage(), 0.0f); // a reset ends the run until the next start
}
