/*
 * Holds a sphere's centre and radius, from which the collider's shape is built on request.
 */
#pragma once
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
    WR_COMPONENT(SphereCollider)

    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return _radius; }
    // Takes effect before the next step, also while running.
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) override;
    // Bullet's sphere sits on its own origin, so the offset is handed over separately.
    glm::vec3 LocalCenter() const override { return _center; }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};
