#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// The engine maths the game relies on, with the exact formulas its tuning was made with.
namespace Maths {
constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;

float Clamp01(float t);
float Lerp(float a, float b, float t);        // t clamped to 0..1
float InverseLerp(float a, float b, float v); // clamped; 0 when a == b
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);

// One step of a critically damped spring; the caller keeps `velocity` between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt);

float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// Vectors of length 0.00001 or less normalise to zero.
glm::vec3 Normalize(const glm::vec3& v);
float Magnitude(const glm::vec3& v);

// Unsigned angle in degrees (0 when the product of the lengths is below 1e-15).
float Angle(const glm::vec3& a, const glm::vec3& b);
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Spherical interpolation of directions (lengths interpolated linearly) and of rotations; t clamped.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// The rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// Euler angles in degrees, applied z, then x, then y.
glm::quat Euler(const glm::vec3& degrees);
glm::vec3 EulerAngles(const glm::quat& q); // degrees in 0..360, inverse of Euler
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
float Angle(const glm::quat& a, const glm::quat& b); // degrees
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

constexpr glm::vec3 Up{0, 1, 0};
constexpr glm::vec3 Forward{0, 0, 1};
constexpr glm::vec3 Right{1, 0, 0};
} // namespace Maths
