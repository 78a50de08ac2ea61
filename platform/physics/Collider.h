#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "platform/physics/PhysicsMaterial.h"
#include "platform/scene/Component.h"

class btCollisionObject;
class btCollisionShape;
class PhysicsWorld;
class RigidBody;
template <class T> class TypeBuilder;

// Base of every collider. A collider belongs to the nearest rigid body on its object or above it;
// without one it is static. Triggers report overlaps and never push anything.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    const PhysicsMaterial& Material() const { return _material; }
    void SetMaterial(const PhysicsMaterial& material);
    // The rigid body this collider moves with, or null for a static collider.
    RigidBody* AttachedRigidBody() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

protected:
    // The Bullet shape for the given world scale of the object, centred on the object's origin
    // plus LocalCenter().
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) = 0;
    virtual glm::vec3 LocalCenter() const { return glm::vec3(0.0f); }
    // The fields every collider type loads: trigger flag and material.
    template <class T> static void DescribeCollider(TypeBuilder<T>& type) {
        type.Field("_isTrigger", static_cast<bool T::*>(&T::_isTrigger))
            .Field("_material", static_cast<PhysicsMaterial T::*>(&T::_material));
    }
    // Size fields changed: the shape is rebuilt before the next step or ray cast.
    void ShapeChanged();

    bool _isTrigger = false;
    PhysicsMaterial _material;

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    PhysicsWorld* _world = nullptr;
    RigidBody* _body = nullptr;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object; // own object: static colliders and triggers on a body
    glm::vec3 _offsetPosition{0.0f};            // pose in the body's centre-of-mass frame
    glm::quat _offsetRotation{1, 0, 0, 0};
    uint32_t _serial = 0; // renewed on every registration, so a re-enabled collider starts new contacts
    int _layer = 0;
    uint64_t _syncedVersion = 0;
    bool _registered = false;
    bool _dirty = false;
};
