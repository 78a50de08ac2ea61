/*
 * A box given by a local centre and full edge lengths, from which CreateShape derives the scaled
 * shape.
 */
#pragma once
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
    WR_COMPONENT(BoxCollider)

    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) override;
    /* Reported separately because CreateShape builds the box around its own origin. */
    glm::vec3 LocalCenter() const override { return _center; }

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};
