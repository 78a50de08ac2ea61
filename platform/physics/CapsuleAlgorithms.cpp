#include "platform/physics/CapsuleAlgorithms.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace {

struct Segment {
    btVector3 p, q;
};

Segment CapsuleSegment(const btCapsuleShape& capsule, const btTransform& pose) {
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    return {pose * -axis, pose * axis};
}

btVector3 ClosestOnSegment(const Segment& s, const btVector3& point) {
    const btVector3 d = s.q - s.p;
    const btScalar len2 = d.length2();
    if (len2 <= SIMD_EPSILON) return s.p;
    const btScalar t = btClamped((point - s.p).dot(d) / len2, btScalar(0), btScalar(1));
    return s.p + d * t;
}

class CapsuleAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                     const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), _manifold(manifold), _swapped(swapped) {
        if (!_manifold) {
            _manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            _own = true;
        }
    }
    ~CapsuleAlgorithm() override {
        if (_own && _manifold) m_dispatcher->releaseManifold(_manifold);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold && _own) manifolds.push_back(_manifold);
    }

protected:
    btPersistentManifold* _manifold = nullptr;
    bool _own = false;
    bool _swapped;
};

// A sphere against a capsule: the sphere's centre against the capsule's segment.
class SphereCapsuleAlgorithm : public CapsuleAlgorithm {
public:
    using CapsuleAlgorithm::CapsuleAlgorithm;

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        if (!_manifold) return;
        const btCollisionObjectWrapper* sphereWrap = _swapped ? w1 : w0;
        const btCollisionObjectWrapper* capsuleWrap = _swapped ? w0 : w1;
        const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
        const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
        out->setPersistentManifold(_manifold);
        const btVector3 centre = sphereWrap->getWorldTransform().getOrigin();
        const btVector3 axisPoint =
            ClosestOnSegment(CapsuleSegment(*capsule, capsuleWrap->getWorldTransform()), centre);
        const btVector3 d = centre - axisPoint;
        const btScalar length = d.length();
        const btScalar threshold =
            _manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
        const btScalar distance = length - sphere->getRadius() - capsule->getRadius();
        if (distance < threshold) {
            // Normal from the capsule towards the sphere.
            const btVector3 normal = length > SIMD_EPSILON ? d / length : btVector3(0, 1, 0);
            const btVector3 onCapsule = axisPoint + normal * capsule->getRadius();
            if (_swapped)
                out->addContactPoint(-normal, onCapsule + normal * distance, distance);
            else
                out->addContactPoint(normal, onCapsule, distance);
        }
        if (_own) out->refreshContactPoints();
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereCapsuleAlgorithm));
            return new (memory) SphereCapsuleAlgorithm(ci.m_manifold, ci, w0, w1, m_swapped);
        }
    };
};

} // namespace

CapsuleAlgorithms::CapsuleAlgorithms()
    : _sphere(std::make_unique<SphereCapsuleAlgorithm::CreateFunc>()),
      _sphereSwapped(std::make_unique<SphereCapsuleAlgorithm::CreateFunc>()) {
    _sphereSwapped->m_swapped = true;
}

CapsuleAlgorithms::~CapsuleAlgorithms() = default;

void CapsuleAlgorithms::Register(btCollisionDispatcher& dispatcher) {
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, _sphere.get());
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           _sphereSwapped.get());
}
