#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/render/Mesh.h"

class btCompoundShape;
class btRigidBody;
class Collider;
class PhysicsWorld;

// How an added force or torque changes the motion: Force and Acceleration act over the step (mass
// respected / ignored), Impulse and VelocityChange act at once (mass respected / ignored).
enum class ForceMode : int32_t { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };

// A body moved by the physics world. Its colliders are those on its object and below it that have no
// nearer rigid body. Forces added during a physics step act when the world advances after every
// component's physics-step moment; a velocity written before that replaces the body's velocity first.
class RigidBody : public Component {
    WR_COMPONENT(RigidBody)

    RigidBody();
    ~RigidBody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    float Drag() const { return _drag; }
    void SetDrag(float drag) { _drag = drag < 0.0f ? 0.0f : drag; }
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag) { _angularDrag = drag < 0.0f ? 0.0f : drag; }
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool isKinematic);
    // In the object's local space; the object stays where it is, forces and turns act about this point.
    const glm::vec3& CenterOfMass() const { return _centerOfMass; }
    void SetCenterOfMass(const glm::vec3& localPoint);
    glm::vec3 WorldCenterOfMass() const;
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const; // radians per second, world space
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;
    bool IsSleeping() const;
    void WakeUp();

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // The body turns to `rotation` (about its object's origin) as the coming step begins.
    void MoveRotation(const glm::quat& rotation);
    void MovePosition(const glm::vec3& position);

    // World bounds of the body's colliders (empty at the object's position without any).
    Bounds WorldBounds() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void AddLinear(const glm::vec3& value, ForceMode mode);
    void AddAngular(const glm::vec3& value, ForceMode mode);

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    glm::vec3 _centerOfMass{0.0f};
    float _maxAngularVelocity = 7.0f;

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btRigidBody> _body;
    std::vector<Collider*> _colliders; // attached, in attachment order
    // Kept while no Bullet body exists yet (set before the first step).
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    // Added this step, applied as the world advances.
    glm::vec3 _linearForce{0.0f}; // mass respected, over the step
    glm::vec3 _linearAccel{0.0f}; // mass ignored, over the step
    glm::vec3 _linearImpulse{0.0f};
    glm::vec3 _linearDelta{0.0f};
    glm::vec3 _torque{0.0f};
    glm::vec3 _angularAccel{0.0f};
    glm::vec3 _angularImpulse{0.0f};
    glm::vec3 _angularDelta{0.0f};
    glm::vec3 _stepStartVelocity{0.0f}; // as the last step began, for collision reports
    bool _hasPending = false;
    bool _hasMoveRotation = false;
    bool _hasMovePosition = false;
    glm::quat _moveRotation{1, 0, 0, 0};
    glm::vec3 _movePosition{0.0f};
    uint64_t _syncedVersion = 0;
    bool _registered = false;
    bool _dirty = false;
};
