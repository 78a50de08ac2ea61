/*
 * Scalar, vector and quaternion helpers without state of their own; the smoothing functions keep
 * their velocity in a variable the caller owns. Angles are in degrees at the interface and radians
 * inside. Inputs without a direction or a span, such as zero vectors or equal bounds, mostly get a
 * plain fallback value instead of a division by zero. Interpolation factors are clamped to 0..1,
 * so these functions do not extrapolate.
 */
#include "core/Maths.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace Maths {
float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float v) {
    // Also works for falling bounds: from 10 to 0, a value of 5 gives 0.5.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Moves like a critically damped spring that slows into the target. The caller must keep the
// velocity between calls and pass the same variable each time, or the motion restarts from rest.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(smoothTime, 0.0001f);
    const float x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float g = current - target;
    const float t = (velocity + omega * g) * dt;
    velocity = (velocity - omega * t) * k;
    float result = target + (g + t) * k;
    // True when the result has reached or passed the target from the side it started on; it then
    // stops there instead of swinging back.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt) {
    const float omega = 2.0f / std::max(smoothTime, 0.0001f);
    const float x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 g = current - target;
    const glm::vec3 t = (velocity + omega * g) * dt;
    velocity = (velocity - omega * t) * k;
    glm::vec3 result = target + (g + t) * k;
    // The vector form of the overshoot test: the result lies beyond the target when the remaining
    // way and the excess point the same way.
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& a, const glm::vec3& b, float s) {
    const glm::vec3 d = b - a;
    const float sq = glm::dot(d, d);
    // The zero test avoids dividing by a zero length. A negative step never counts as arrival and
    // moves away from the target.
    if (sq == 0.0f || (s >= 0.0f && sq <= s * s)) return b;
    return a + d / std::sqrt(sq) * s;
}

float Magnitude(const glm::vec3& v) {
    return std::sqrt(glm::dot(v, v));
}

glm::vec3 Normalize(const glm::vec3& v) {
    const float m = Magnitude(v);
    // Vectors too short to have a reliable direction become zero, which callers test for.
    return m > 0.00001f ? v / m : glm::vec3(0.0f);
}

float Angle(const glm::vec3& a, const glm::vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float angle = Angle(from, to);
    // The angle is negative when the turn from the first to the second vector runs against the
    // axis.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Clamp01(t);
    const float la = Magnitude(a), lb = Magnitude(b);
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    const glm::vec3 na = a / la, nb = b / lb;
    const float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    // The part of the second direction at right angles to the first; together they span the plane
    // of the turn.
    glm::vec3 ortho = nb - na * d;
    float orthoLength = Magnitude(ortho);
    if (orthoLength < 1e-6f) {
        if (d > 0.0f) return Lerp(a, b, t);
        // Opposite directions: turn through any perpendicular.
        ortho = glm::cross(na, std::fabs(na.y) < 0.99f ? Up : Right);
        orthoLength = Magnitude(ortho);
    }
    ortho /= orthoLength;
    const float theta = std::acos(d) * t;
    // Direction and length are blended separately: halfway between lengths 2 and 4 the result has
    // length 3 at half the angle.
    return (na * std::cos(theta) + ortho * std::sin(theta)) * (la + (lb - la) * t);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = Normalize(forward);
    if (f == glm::vec3(0.0f)) return glm::quat(1, 0, 0, 0);
    glm::vec3 right = glm::cross(up, f);
    // When up is parallel to the view direction the cross product vanishes, so another reference
    // axis is used.
    if (Magnitude(right) < 1e-6f) right = glm::cross(std::fabs(f.y) < 0.99f ? Up : -Forward, f);
    right = glm::normalize(right);
    const glm::vec3 u = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, u, f)));
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, Normalize(axis));
}

glm::quat Euler(const glm::vec3& d) {
    // The rightmost factor acts first: roll about Z, then pitch about X, then yaw about Y.
    // EulerAngles undoes this same order.
    return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward);
}

glm::vec3 EulerAngles(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(q); // m[column][row]
    // For that order this element equals minus the sine of the pitch.
    const float r12 = m[2][1];
    float x, y, z;
    if (std::fabs(r12) < 0.99999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, yaw and roll turn about the same line, so roll is set to 0
        // and yaw carries the whole turn.
        x = r12 < 0 ? 1.5707963f : -1.5707963f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        float deg = std::fmod(radians * Rad2Deg, 360.0f);
        // Angles are reported from 0 up to 360, so -10 comes back as 350.
        return deg < 0.0f ? deg + 360.0f : deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = Normalize(from), b = Normalize(to);
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return glm::quat(1, 0, 0, 0);
    return glm::rotation(a, b);
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Differences below roughly 0.16 degrees count as none, which RotateTowards uses to finish on
    // the target.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The share of the way allowed this step: 30 degrees out of 90 gives a third, and the limit of
    // 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
} // namespace Maths
