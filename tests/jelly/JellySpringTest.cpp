/*
 * Pins down the arithmetic of one jelly vertex: the spring that pulls it to its target, the
 * height-based weight that decides how much of its displacement is shown, and the threshold at
 * which it comes to rest. The tests call Shake, JellyBlendWeight and JellyStep directly on
 * hand-made values, with no scene or mesh. Repeated calls on one vertex matter, as its velocity
 * carries over from step to step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "jelly/JellyVertex.h"
#include "jelly/JellyVertexNative.h"

TEST(JellySpring, DefaultsSwingThroughAStillTargetAndSettleExactlyOnIt) {
    const glm::vec3 target(2.0f, 3.0f, 4.0f);
    JellyVertex v(0, target - glm::vec3(1.0f, 0.0f, 0.0f));
    // The vertex starts 1 short. The pull of 1 damped by 0.75 gives velocity 0.75, leaving a gap
    // of 0.25.
    v.Shake(target, 1.0f, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(v.Position.x, target.x - 0.25f); // short of the target
    // The pull of 0.25 joins the velocity of 0.75, and damping turns that 1 back into 0.75, which
    // carries the vertex from 0.25 short to 0.5 past.
    v.Shake(target, 1.0f, 1.0f, 0.75f);
    EXPECT_FLOAT_EQ(v.Position.x, target.x + 0.5f); // past it

    int sideChanges = 0, steps = 2;
    // Positive because the second step ended past the target.
    float previousSign = 1.0f;
    // The comparison is exact, so the loop ends early only if the spring snaps onto the target;
    // merely coming closer would use up all 500 steps.
    while (v.Position != target && steps < 500) {
        v.Shake(target, 1.0f, 1.0f, 0.75f);
        ++steps;
        const float error = v.Position.x - target.x;
        if (error != 0.0f && std::copysign(1.0f, error) != previousSign) {
            ++sideChanges;
            previousSign = std::copysign(1.0f, error);
        }
    }
    EXPECT_EQ(v.Position, target) << "settles exactly on the target";
    EXPECT_LT(steps, 500);
    EXPECT_GE(sideChanges, 2) << "keeps swinging through the target before settling";
    EXPECT_EQ(v.Position.y, target.y);
    EXPECT_EQ(v.Position.z, target.z);
}

TEST(JellySpring, ZeroMassFollowsTheTargetWithoutNonNumbers) {
    const glm::vec3 target(1.0f, 2.0f, 3.0f);
    JellyVertex v(0, glm::vec3(0.0f));
    // A leftover velocity must be wiped, or the next step with a mass would fling the vertex away.
    v.velocity = glm::vec3(5.0f);
    v.Shake(target, 0.0f, 1.0f, 0.75f);
    EXPECT_EQ(v.Position, target);
    EXPECT_EQ(v.velocity, glm::vec3(0.0f));
    EXPECT_EQ(v.Force, glm::vec3(0.0f));
}

namespace {
// The floor is at 0 and the height is 1, so y is itself the fraction of the height.
Bounds UnitHighBox() {
    return Bounds::FromMinMax({-1.0f, 0.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
}
} // namespace

TEST(JellyBlend, WeightRisesWithHeightAndIsClamped) {
    struct Case {
        float y, intensity, weight;
    };
    // The weight is that fraction times intensity, held between 0 and 1: 0.25 at intensity 2 gives
    // 0.5, 0.75 at 2 would be 1.5 and gives 1, and 0.5 at -1 gives 0.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},  {0.5f, 1.0f, 0.5f},  {1.0f, 1.0f, 1.0f},  {0.25f, 2.0f, 0.5f},
        {0.5f, 2.0f, 1.0f},  {0.75f, 2.0f, 1.0f}, {1.0f, 2.0f, 1.0f},  {0.0f, 2.0f, 0.0f},
        {-1.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 1.0f},  {0.5f, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(JellyBlendWeight(c.y, UnitHighBox(), c.intensity), c.weight)
            << "y " << c.y << " intensity " << c.intensity;
}

TEST(JellyBlend, ABoxWithoutHeightGivesANumber) {
    // Top and bottom are both at 2, so the height fraction would be 0 / 0. It counts as 1 instead,
    // which leaves the weight equal to the intensity.
    const Bounds flat = Bounds::FromMinMax({-1.0f, 2.0f, -1.0f}, {1.0f, 2.0f, 1.0f});
    EXPECT_FLOAT_EQ(JellyBlendWeight(2.0f, flat, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(JellyBlendWeight(2.0f, flat, 0.3f), 0.3f);
    JellyVertexNative v{0, {0.0f, 2.0f, 5.0f}, {}, {}};
    const glm::mat4 identity(1.0f);
    const glm::vec3 out =
        JellyStep(v, glm::vec3(0.0f, 2.0f, 0.0f), identity, identity, flat, JellySettings{});
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
}

TEST(JellyBlend, BottomVertexNeverMovesAndUpperHalfShowsFullDisplacementAtIntensityTwo) {
    const glm::mat4 toWorld = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, -2.0f));
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const Bounds box = Bounds::FromMinMax({2.0f, 0.0f, -3.0f}, {4.0f, 1.0f, -1.0f});
    const glm::vec3 push(0.4f, -0.3f, 0.7f);

    // A bottom vertex pushed far away still outputs its rest position.
    const glm::vec3 bottom(0.5f, 0.0f, 0.5f);
    // The push puts the vertex 3 below the box floor, and the spring then swings it above. The
    // output stays at rest because the weight follows the rest place, not the simulated position.
    JellyVertexNative b{0, JellyTransformPoint(toWorld, bottom) + push * 10.0f, {}, {}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(JellyStep(b, bottom, toWorld, toLocal, box, JellySettings{}), bottom);

    // With intensity 2 a vertex in the upper half shows exactly its simulated displacement.
    JellySettings strong;
    strong.intensity = 2.0f;
    const glm::vec3 upper(-0.5f, 0.6f, 0.2f);
    JellyVertexNative u{1, JellyTransformPoint(toWorld, upper) + push, {}, {}};
    // The rest height 0.6 times intensity 2 is 1.2, clamped to a weight of 1.
    const glm::vec3 out = JellyStep(u, upper, toWorld, toLocal, box, strong);
    // Read after the step, since JellyStep moves u before it makes its output.
    const glm::vec3 local = JellyTransformPoint(toLocal, u.Position);
    EXPECT_EQ(out, upper + (local - upper) * 1.0f);
    EXPECT_GT(glm::length(out - upper), 0.1f);
}

TEST(JellySpring, SettleThresholdMatchesTheLengthTestAroundItsEdge) {
    // Comparing squared lengths saves the root, but rounding could make the two tests disagree
    // right at the edge. The walk covers adjacent floats from 64 below the constant to 63 above
    // it.
    float x = JellySettleLengthSquared;
    for (int i = 0; i < 64; ++i)
        x = std::nextafter(x, 0.0f);
    for (int i = 0; i < 128; ++i, x = std::nextafter(x, 1.0f))
        ASSERT_EQ(std::sqrt(x) < 0.001f, x < JellySettleLengthSquared) << x;
    for (const float far : {0.0f, 1e-12f, 1e-7f, 1e-5f, 1.0f, INFINITY})
        EXPECT_EQ(std::sqrt(far) < 0.001f, far < JellySettleLengthSquared) << far;
}
