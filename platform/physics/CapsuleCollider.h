/*
 * Holds a capsule's unscaled dimensions; scale enters only when CreateShape runs.
 */
#pragma once
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

// A capsule along the local axis `_direction` (0 = x, 1 = y, 2 = z); `_height` includes both caps.
class CapsuleCollider : public Collider {
    WR_COMPONENT(CapsuleCollider)

    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return _radius; }
    // A negative radius is stored as 0, and SetHeight does the same for heights.
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    int32_t Direction() const { return _direction; }
    // Stored unchecked; the range is handled when the shape is created.
    void SetDirection(int32_t direction);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) override;
    glm::vec3 LocalCenter() const override { return _center; }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    // With the default radius this leaves a cylinder of length 1 between the caps.
    float _height = 2.0f;
    int32_t _direction = 1;
};
