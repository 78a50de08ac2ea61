/*
 * Looks up the rigid body on its own object once, at creation, and pushes it with `force` at each
 * physics step, so a changed force counts from the next step on.
 */
#pragma once
#include <glm/vec3.hpp>

#include "platform/data/Reflection.h"
#include "platform/physics/RigidBody.h"

// An extra gravity force on the body, added every physics step.
class CustomGravity : public Component {
    WR_COMPONENT(CustomGravity)

    glm::vec3 force{0.0f, -9.81f, 0.0f};
    ForceMode forceMode = ForceMode::Acceleration;

    RigidBody* Body() const { return _body.Get(); }
    void SetYGravity(float yGravity) { force.y = yGravity; }

    void OnCreated() override { _body = GetComponent<RigidBody>(); }
    void OnPhysicsStep() override {
        if (RigidBody* body = _body.Get()) body->AddForce(force, forceMode);
    }

private:
    Ref<RigidBody> _body;
};
