/*
 * Checks the scalar, vector and quaternion helpers in Maths, the seeded Random generator and
 * PerlinNoise against hand-worked values, plain geometry or a second copy of a formula. Each test
 * builds its own inputs and generator, so none relies on another having run. Rotations are mostly
 * judged by what they do to a vector, because q and -q are the same rotation with different
 * components. Exact comparison serves for results that must land precisely, such as a clamped
 * target or a reproducible draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "core/Maths.h"
#include "core/Random.h"

namespace {

// Compares component by component, so a failure names the axis that is off. With eps 0 the values
// must be equal.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The spring step written out independently, as the tuning documents give it.
float ReferenceStep(float current, float target, float& velocity, float T, float dt) {
    // Worked in double, so the reference's own rounding stays small beside the tolerances. It has
    // no overshoot clamp, so compare against it only where the step stops short of the target.
    const double omega = 2.0 / std::max<double>(T, 0.0001);
    const double x = omega * dt;
    // k approximates exp(-x). For T 0.3 and dt 1/60, x is 0.111 and k is 0.895.
    const double k = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    const double g = current - target;
    const double t = (velocity + omega * g) * dt;
    // t must be taken from the old velocity before this line overwrites it, because the position
    // below uses the same t.
    velocity = static_cast<float>((velocity - omega * t) * k);
    return static_cast<float>(target + (g + t) * k);
}

TEST(SmoothDamp, FollowsTheSpringFormula) {
    // Each run carries its own position and velocity, so a small difference in one step can build
    // up and show. ASSERT in the loop stops at the first step that drifts.
    float v = 0.0f, vRef = 0.0f, x = 0.0f, xRef = 0.0f;
    for (int i = 0; i < 30; ++i) {
        x = Maths::SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        xRef = ReferenceStep(xRef, 10.0f, vRef, 0.3f, 1.0f / 60.0f);
        ASSERT_NEAR(x, xRef, 1e-4f) << "step " << i;
        ASSERT_NEAR(v, vRef, 1e-3f) << "step " << i;
    }
    // Half a second covers most of the way without arriving: x is then about 8.5.
    EXPECT_GT(x, 5.0f);
    EXPECT_LT(x, 10.0f);
    // Towards a lower target as well.
    float down = 0.0f;
    // Omega is 4 and k about 0.670, so the step ends near 4.63 with a velocity near -6.4.
    const float y = Maths::SmoothDamp(5.0f, -1.0f, down, 0.5f, 0.1f);
    float downRef = 0.0f;
    EXPECT_NEAR(y, ReferenceStep(5.0f, -1.0f, downRef, 0.5f, 0.1f), 1e-5f);
    EXPECT_NEAR(down, downRef, 1e-5f);
}

TEST(SmoothDamp, ResultPastTheTargetIsTheTargetWithZeroVelocity) {
    // A large velocity towards the target over a long step overshoots.
    float v = 100.0f;
    // Unclamped, omega 20 and k 1/294 would give 1 + 39/294, about 1.13, which is past the target.
    // Velocity must be cleared too, or the next step would start off moving away.
    EXPECT_EQ(Maths::SmoothDamp(0.0f, 1.0f, v, 0.1f, 0.5f), 1.0f);
    EXPECT_EQ(v, 0.0f);
    float down = -100.0f;
    // The mirrored case would end near -0.13, so the overshoot test has to respect the direction
    // of travel.
    EXPECT_EQ(Maths::SmoothDamp(1.0f, 0.0f, down, 0.1f, 0.5f), 0.0f);
    EXPECT_EQ(down, 0.0f);
    // Already at the target: stays there, at rest.
    float still = 0.0f;
    EXPECT_EQ(Maths::SmoothDamp(2.0f, 2.0f, still, 0.3f, 0.02f), 2.0f);
    EXPECT_EQ(still, 0.0f);
    // A smooth time of 0 is treated as 0.0001: no division by zero, the step ends almost on the target.
    float fast = 0.0f, fastRef = 0.0f;
    const float landed = Maths::SmoothDamp(0.0f, 3.0f, fast, 0.0f, 1.0f / 60.0f);
    EXPECT_NEAR(landed, ReferenceStep(0.0f, 3.0f, fastRef, 0.0001f, 1.0f / 60.0f), 1e-5f);
    EXPECT_NEAR(landed, 3.0f, 1e-3f);
}

TEST(SmoothDamp, VectorFormStepsAllComponentsAndUsesTheDotProductRule) {
    glm::vec3 v(0.0f);
    const glm::vec3 r = Maths::SmoothDamp(glm::vec3(0, 0, 0), glm::vec3(1, 2, -3), v, 0.4f, 1.0f / 60.0f);
    float vx = 0, vy = 0, vz = 0;
    ExpectNear(r, {ReferenceStep(0, 1, vx, 0.4f, 1.0f / 60.0f), ReferenceStep(0, 2, vy, 0.4f, 1.0f / 60.0f),
                   ReferenceStep(0, -3, vz, 0.4f, 1.0f / 60.0f)});
    // Velocities are larger than the positions after one step, about -1.15 against -0.01 on z,
    // hence the wider tolerance.
    ExpectNear(v, {vx, vy, vz}, 1e-4f);

    // Only x moves here: unclamped it would reach 1 + 14/294, about 1.05. The zero tolerance
    // demands the exact target and a fully cleared velocity.
    glm::vec3 over(50.0f, 0.0f, 0.0f);
    ExpectNear(Maths::SmoothDamp(glm::vec3(0), glm::vec3(1, 0, 0), over, 0.1f, 0.5f), {1, 0, 0}, 0.0f);
    ExpectNear(over, glm::vec3(0.0f), 0.0f);
}

TEST(MoveTowards, StepsByAtMostTheDistanceAndLandsOnTheTarget) {
    ExpectNear(Maths::MoveTowards(glm::vec3(0), glm::vec3(10, 0, 0), 3.0f), {3, 0, 0});
    ExpectNear(Maths::MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 5.0f), {3, 4, 0});
    ExpectNear(Maths::MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 100.0f), {3, 4, 0});
    // No distance and no step: dividing by the length would give NaN, which fails the comparison.
    ExpectNear(Maths::MoveTowards(glm::vec3(1), glm::vec3(1), 0.0f), glm::vec3(1));
    // A negative step moves away, as the formula says.
    ExpectNear(Maths::MoveTowards(glm::vec3(0), glm::vec3(0, 0, 2), -1.0f), {0, 0, -1});
    EXPECT_FLOAT_EQ(Maths::MoveTowards(1.0f, 5.0f, 1.5f), 2.5f);
    EXPECT_FLOAT_EQ(Maths::MoveTowards(1.0f, 5.0f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(Maths::MoveTowards(5.0f, 1.0f, 1.0f), 4.0f);
}

TEST(Angles, SignedAngleAboutAnAxis) {
    EXPECT_NEAR(Maths::SignedAngle({0, 0, 1}, {1, 0, 0}, Maths::Up), 90.0f, 1e-4f);
    EXPECT_NEAR(Maths::SignedAngle({0, 0, 1}, {-1, 0, 0}, Maths::Up), -90.0f, 1e-4f);
    // The inputs need not be unit length: the cosine is 2 / (2 * 1.414), which is 45 degrees.
    EXPECT_NEAR(Maths::SignedAngle({0, 0, 2}, {1, 0, 1}, Maths::Up), 45.0f, 1e-4f);
    EXPECT_NEAR(Maths::Angle(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)), 180.0f, 1e-4f);
    // Products of lengths below 1e-15 give 0; no NaN from nearly parallel inputs.
    EXPECT_EQ(Maths::Angle(glm::vec3(1e-8f, 0, 0), glm::vec3(0, 1e-8f, 0)), 0.0f);
    EXPECT_EQ(Maths::SignedAngle(glm::vec3(0), glm::vec3(1, 0, 0), Maths::Up), 0.0f);
    // Rounding can push the cosine of parallel vectors just above 1, where acos gives NaN. Just
    // below 1 acos is steep: a single float step already reads as about 0.02 degrees, so the
    // tolerance is 0.05.
    const float same = Maths::Angle(glm::vec3(0.3f, 0.1f, 0.7f), glm::vec3(0.3f, 0.1f, 0.7f) * 3.0f);
    EXPECT_FALSE(std::isnan(same));
    EXPECT_NEAR(same, 0.0f, 0.05f);
}

TEST(Normalize, LengthsUpToOneHundredThousandthGiveZero) {
    // The limit itself still counts as zero, while twice that length, two lines down, gives a full
    // unit vector.
    ExpectNear(Maths::Normalize(glm::vec3(0.00001f, 0, 0)), glm::vec3(0.0f), 0.0f);
    ExpectNear(Maths::Normalize(glm::vec3(0, 0.000005f, 0)), glm::vec3(0.0f), 0.0f);
    ExpectNear(Maths::Normalize(glm::vec3(0.00002f, 0, 0)), {1, 0, 0});
    ExpectNear(Maths::Normalize(glm::vec3(3, 0, 4)), {0.6f, 0, 0.8f});
}

TEST(Lerp, ClampsItsParameter) {
    EXPECT_FLOAT_EQ(Maths::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    // Unclamped, -3 would give -4 and 3 would give 8.
    EXPECT_FLOAT_EQ(Maths::Lerp(2.0f, 4.0f, -3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Maths::Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_FLOAT_EQ(Maths::InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    EXPECT_FLOAT_EQ(Maths::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // Equal bounds leave no span to divide by, and the answer is 0 even for a value above them.
    EXPECT_FLOAT_EQ(Maths::InverseLerp(4.0f, 4.0f, 9.0f), 0.0f);
    ExpectNear(Maths::Lerp(glm::vec3(0), glm::vec3(2), 1.5f), glm::vec3(2));
}

TEST(Rotations, TurningAboutUpIsClockwiseFromAbove) {
    ExpectNear(Maths::Euler({0, 90, 0}) * Maths::Forward, {1, 0, 0});
    ExpectNear(Maths::AngleAxis(30.0f, Maths::Up) * Maths::Forward,
               {std::sin(30.0f * Maths::Deg2Rad), 0, std::cos(30.0f * Maths::Deg2Rad)});
}

TEST(Rotations, EulerAppliesZThenXThenY) {
    const glm::vec3 degrees(20, 50, 70);
    // A quaternion product applies its rightmost factor first, so this reads z, then x, then y.
    const glm::quat expected = Maths::AngleAxis(degrees.y, Maths::Up) *
                               Maths::AngleAxis(degrees.x, Maths::Right) *
                               Maths::AngleAxis(degrees.z, Maths::Forward);
    const glm::vec3 p(0.3f, -1.2f, 2.0f);
    ExpectNear(Maths::Euler(degrees) * p, expected * p);
    // z first: a point on x turned 90 about z lands on y, then 90 about x takes it to z.
    ExpectNear(Maths::Euler({90, 0, 90}) * glm::vec3(1, 0, 0), {0, 0, 1});
    // EulerAngles reads the same rotation back.
    ExpectNear(Maths::Euler(Maths::EulerAngles(Maths::Euler(degrees))) * p, expected * p, 1e-4f);
    // Angles come back as 200 and 340, not -160 and -20. An x of 10 stays clear of 90, where y and
    // z turn about the same axis and cannot be told apart.
    ExpectNear(Maths::EulerAngles(Maths::Euler({10, 200, 340})), {10, 200, 340}, 1e-3f);
}

TEST(Rotations, LookRotationFacesForwardWithUpAsClose) {
    const glm::quat q = Maths::LookRotation({1, 0, 1}, Maths::Up);
    ExpectNear(q * Maths::Forward, glm::normalize(glm::vec3(1, 0, 1)));
    ExpectNear(q * Maths::Up, Maths::Up);
    // Up is not perpendicular to this forward, so it must lean back. The dot product checks the
    // right angle, and the sign of up.y rules out the upside-down answer.
    const glm::quat tilted = Maths::LookRotation({0, 1, 1}, Maths::Up);
    const glm::vec3 up = tilted * Maths::Up;
    EXPECT_NEAR(glm::dot(up, glm::normalize(glm::vec3(0, 1, 1))), 0.0f, 1e-5f);
    EXPECT_GT(up.y, 0.0f);
    // Forward parallel to up and a zero forward still give a valid rotation.
    ExpectNear(Maths::LookRotation(Maths::Up, Maths::Up) * Maths::Forward, Maths::Up);
    ExpectNear(Maths::LookRotation(glm::vec3(0), Maths::Up) * Maths::Forward, Maths::Forward);
}

TEST(Rotations, SphericalInterpolation) {
    ExpectNear(Maths::Slerp(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), 0.5f),
               glm::normalize(glm::vec3(1, 0, 1)));
    // Length is interpolated along with direction: halfway between 2 and 4 is 3.
    ExpectNear(Maths::Slerp(glm::vec3(0, 0, 2), glm::vec3(4, 0, 0), 0.5f),
               glm::normalize(glm::vec3(1, 0, 1)) * 3.0f);
    ExpectNear(Maths::Slerp(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), 2.0f), {1, 0, 0});
    // Opposite vectors have no single arc between them, so any unit vector at right angles to z is
    // accepted.
    const glm::vec3 opposite = Maths::Slerp(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), 0.5f);
    EXPECT_NEAR(glm::length(opposite), 1.0f, 1e-5f);
    EXPECT_NEAR(opposite.z, 0.0f, 1e-5f);
    // glm::quat takes w first, so this is the identity.
    const glm::quat mid = Maths::Slerp(glm::quat(1, 0, 0, 0), Maths::Euler({0, 90, 0}), 0.5f);
    ExpectNear(mid * Maths::Forward, glm::normalize(glm::vec3(1, 0, 1)));
    EXPECT_NEAR(Maths::Angle(glm::quat(1, 0, 0, 0), Maths::Euler({0, 90, 0})), 90.0f, 1e-3f);
    EXPECT_NEAR(Maths::Angle(Maths::RotateTowards(glm::quat(1, 0, 0, 0), Maths::Euler({0, 90, 0}), 30.0f),
                             glm::quat(1, 0, 0, 0)),
                30.0f, 1e-2f);
}

TEST(Random, FloatsIncludeBothBoundsAndIntegersStayInTheirRange) {
    Random random(42);
    // Started at the wrong ends, so the first draw replaces both.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = random.Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float u = random.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // About 100 of the 200000 draws should fall within 1e-4 of each end, as the range is 0.2 wide.
    EXPECT_LT(lowest, 0.1f + 1e-4f);
    EXPECT_GT(highest, 0.3f - 1e-4f);
    // Reversed bounds draw between them too.
    for (int i = 0; i < 1000; ++i) {
        const float v = random.Range(5.0f, 2.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
    }

    int counts[5] = {};
    for (int i = 0; i < 5000; ++i) {
        const int n = random.Range(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        // The values -2 to 2 map to slots 0 to 4; the ASSERTs above keep the index inside the
        // array.
        ++counts[n + 2];
    }
    // An even spread gives about 1000 each, and the fixed seed makes the counts repeatable.
    for (int c : counts)
        EXPECT_GT(c, 800);
    // An empty or reversed integer range returns the first argument, unlike the float form, which
    // draws between reversed bounds.
    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(4, 1), 4);
}

TEST(Random, SameSeedSameSequenceAndCopiesDrawOnTheirOwn) {
    Random random(99);
    const float a = random.Value();
    const int b = random.Range(0, 1000);
    // The copy takes the generator's state at this point. If the two shared state, the second draw
    // would differ from the first.
    Random copy = random;
    const glm::vec3 c = random.OnUnitSphere();
    EXPECT_EQ(copy.OnUnitSphere(), c);
    random.Seed(99);
    EXPECT_EQ(random.Value(), a);
    EXPECT_EQ(random.Range(0, 1000), b);
    // The draws are built by hand from the 64-bit Mersenne Twister, so every platform gives these bits.
    Random one(1);
    // Each call moves the generator on, so these three expectations hold only in this order.
    EXPECT_EQ(one.Value(), 0x1.122deap-3f);
    EXPECT_EQ(one.Range(0, 1000), 462);
    EXPECT_EQ(one.Range(-2.0f, 3.0f), 0x1.06386p-2f);
}

TEST(Random, SpherePoints) {
    Random random(3);
    glm::vec3 sum(0.0f);
    for (int i = 0; i < 5000; ++i) {
        const glm::vec3 on = random.OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        // The mean of 5000 uniform directions has a typical length of 1 / sqrt(5000), about 0.014,
        // well under the 0.05 allowed below.
        sum += on;
        ASSERT_LE(glm::length(random.InsideUnitSphere()), 1.0f + 1e-6f);
    }
    // Uniform directions average out near the centre.
    EXPECT_LT(glm::length(sum / 5000.0f), 0.05f);
}

TEST(PerlinNoise, StaysAboutZeroToOneAndIsSmooth) {
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            // Covers x from -50 to about 23.6 and y from -20 to about 37.7, so both signs are
            // sampled. The steps are fractional because classic Perlin noise has the same value at
            // all whole-number points.
            const float x = -50.0f + i * 0.37f, y = -20.0f + j * 0.29f;
            const float n = PerlinNoise(x, y);
            ASSERT_GE(n, -0.01f);
            ASSERT_LE(n, 1.01f);
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
            // Allows a slope of about 10, so a jump at a cell border would fail.
            ASSERT_NEAR(PerlinNoise(x + 0.001f, y), n, 0.01f);
        }
    // It actually varies over the range, and repeats for the same input.
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
    EXPECT_EQ(PerlinNoise(3.3f, 7.1f), PerlinNoise(3.3f, 7.1f));
}

} // namespace
