#pragma once
#include <memory>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/CapsuleAlgorithms.h"
#include "platform/physics/PhysicsWorld.h"

// What the userIndex of a Bullet collision object says its userPointer is.
enum PhysicsObjectKind : int { ColliderObject = 1, BodyObject = 2 };

// Bullet's pieces, owned by one world.
struct PhysicsWorld::Bullet {
    CapsuleAlgorithms capsuleAlgorithms; // first in, last out: the dispatcher points at it
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<bt32BitAxisSweep3> broadphase;
    unsigned broadphaseCapacity = 0; // collision objects the sweep has handles for
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
};

// A touching pair of colliders; `a` has the lower serial. The normal points from b towards a.
struct PhysicsWorld::Contact {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool touching = false; // some point is inside; an untouching pair only keeps a running collision
    float depth = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 impulse{0.0f};
    uint32_t SerialA() const { return static_cast<uint32_t>(key >> 32); }
    uint32_t SerialB() const { return static_cast<uint32_t>(key); }
};
