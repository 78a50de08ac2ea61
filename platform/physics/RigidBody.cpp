/*
 * Takes a body's settings, velocities, forces and move targets from gameplay code and holds them
 * for PhysicsWorld. Changes to mass, kinematic state and centre of mass go through MarkDirty,
 * while the other motion setters write to Bullet directly or leave values in fields. Two pointers
 * steer the code: _world is tested before calling the world, and _body before touching Bullet, so
 * the setters also work before either exists.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Scene.h"

// Lists only the tuning values; velocities, pending forces and the Bullet objects are run-time
// state.
WR_REGISTER_COMPONENT(RigidBody) {
    type.Field("_mass", &RigidBody::_mass)
        .Field("_drag", &RigidBody::_drag)
        .Field("_angularDrag", &RigidBody::_angularDrag)
        .Field("_useGravity", &RigidBody::_useGravity)
        .Field("_isKinematic", &RigidBody::_isKinematic)
        .Field("_centerOfMass", &RigidBody::_centerOfMass)
        .Field("_maxAngularVelocity", &RigidBody::_maxAngularVelocity);
}

// Defined here because the unique_ptr members need the complete Bullet types, which the header
// only forward-declares.
RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (_world) _world->RemoveBody(*this);
}

void RigidBody::OnEnabled() {
    PhysicsWorld::Of(GetScene()).AddBody(*this);
}

void RigidBody::OnDisabled() {
    if (_world) _world->RemoveBody(*this);
}

void RigidBody::OnDestroyed() {
    if (_world) _world->RemoveBody(*this);
    // The destructor tests this pointer, so clearing it prevents a second RemoveBody.
    _world = nullptr;
}

void RigidBody::SetMass(float mass) {
    // Bullet treats zero mass as a static body, so the mass is kept above zero.
    _mass = std::max(mass, 1e-6f);
    if (_world) _world->MarkDirty(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    // A sleeping body is not simulated and would not react to the change until something else woke
    // it.
    WakeUp();
}

void RigidBody::SetKinematic(bool isKinematic) {
    if (_isKinematic == isKinematic) return;
    _isKinematic = isKinematic;
    if (_world) _world->MarkDirty(*this);
}

void RigidBody::SetCenterOfMass(const glm::vec3& localPoint) {
    _centerOfMass = localPoint;
    if (_world) _world->MarkDirty(*this);
}

glm::vec3 RigidBody::WorldCenterOfMass() const {
    return GetTransform().TransformPoint(_centerOfMass);
}

void RigidBody::SetMaxAngularVelocity(float radiansPerSecond) {
    _maxAngularVelocity = std::max(radiansPerSecond, 0.0f);
}

glm::vec3 RigidBody::Velocity() const {
    return _body ? ToGlm(_body->getLinearVelocity()) : _velocity;
}

// Stores the value in both places, so one set before the Bullet body exists is still there
// afterwards. Setting a velocity does not wake a Bullet body, hence the explicit activate.
void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (_isKinematic) return;
    _velocity = velocity;
    if (_body) {
        _body->setLinearVelocity(ToBt(velocity));
        _body->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    return _body ? ToGlm(_body->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (_isKinematic) return;
    glm::vec3 w = angularVelocity;
    const float speed = glm::length(w);
    // Shortens the vector but keeps its axis: with a limit of 7, (0, 14, 0) is scaled by 0.5 to
    // (0, 7, 0).
    if (speed > _maxAngularVelocity && speed > 0.0f) w *= _maxAngularVelocity / speed;
    _angularVelocity = w;
    if (_body) {
        _body->setAngularVelocity(ToBt(w));
        _body->activate(true);
    }
}

glm::vec3 RigidBody::PointVelocity(const glm::vec3& worldPoint) const {
    // A point 3 units along x from the centre of mass, on a body turning at (0, 2, 0), gains (0,
    // 0, -6).
    return Velocity() + glm::cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

bool RigidBody::IsSleeping() const {
    return _body && !_isKinematic && !_body->isActive();
}

void RigidBody::WakeUp() {
    if (_body) _body->activate(true);
}

// Only sums, with one total per mode because mass and step length count differently in each.
// Callers must set _hasPending and wake the body themselves.
void RigidBody::AddLinear(const glm::vec3& value, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        _linearForce += value;
        break;
    case ForceMode::Acceleration:
        _linearAccel += value;
        break;
    case ForceMode::Impulse:
        _linearImpulse += value;
        break;
    case ForceMode::VelocityChange:
        _linearDelta += value;
        break;
    }
}

void RigidBody::AddAngular(const glm::vec3& value, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        _torque += value;
        break;
    case ForceMode::Acceleration:
        _angularAccel += value;
        break;
    case ForceMode::Impulse:
        _angularImpulse += value;
        break;
    case ForceMode::VelocityChange:
        _angularDelta += value;
        break;
    }
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (_isKinematic) return;
    AddLinear(force, mode);
    _hasPending = true;
    WakeUp();
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (_isKinematic) return;
    AddAngular(torque, mode);
    _hasPending = true;
    WakeUp();
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (_isKinematic) return;
    AddLinear(force, mode);
    // The offset from the centre of mass turns the push into a torque: (0, 10, 0) applied 2 units
    // along x gives (0, 0, 20), and a push at the centre gives none.
    AddAngular(glm::cross(worldPoint - WorldCenterOfMass(), force), mode);
    _hasPending = true;
    WakeUp();
}

// A later call replaces the earlier target. Unlike the force methods, this also accepts kinematic
// bodies.
void RigidBody::MoveRotation(const glm::quat& rotation) {
    _moveRotation = rotation;
    _hasMoveRotation = true;
    WakeUp();
}

void RigidBody::MovePosition(const glm::vec3& position) {
    _movePosition = position;
    _hasMovePosition = true;
    WakeUp();
}

Bounds RigidBody::WorldBounds() const {
    // Past this check _compound is used without a test of its own, so it must exist whenever _body
    // does.
    if (!_body || _compound->getNumChildShapes() == 0) return {GetTransform().Position(), glm::vec3(0.0f)};
    btVector3 min, max;
    _compound->getAabb(_body->getWorldTransform(), min, max);
    return Bounds::FromMinMax(ToGlm(min), ToGlm(max));
}
