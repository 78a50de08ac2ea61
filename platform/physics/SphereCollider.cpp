/*
 * Registers the sphere collider's fields, reports changes through ShapeChanged and builds the
 * Bullet shape.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/BulletConvert.h"

WR_REGISTER_COMPONENT(SphereCollider) {
    DescribeCollider(type);
    type.Field("_center", &SphereCollider::_center).Field("_radius", &SphereCollider::_radius);
}

void SphereCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius < 0.0f ? 0.0f : radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) {
    // A sphere cannot stretch, so the largest axis counts: radius 0.5 under scale (1, 3, 2) gives
    // 1.5.
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(std::max(_radius * s, 1e-4f));
}
