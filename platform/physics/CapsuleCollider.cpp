/*
 * Turns radius, total height and axis into the matching Bullet capsule class, with scale applied.
 * The setters store a value and then call ShapeChanged().
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/BulletConvert.h"

WR_REGISTER_COMPONENT(CapsuleCollider) {
    DescribeCollider(type);
    type.Field("_center", &CapsuleCollider::_center)
        .Field("_radius", &CapsuleCollider::_radius)
        .Field("_height", &CapsuleCollider::_height)
        .Field("_direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
    _radius = radius < 0.0f ? 0.0f : radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    _height = height < 0.0f ? 0.0f : height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int32_t direction) {
    _direction = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) {
    // A direction outside 0 to 2 falls back to y.
    const int axis = _direction >= 0 && _direction <= 2 ? _direction : 1;
    // The two axes across the capsule: for y (1) these are z (2) and x (0).
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    // The cross-section must stay round, so the larger of the two cross scales sets the radius.
    const float radius = std::max(_radius * std::max(scale[a], scale[b]), 1e-4f);
    // The height covers both caps and is never less than the diameter.
    const float cylinder = std::max(_height * scale[axis] - 2.0f * radius, 0.0f);
    // Bullet's height is only the part between the caps: radius 0.5 and height 2 at scale 1 give
    // 1, while height 0.8 gives 0, a sphere.
    switch (axis) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}
