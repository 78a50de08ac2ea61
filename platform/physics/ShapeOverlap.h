#pragma once

class btCollisionShape;
class btTransform;

// Exact overlap tests for trigger pairs, in closed form where Bullet's own contacts are closed-form
// too: sphere, capsule and box against each other (not capsule against box), and a sphere against a
// triangle mesh. Touching counts as apart. A box is rounded by its margin against a sphere, as Bullet
// does; two boxes are sharp.
bool HasOverlapTest(const btCollisionShape& a, const btCollisionShape& b);
// Whether the shapes share volume in their world poses; only for pairs HasOverlapTest accepts.
bool ShapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                   const btTransform& poseB);
