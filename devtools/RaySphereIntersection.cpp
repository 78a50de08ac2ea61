/*
 * Solves the quadratic for a ray and a circle in x and y, and draws the sphere, the ray and a
 * marker for the result. Drawing repeats the solution each time from the current fields.
 */
#include "devtools/RaySphereIntersection.h"

#include <cmath>

#include "core/Maths.h"
#include "platform/debug/DebugDraw.h"

WR_REGISTER_COMPONENT(RaySphereIntersection) {
    type.Field("_radius", &RaySphereIntersection::_radius);
    type.Field("_center", &RaySphereIntersection::_center);
    type.Field("_rayOrigin", &RaySphereIntersection::_rayOrigin);
    type.Field("_rayDirection", &RaySphereIntersection::_rayDirection);
}

void RaySphereIntersection::OnCreated() {
    const glm::vec3 position = GetTransform().Position();
    // The centre and ray origin are entered relative to the object and become world positions
    // here, once; later moves of the object do not shift them.
    _center += position;
    _rayOrigin += position;
}

bool RaySphereIntersection::DetectIntersection(const Ray& ray, const glm::vec2& center, float radius,
                                               float& t1, float& t2) {
    const glm::vec2 o(ray.origin.x - center.x, ray.origin.y - center.y);
    const glm::vec2 d(ray.direction.x, ray.direction.y);
    const float a = d.x * d.x + d.y * d.y;
    const float b = 2.0f * (d.x * o.x + d.y * o.y);
    const float q = o.x * o.x + o.y * o.y - radius * radius;
    // A miss makes the value under the root negative and the root NaN, which passes into both
    // results. A direction along z makes a zero, and 0 / 0 gives NaN as well.
    const float s = std::sqrt(b * b - 4.0f * a * q);
    // The plus root is the farther crossing: from (-3, 0) along +x to a unit circle at the origin,
    // b is -6, q is 8 and s is 2, so t1 is 4 and t2 is 2.
    t1 = (-b + s) / (2.0f * a);
    t2 = (-b - s) / (2.0f * a);
    return false;
}

void RaySphereIntersection::OnDrawDebug(DebugDraw& draw) {
    draw.DrawWireSphere(_center, _radius, DebugColors::Blue);
    draw.DrawSphere(_rayOrigin, 0.1f, DebugColors::Yellow);
    draw.DrawLine(_rayOrigin, _rayOrigin + _rayDirection, DebugColors::Green);
    const Ray ray{_rayOrigin, Maths::Normalize(_rayDirection)};
    float t1 = 0.0f, t2 = 0.0f;
    DetectIntersection(ray, glm::vec2(_center.x, _center.y), _radius, t1, t2);
    // A miss gives no marker: a sphere at a position that is not a number cannot be drawn.
    const glm::vec3 marker = _rayOrigin + _rayDirection * t1;
    if (std::isfinite(marker.x) && std::isfinite(marker.y) && std::isfinite(marker.z))
        draw.DrawSphere(marker, 0.1f, DebugColors::Green);
}
