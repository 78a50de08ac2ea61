#pragma once
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <LinearMath/btTransform.h>

// Closest-point queries between segments, points and triangles, shared by the closed-form contacts and
// the trigger overlap tests.

struct Segment {
    btVector3 p, q;
};

// The capsule's core segment in world space: its radius around this segment is the capsule.
inline Segment CapsuleSegment(const btCapsuleShape& capsule, const btTransform& pose) {
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    return {pose * -axis, pose * axis};
}

inline btVector3 ClosestOnSegment(const Segment& s, const btVector3& point) {
    const btVector3 d = s.q - s.p;
    const btScalar len2 = d.length2();
    if (len2 <= SIMD_EPSILON) return s.p;
    const btScalar t = btClamped((point - s.p).dot(d) / len2, btScalar(0), btScalar(1));
    return s.p + d * t;
}

// Closest points of two segments (onA on the first, onB on the second).
inline void ClosestBetweenSegments(const Segment& a, const Segment& b, btVector3& onA, btVector3& onB) {
    const btVector3 d1 = a.q - a.p, d2 = b.q - b.p, r = a.p - b.p;
    const btScalar e1 = d1.length2(), e2 = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (e1 <= SIMD_EPSILON && e2 <= SIMD_EPSILON) {
    } else if (e1 <= SIMD_EPSILON) {
        t = btClamped(f / e2, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e2 <= SIMD_EPSILON) {
            s = btClamped(-c / e1, btScalar(0), btScalar(1));
        } else {
            const btScalar bb = d1.dot(d2), denom = e1 * e2 - bb * bb;
            s = denom > SIMD_EPSILON * e1 * e2
                    ? btClamped((bb * f - c * e2) / denom, btScalar(0), btScalar(1))
                    : 0;
            t = (bb * s + f) / e2;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / e1, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((bb - c) / e1, btScalar(0), btScalar(1));
            }
        }
    }
    onA = a.p + d1 * s;
    onB = b.p + d2 * t;
}

// The point of triangle abc nearest to p, by the region of the triangle p projects into.
inline btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                   const btVector3& c) {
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
