#pragma once
#include <memory>

class btCollisionDispatcher;
struct btCollisionAlgorithmCreateFunc;

// Closed-form contact generation for spheres against capsules (a runner's area trigger against its
// neighbours), in place of Bullet's general GJK path for that pair. Owns the create functions it registers,
// so it must outlive the dispatcher's use of them.
class CapsuleAlgorithms {
public:
    CapsuleAlgorithms();
    ~CapsuleAlgorithms();
    void Register(btCollisionDispatcher& dispatcher);

private:
    std::unique_ptr<btCollisionAlgorithmCreateFunc> _sphere, _sphereSwapped;
};
