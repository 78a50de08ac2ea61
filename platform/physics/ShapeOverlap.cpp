#include "platform/physics/ShapeOverlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <cmath>

namespace {

struct Segment {
    btVector3 p, q;
};

Segment CapsuleSegment(const btCapsuleShape& capsule, const btTransform& pose) {
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    return {pose * -axis, pose * axis};
}

btScalar PointSegmentDistance2(const btVector3& point, const Segment& s) {
    const btVector3 d = s.q - s.p;
    const btScalar len2 = d.length2();
    const btScalar t =
        len2 > SIMD_EPSILON ? btClamped((point - s.p).dot(d) / len2, btScalar(0), btScalar(1)) : 0;
    return (s.p + d * t - point).length2();
}

btScalar SegmentSegmentDistance2(const Segment& s1, const Segment& s2) {
    const btVector3 d1 = s1.q - s1.p, d2 = s2.q - s2.p, r = s1.p - s2.p;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    if (a <= SIMD_EPSILON) return PointSegmentDistance2(s1.p, s2);
    if (e <= SIMD_EPSILON) return PointSegmentDistance2(s2.p, s1);
    const btScalar b = d1.dot(d2), c = d1.dot(r);
    const btScalar denom = a * e - b * b;
    btScalar s =
        denom > SIMD_EPSILON * a * e ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
    btScalar t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
    }
    return (s1.p + d1 * s - (s2.p + d2 * t)).length2();
}

btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The box rounded by its margin, as Bullet's sphere-box contacts see it.
bool SphereBox(const btVector3& centre, btScalar radius, const btBoxShape& box, const btTransform& pose) {
    const btVector3 local = pose.invXform(centre);
    const btVector3 h = box.getHalfExtentsWithoutMargin();
    radius += box.getMargin();
    const btVector3 clamped(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                            btClamped(local.z(), -h.z(), h.z()));
    return (local - clamped).length2() < radius * radius;
}

// Separating axes of two oriented boxes: three face normals of each and the nine edge crossings.
bool BoxBox(const btBoxShape& boxA, const btTransform& poseA, const btBoxShape& boxB,
            const btTransform& poseB) {
    const btVector3 ea = boxA.getHalfExtentsWithMargin(), eb = boxB.getHalfExtentsWithMargin();
    const btMatrix3x3 r = poseA.getBasis().transposeTimes(poseB.getBasis()); // B's axes in A's frame
    const btVector3 t = poseA.getBasis().transpose() * (poseB.getOrigin() - poseA.getOrigin());
    btScalar absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = std::fabs(r[i][j]) + btScalar(1e-6); // parallel edges give no false axis
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) >= ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2])
            return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const btScalar rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

// Spheres, capsules and boxes in this order, then every other convex shape.
int Rank(const btConvexShape& shape) {
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return 0;
    case CAPSULE_SHAPE_PROXYTYPE:
        return 1;
    case BOX_SHAPE_PROXYTYPE:
        return 2;
    default:
        return 3;
    }
}

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB) {
    const int ra = Rank(a), rb = Rank(b);
    if (ra > rb) return ConvexOverlap(b, poseB, a, poseA);
    if (ra == 0) {
        const btScalar radius = static_cast<const btSphereShape&>(a).getRadius();
        const btVector3& centre = poseA.getOrigin();
        if (rb == 0) {
            const btScalar reach = radius + static_cast<const btSphereShape&>(b).getRadius();
            return (poseB.getOrigin() - centre).length2() < reach * reach;
        }
        if (rb == 1) {
            const auto& capsule = static_cast<const btCapsuleShape&>(b);
            const btScalar reach = radius + capsule.getRadius();
            return PointSegmentDistance2(centre, CapsuleSegment(capsule, poseB)) < reach * reach;
        }
        if (rb == 2) return SphereBox(centre, radius, static_cast<const btBoxShape&>(b), poseB);
    } else if (ra == 1 && rb == 1) {
        const auto& ca = static_cast<const btCapsuleShape&>(a);
        const auto& cb = static_cast<const btCapsuleShape&>(b);
        const btScalar reach = ca.getRadius() + cb.getRadius();
        return SegmentSegmentDistance2(CapsuleSegment(ca, poseA), CapsuleSegment(cb, poseB)) < reach * reach;
    } else if (ra == 2 && rb == 2) {
        return BoxBox(static_cast<const btBoxShape&>(a), poseA, static_cast<const btBoxShape&>(b), poseB);
    }
    return false;
}

// A sphere against the triangles of a mesh near it; stops testing at the first one it overlaps (the
// tree walk itself runs on).
class SphereTriangles : public btTriangleCallback {
public:
    SphereTriangles(const btVector3& centre, btScalar radius) : _centre(centre), _radius2(radius * radius) {}
    void processTriangle(btVector3* corners, int, int) override {
        if (!found)
            found = (ClosestOnTriangle(_centre, corners[0], corners[1], corners[2]) - _centre).length2() <
                    _radius2;
    }
    bool found = false;

private:
    btVector3 _centre;
    btScalar _radius2;
};

bool SphereMesh(const btSphereShape& sphere, const btTransform& spherePose, const btConcaveShape& mesh,
                const btTransform& meshPose) {
    const btVector3 centre = meshPose.invXform(spherePose.getOrigin());
    const btScalar radius = sphere.getRadius();
    const btVector3 reach(radius, radius, radius);
    SphereTriangles callback(centre, radius);
    mesh.processAllTriangles(&callback, centre - reach, centre + reach);
    return callback.found;
}

bool IsSphere(const btCollisionShape& s) {
    return s.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

} // namespace

bool HasOverlapTest(const btCollisionShape& a, const btCollisionShape& b) {
    if (a.isConcave() || b.isConcave())
        return (a.isConcave() && IsSphere(b)) || (b.isConcave() && IsSphere(a));
    if (!a.isConvex() || !b.isConvex()) return false;
    const int ra = Rank(static_cast<const btConvexShape&>(a)),
              rb = Rank(static_cast<const btConvexShape&>(b));
    return ra < 3 && rb < 3 && !(ra == 1 && rb == 2) && !(ra == 2 && rb == 1);
}

bool ShapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                   const btTransform& poseB) {
    if (a.isConcave() && IsSphere(b))
        return SphereMesh(static_cast<const btSphereShape&>(b), poseB, static_cast<const btConcaveShape&>(a),
                          poseA);
    if (b.isConcave() && IsSphere(a))
        return SphereMesh(static_cast<const btSphereShape&>(a), poseA, static_cast<const btConcaveShape&>(b),
                          poseB);
    if (a.isConvex() && b.isConvex())
        return ConvexOverlap(static_cast<const btConvexShape&>(a), poseA,
                             static_cast<const btConvexShape&>(b), poseB);
    return false;
}
