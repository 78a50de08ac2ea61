/*
 * Decides whether two posed Bullet shapes overlap, from squared distances and separating axes.
 * ShapesOverlap sends a sphere against a concave shape to SphereMesh and two convex shapes to
 * ConvexOverlap, which orders the pair by Rank and picks the sphere, capsule or box test. A pair
 * without a test comes back as false, the same answer as a miss, so HasOverlapTest has to be asked
 * first and must accept the same pairs that ShapesOverlap handles. Nothing is kept between calls.
 */
#include "platform/physics/ShapeOverlap.h"

#include "platform/physics/ClosestPoints.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <cmath>

namespace {

btScalar PointSegmentDistance2(const btVector3& point, const Segment& s) {
    return ClosestOnSegment(s, point).distance2(point);
}

btScalar SegmentSegmentDistance2(const Segment& a, const Segment& b) {
    btVector3 onA, onB;
    ClosestBetweenSegments(a, b, onA, onB);
    return (onA - onB).length2();
}

// The box rounded by its margin, as Bullet's sphere-box contacts see it.
bool SphereBox(const btVector3& centre, btScalar radius, const btBoxShape& box, const btTransform& pose) {
    const btVector3 local = pose.invXform(centre);
    const btVector3 h = box.getHalfExtentsWithoutMargin();
    // The margin moves from the box to the sphere, which rounds the box's corners. With a half
    // extent of 0.96, a margin of 0.04 and a radius of 0.5, the sphere reaches a face from less
    // than 1.5 off the box's centre.
    radius += box.getMargin();
    // The clamp gives the box's nearest point; a centre inside the box clamps to itself, so its
    // distance is 0.
    const btVector3 clamped(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                            btClamped(local.z(), -h.z(), h.z()));
    return (local - clamped).length2() < radius * radius;
}

// Separating axes of two oriented boxes: three face normals of each and the nine edge crossings.
bool BoxBox(const btBoxShape& boxA, const btTransform& poseA, const btBoxShape& boxB,
            const btTransform& poseB) {
    const btVector3 ea = boxA.getHalfExtentsWithMargin(), eb = boxB.getHalfExtentsWithMargin();
    // r[i][j] is the dot product of A's axis i and B's axis j, so the row belongs to A and the
    // column to B.
    const btMatrix3x3 r = poseA.getBasis().transposeTimes(poseB.getBasis()); // B's axes in A's frame
    const btVector3 t = poseA.getBasis().transpose() * (poseB.getOrigin() - poseA.getOrigin());
    btScalar absR[3][3];
    // For parallel edges the crossing is a zero axis, and without the added term its test would
    // read 0 >= 0 and part boxes that overlap.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = std::fabs(r[i][j]) + btScalar(1e-6); // parallel edges give no false axis
    // Along A's own axes: aligned boxes with half extents of 1 and centres 2.5 apart on x have 2.5
    // against a reach of about 2, so they are apart.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) >= ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2])
            return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        // Column j of r projects the offset onto B's axis j.
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + eb[j]) return false;
    }
    // The crossing of A's axis i and B's axis j has no part along either, so only the other two
    // extents of each box count. It is not normalised: both sides of the comparison scale with its
    // length.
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
    // Hulls, cylinders and the like land here; no test takes them.
    default:
        return 3;
    }
}

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB) {
    const int ra = Rank(a), rb = Rank(b);
    // Leaves only half of the pairings to handle: a box (2) against a sphere (0) becomes sphere
    // against box. The poses must swap with their shapes. It recurses once at most, as the ranks
    // are then in order.
    if (ra > rb) return ConvexOverlap(b, poseB, a, poseA);
    if (ra == 0) {
        const btScalar radius = static_cast<const btSphereShape&>(a).getRadius();
        const btVector3& centre = poseA.getOrigin();
        if (rb == 0) {
            const btScalar reach = radius + static_cast<const btSphereShape&>(b).getRadius();
            // Comparing squares avoids a root, and the strict sign keeps touching apart: radii 1
            // and 0.5 at distance 1.5 give 2.25 < 2.25, which is false.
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
    // Reached by a capsule against a box and by pairs with a shape of rank 3.
    return false;
}

// A sphere against the triangles of a mesh near it; stops testing at the first one it overlaps (the
// tree walk itself runs on).
class SphereTriangles : public btTriangleCallback {
public:
    // The centre must be in the mesh's frame, since the corners arrive in that frame.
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
    // The cube around the sphere only narrows the search; a triangle near one of its corners can
    // still miss the sphere, so the callback measures the distance itself.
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
    // Two concave shapes fail here too, as neither is a sphere.
    if (a.isConcave() || b.isConcave())
        return (a.isConcave() && IsSphere(b)) || (b.isConcave() && IsSphere(a));
    // Rank needs a btConvexShape, so compounds and other shapes must be turned away before the
    // casts.
    if (!a.isConvex() || !b.isConvex()) return false;
    const int ra = Rank(static_cast<const btConvexShape&>(a)),
              rb = Rank(static_cast<const btConvexShape&>(b));
    return ra < 3 && rb < 3 && !(ra == 1 && rb == 2) && !(ra == 2 && rb == 1);
}

bool ShapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                   const btTransform& poseB) {
    // SphereMesh takes the sphere first, whichever side it came from, and each pose follows its
    // shape.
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
