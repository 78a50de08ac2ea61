#pragma once
#include <memory>

class btCollisionConfiguration;
class btCollisionDispatcher;
struct btCollisionAlgorithmCreateFunc;

// Closed-form contact generation for spheres against capsules and for capsules against mesh triangles
// (a runner on the road), in place of Bullet's general GJK path for those pairs. Owns the create functions it
// registers, so it must outlive the dispatcher's use of them.
class CapsuleAlgorithms {
public:
    CapsuleAlgorithms();
    ~CapsuleAlgorithms();
    void Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);

private:
    std::unique_ptr<btCollisionAlgorithmCreateFunc> _sphere, _sphereSwapped, _triangle, _triangleSwapped;
};
