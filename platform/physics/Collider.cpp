/*
 * Tells the physics world when a collider comes, goes or changes. Enabling registers it and
 * disabling takes it out, while destroying also marks its serials so that no later report reaches
 * the dead object. Shape changes are queued for a rebuild.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

Collider::Collider() = default;

Collider::~Collider() {
    if (_world) _world->RemoveCollider(*this, true);
}

void Collider::SetTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    _material = material;
    if (_object) {
        _object->setFriction(material.friction);
        _object->setRestitution(material.bounciness);
    }
}

RigidBody* Collider::AttachedRigidBody() const {
    return _body;
}

void Collider::ShapeChanged() {
    if (_world) _world->MarkDirty(*this);
}

void Collider::OnEnabled() {
    PhysicsWorld::Of(GetScene()).AddCollider(*this);
}

void Collider::OnDisabled() {
    if (_world) _world->RemoveCollider(*this, false);
}

void Collider::OnDestroyed() {
    if (_world) _world->RemoveCollider(*this, true);
    // With the pointer cleared, the destructor does not remove the collider again.
    _world = nullptr;
}
