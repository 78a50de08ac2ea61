/*
 * Gives a ray hit's rigid body, or null without one.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

RigidBody* RayHit::RigidBodyHit() const {
    return collider ? collider->AttachedRigidBody() : nullptr;
}
