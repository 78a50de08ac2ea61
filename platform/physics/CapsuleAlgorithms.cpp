#include "platform/physics/CapsuleAlgorithms.h"

#include "platform/physics/ClosestPoints.h"
#include "platform/physics/MeshShape.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace {

// The closest points of a segment and a triangle, unless the segment passes through the triangle.
bool ClosestSegmentTriangle(const Segment& s, const btVector3* t, btVector3& onSegment,
                            btVector3& onTriangle) {
    const btVector3 normal = (t[1] - t[0]).cross(t[2] - t[0]);
    if (normal.length2() <= SIMD_EPSILON) return false;
    const btScalar sp = normal.dot(s.p - t[0]), sq = normal.dot(s.q - t[0]);
    if (sp * sq <= 0 && sp != sq) {
        const btVector3 x = s.p + (s.q - s.p) * (sp / (sp - sq));
        if (ClosestOnTriangle(x, t[0], t[1], t[2]).distance2(x) <= SIMD_EPSILON) return false;
    }
    btScalar best = SIMD_INFINITY;
    auto consider = [&](const btVector3& a, const btVector3& b) {
        if (const btScalar d = a.distance2(b); d < best) {
            best = d;
            onSegment = a;
            onTriangle = b;
        }
    };
    consider(s.p, ClosestOnTriangle(s.p, t[0], t[1], t[2]));
    consider(s.q, ClosestOnTriangle(s.q, t[0], t[1], t[2]));
    for (int i = 0; i < 3; ++i) {
        btVector3 a, b;
        ClosestBetweenSegments(s, {t[i], t[(i + 1) % 3]}, a, b);
        consider(a, b);
    }
    return best > SIMD_EPSILON;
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
    // One contact closer than the threshold. The normal leaves the surface at `onSurface`: the triangle's
    // against a capsule, the capsule's against a sphere. The manifold gets them in the pair's order.
    void Add(btManifoldResult* out, const btVector3& normal, const btVector3& onSurface, btScalar depth,
             btScalar threshold) const {
        if (depth >= threshold) return;
        if (_swapped)
            out->addContactPoint(-normal, onSurface + normal * depth, depth);
        else
            out->addContactPoint(normal, onSurface, depth);
    }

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
        // Normal from the capsule towards the sphere.
        const btVector3 normal = length > SIMD_EPSILON ? d / length : btVector3(0, 1, 0);
        Add(out, normal, axisPoint + normal * capsule->getRadius(), distance, threshold);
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

constexpr btScalar EdgeSlack = btScalar(1e-5);

// Where a segment lies over a triangle: the part of it inside the prism the triangle's edges raise along
// its normal, as parameters [t0, t1] of the segment. False if no part is.
bool ClipToPrism(const Segment& s, const btVector3* t, const btVector3& normal, btScalar& t0, btScalar& t1) {
    t0 = 0;
    t1 = 1;
    const btVector3 d = s.q - s.p;
    for (int i = 0; i < 3; ++i) {
        const btVector3 inward = normal.cross(t[(i + 1) % 3] - t[i]);
        // A point on the edge itself counts as over the face, whichever neighbour computes it.
        const btScalar at = inward.dot(s.p - t[i]) + EdgeSlack * inward.length(), slope = inward.dot(d);
        if (std::abs(slope) <= SIMD_EPSILON * inward.length()) {
            if (at < 0) return false;
        } else if (slope > 0) {
            t0 = std::max(t0, -at / slope);
        } else {
            t1 = std::min(t1, -at / slope);
        }
        if (t0 > t1) return false;
    }
    return true;
}

// A capsule against one triangle of a mesh, in closed form: the closest points of the capsule's segment and
// the triangle give the contact. Where the segment lies over the triangle's face and comes closest there,
// each end of the part above the face is a contact with the face normal, so a capsule lying flat rests on
// two points, one per cap, and one sliding over a seam sees the same flat face on either side. A segment
// that passes through the triangle goes to Bullet's general algorithm.
class CapsuleTriangleAlgorithm : public CapsuleAlgorithm {
public:
    CapsuleTriangleAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                             const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                             bool swapped, btCollisionAlgorithmCreateFunc* general)
        : CapsuleAlgorithm(manifold, ci, w0, w1, swapped), _general(general) {}

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        if (!_manifold) return;
        out->setPersistentManifold(_manifold);
        const btCollisionObjectWrapper* capsuleWrap = _swapped ? w1 : w0;
        const btCollisionObjectWrapper* triangleWrap = _swapped ? w0 : w1;
        const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
        const auto* triangle = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
        const btTransform& pose = triangleWrap->getWorldTransform();
        const btVector3 corners[3] = {pose * triangle->m_vertices1[0], pose * triangle->m_vertices1[1],
                                      pose * triangle->m_vertices1[2]};
        const Segment segment = CapsuleSegment(*capsule, capsuleWrap->getWorldTransform());
        btVector3 onSegment(0, 0, 0), onTriangle(0, 0, 0);
        if (!ClosestSegmentTriangle(segment, corners, onSegment, onTriangle)) {
            General(w0, w1, info, out);
            return;
        }
        // The triangle's margin rounds it like the capsule's radius rounds the segment.
        const btScalar margin = triangle->getMargin(), radius = capsule->getRadius() + margin;
        const btScalar threshold =
            _manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
        const btScalar distance = onSegment.distance(onTriangle);
        if (distance - radius < threshold) {
            btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]).normalized();
            btScalar t0 = 0, t1 = 0;
            const bool overFace = ClipToPrism(segment, corners, normal, t0, t1);
            const btVector3 a = segment.p + (segment.q - segment.p) * t0;
            const btVector3 b = segment.p + (segment.q - segment.p) * t1;
            btScalar ha = normal.dot(a - corners[0]), hb = normal.dot(b - corners[0]);
            if (ha + hb < 0) {
                normal = -normal;
                ha = -ha;
                hb = -hb;
            }
            if (overFace && std::min(ha, hb) <= distance + FaceTolerance) {
                Add(out, normal, a - normal * (ha - margin), ha - radius, threshold);
                if (t1 - t0 > SIMD_EPSILON)
                    Add(out, normal, b - normal * (hb - margin), hb - radius, threshold);
            } else if (!OnFlatEdge(triangleWrap, corners, onTriangle)) {
                normal = (onSegment - onTriangle) / distance;
                Add(out, normal, onTriangle + normal * margin, distance - radius, threshold);
            }
        }
        if (_own) out->refreshContactPoints();
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* general = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleTriangleAlgorithm));
            return new (memory) CapsuleTriangleAlgorithm(ci.m_manifold, ci, w0, w1, m_swapped, general);
        }
    };

private:
    // How much further the face may be than the closest point and still count as where the segment is
    // closest.
    static constexpr btScalar FaceTolerance = btScalar(1e-4);
    static constexpr btScalar EdgeTolerance = btScalar(1e-4);

    // Whether a point of the triangle lies only on edges inside a flat stretch of its mesh. The neighbour
    // across such an edge is at least as close, so it gives the contact, with its face normal.
    static bool OnFlatEdge(const btCollisionObjectWrapper* triangleWrap, const btVector3* corners,
                           const btVector3& point) {
        const btCollisionObjectWrapper* meshWrap = triangleWrap->m_parent;
        if (!meshWrap || meshWrap->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
            return false;
        const uint8_t flat =
            static_cast<const MeshShape*>(meshWrap->getCollisionShape())->FlatEdges(triangleWrap->m_index);
        if (!flat) return false;
        bool onAny = false;
        for (int k = 0; k < 3; ++k) {
            const Segment edge{corners[k], corners[(k + 1) % 3]};
            if (ClosestOnSegment(edge, point).distance2(point) > EdgeTolerance * EdgeTolerance) continue;
            if (!(flat & (1 << k))) return false;
            onAny = true;
        }
        return onAny;
    }

    void General(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                 const btDispatcherInfo& info, btManifoldResult* out) {
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
        ci.m_manifold = _manifold;
        btCollisionAlgorithm* algorithm = _general->CreateCollisionAlgorithm(ci, w0, w1);
        algorithm->processCollision(w0, w1, info, out);
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
        if (_own) out->refreshContactPoints();
    }

    btCollisionAlgorithmCreateFunc* _general;
};

} // namespace

CapsuleAlgorithms::CapsuleAlgorithms()
    : _sphere(std::make_unique<SphereCapsuleAlgorithm::CreateFunc>()),
      _sphereSwapped(std::make_unique<SphereCapsuleAlgorithm::CreateFunc>()),
      _triangle(std::make_unique<CapsuleTriangleAlgorithm::CreateFunc>()),
      _triangleSwapped(std::make_unique<CapsuleTriangleAlgorithm::CreateFunc>()) {
    _sphereSwapped->m_swapped = true;
    _triangleSwapped->m_swapped = true;
}

CapsuleAlgorithms::~CapsuleAlgorithms() = default;

void CapsuleAlgorithms::Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
    static_cast<CapsuleTriangleAlgorithm::CreateFunc&>(*_triangle).general =
        configuration.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE);
    static_cast<CapsuleTriangleAlgorithm::CreateFunc&>(*_triangleSwapped).general =
        configuration.getCollisionAlgorithmCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE,
                                           _triangle.get());
    dispatcher.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                           _triangleSwapped.get());
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, _sphere.get());
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           _sphereSwapped.get());
}
