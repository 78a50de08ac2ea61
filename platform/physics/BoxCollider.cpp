/*
 * Builds a Bullet box from the collider's size and scale; the setters report each change through
 * ShapeChanged().
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/BulletConvert.h"

WR_REGISTER_COMPONENT(BoxCollider) {
    DescribeCollider(type);
    type.Field("_center", &BoxCollider::_center).Field("_size", &BoxCollider::_size);
}

void BoxCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = glm::abs(size);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) {
    // Bullet takes half extents, kept to at least 1e-4 per axis. A thickness of 0.02 at scale 1
    // gives 0.01 here and a margin of 0.005 below.
    const glm::vec3 half = glm::max(glm::abs(_size) * scale * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Keep the margin inside thin boxes.
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}
