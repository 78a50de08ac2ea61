/*
 * Finds the nearest collider along a ray. RayCast first brings the shapes up to date, then either
 * walks the static colliders itself or hands the ray to Bullet's world, depending on whether the
 * mask includes a layer in use on a body. Both ways feed the same callback, which filters hits and
 * shortens the ray with each nearer one, so boxes beyond it are skipped.
 */
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

// The nearest hit on the mask's layers; triggers only when asked for. Objects are tested only where
// the ray crosses their box before the nearest hit so far (the sweep keeps no ray tree).
class PhysicsWorld::RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(uint32_t mask, bool triggers, const btVector3& from, const btVector3& to)
        : _mask(mask), _triggers(triggers), _from(from) {
        const btVector3 d = to - from;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to an axis gets a huge reciprocal in place of a division by zero.
            _inverse[i] = d[i] != 0 ? 1 / d[i] : BT_LARGE_FLOAT;
            _signs[i] = _inverse[i] < 0;
        }
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A body's bits join the layers of all its solid colliders, so this is only a first sieve;
        // addSingleResult checks the layer of the child that was hit.
        return (static_cast<uint32_t>(o->getUserIndex2()) & _mask) != 0 && Crosses(*proxy);
    }
    bool Crosses(const btBroadphaseProxy& proxy) const {
        const btVector3 bounds[2] = {proxy.m_aabbMin, proxy.m_aabbMax};
        btScalar enter = 0;
        return btRayAabb2(_from, _inverse, _signs, bounds, enter, 0, m_closestHitFraction);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResolveCollider(r.m_collisionObject, child);
        // Returning the old fraction ignores the hit and leaves the search range as it was.
        if (!c || !(_mask & (1u << (c->_layer & 31))) || (c->_isTrigger && !_triggers))
            return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    Collider* hit = nullptr;
    btVector3 normal{0, 0, 0};

private:
    uint32_t _mask;
    bool _triggers;
    btVector3 _from, _inverse;
    unsigned int _signs[3];
};

bool PhysicsWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RayHit& hit, bool hitTriggers) {
    const float length = glm::length(direction);
    // The comparisons are negated so that NaN is turned away too.
    if (!(length > 1e-6f) || !(maxDistance > 0.0f) || layerMask == 0) return false;
    // An infinite distance times a zero direction component would make the end point NaN.
    maxDistance = std::min(maxDistance, 1e6f);
    Prepare();
    const glm::vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayCallback callback(layerMask, hitTriggers, from, to);
    if ((layerMask & _movingLayers) == 0) {
        // Only static colliders lie on these layers (the road check's case): test those whose box the
        // ray crosses, without visiting every moving body or refreshing their boxes.
        const btTransform fromPose(btQuaternion::getIdentity(), from),
            toPose(btQuaternion::getIdentity(), to);
        for (Collider* c : _statics) {
            btCollisionObject* o = c->_object.get();
            if (!o || !(layerMask & LayerBit(c->_layer)) || (c->_isTrigger && !hitTriggers)) continue;
            if (!callback.Crosses(*o->getBroadphaseHandle())) continue;
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(),
                                            o->getWorldTransform(), callback);
        }
    } else {
        // Bullet refreshes boxes before it moves the bodies, so they lag after a step; the first
        // ray that needs them pays for the update.
        if (_aabbsStale) {
            _bt->world->updateAabbs();
            _aabbsStale = false;
        }
        _bt->world->rayTest(from, to, callback);
    }
    if (!callback.hit) return false;
    hit.collider = callback.hit;
    // The fraction runs along the clamped ray: 0.25 of 40 units is 10.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = ToGlm(callback.normal.length2() > 0 ? callback.normal.normalized() : callback.normal);
    return true;
}
