#include "CrowdFixture.h"

#include "crowd/MarkerArrow.h"
#include "platform/data/Prefab.h"
#include "platform/scene/Transform.h"

// The marker template's arrow stands ahead of its trigger along the marker's heading, and taps are graded
// by where the crowd's centre is against it.
class MarkerArrowTiming : public CrowdFixture {
protected:
    MarkerArrow& Marker(const glm::vec3& position, float heading) {
        GameObject& o = scene->Instantiate(Assets::LoadPrefab(*scene, "prefabs/marker.json"));
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetRotation(Maths::Euler({0.0f, heading, 0.0f}));
        scene->RunFixedFrame();
        return *o.GetComponent<MarkerArrow>();
    }
};

TEST_F(MarkerArrowTiming, ArrowStandsAheadOfTheTriggerAlongTheHeading) {
    // Heading +x (yaw 90): the template puts the arrow 6.5 units on.
    const MarkerArrow& marker = Marker({10.0f, 0.0f, 5.0f}, 90.0f);
    const glm::vec3 arrow = marker.ArrowPosition();
    EXPECT_NEAR(arrow.x, 16.5f, 1e-3f);
    EXPECT_NEAR(arrow.z, 5.0f, 1e-3f);
    EXPECT_NEAR(marker.DistancePast({16.5f, 0.0f, 7.0f}), 0.0f, 1e-3f);
    EXPECT_NEAR(marker.DistanceAcross({16.5f, 0.0f, 7.0f}), 2.0f, 1e-3f);
    EXPECT_NEAR(marker.DistancePast({14.0f, 0.0f, 5.0f}), -2.5f, 1e-3f);
    // The arrow object itself sits where ArrowPosition says.
    const GameObject* shape =
        marker.GetTransform().Find("Arrow") ? &marker.GetTransform().Find("Arrow")->GetGameObject() : nullptr;
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(glm::distance(shape->GetTransform().Position(), arrow), 0.03f, 1e-3f);
}

TEST_F(MarkerArrowTiming, TapsAreGradedAgainstTheWindowReach) {
    const MarkerArrow& marker = Marker({0.0f, 0.0f, 0.0f}, 0.0f); // reach 1.5 units each way
    const struct {
        float past;
        TapTiming::Grade grade;
    } cases[] = {{0.0f, TapTiming::Grade::Perfect},   {0.45f, TapTiming::Grade::Perfect},
                 {-0.45f, TapTiming::Grade::Perfect}, {1.0f, TapTiming::Grade::Good},
                 {-1.4f, TapTiming::Grade::Good},     {1.6f, TapTiming::Grade::Late},
                 {-1.6f, TapTiming::Grade::Early},    {-20.0f, TapTiming::Grade::Early}};
    for (const auto& c : cases)
        EXPECT_EQ(marker.Grade(c.past), c.grade) << c.past;
    EXPECT_STREQ(TapTiming::Word(TapTiming::Grade::Perfect), "Perfect!");
}
