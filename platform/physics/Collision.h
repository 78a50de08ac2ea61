#pragma once
#include <glm/vec3.hpp>

class Collider;
class GameObject;
class RigidBody;

// A collision as seen from one side: the other collider and the deepest contact point.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    RigidBody* rigidBody = nullptr; // the other collider's rigid body, if any
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};           // points from the other collider towards this one
    glm::vec3 relativeVelocity{0.0f}; // the other's velocity relative to this one, as the step began
    glm::vec3 impulse{0.0f};          // the push this side received in the step
};

// The nearest collider a ray met.
struct RayHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    RigidBody* RigidBodyHit() const;
};
