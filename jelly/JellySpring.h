#pragma once
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Mesh.h"

// WebAssembly has no floating-point control register: there, subnormals are kept.
#if (defined(__SSE__) || defined(_M_X64)) && !defined(__EMSCRIPTEN__)
#include <xmmintrin.h>
#define WR_JELLY_FLUSH_DENORMALS 1
#endif

// The jelly arithmetic, shared by single-mode jellies and the batched job so both give the same bits.

// The four constants of a jelly's springs.
struct JellySettings {
    float intensity = 1.0f; // scale of the write-back weight
    float mass = 1.0f;      // divisor of the spring force; 0 makes the vertex follow its target rigidly
    float stiffness = 1.0f; // spring constant
    float damping = 0.75f;  // velocity factor per step
};

// Settled springs keep shrinking their velocity by the damping factor until it sticks at the smallest
// subnormal float, where every step costs many times a normal one. Both modes run their vertex loops
// with subnormals flushed to zero, which also keeps their results identical to each other.
class JellyFloatMode {
public:
#ifdef WR_JELLY_FLUSH_DENORMALS
    JellyFloatMode() : _saved(_mm_getcsr()) {
        _mm_setcsr(_saved | 0x8040u);
    } // flush to zero, denormals are zero
    ~JellyFloatMode() {
        _mm_setcsr(_saved);
    }

private:
    unsigned int _saved;
#else
    JellyFloatMode() {} // user-provided: a scope guard with nothing to do is still no unused variable
#endif
public:
    JellyFloatMode(const JellyFloatMode&) = delete;
    JellyFloatMode& operator=(const JellyFloatMode&) = delete;
};

// A point carried by an affine matrix (rotation, scale, translation; no projective divide).
inline glm::vec3 JellyTransformPoint(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z + glm::vec3(m[3]);
}

// The smallest float whose square root is at least 0.001: for every x, sqrt(x) < 0.001 exactly when
// x < JellySettleLengthSquared, because the rounded square root never decreases.
inline const float JellySettleLengthSquared = [] {
    float x = 0.001f * 0.001f;
    while (std::sqrt(x) < 0.001f)
        x = std::nextafter(x, 1.0f);
    while (std::sqrt(std::nextafter(x, 0.0f)) >= 0.001f)
        x = std::nextafter(x, 0.0f);
    return x;
}();

// One spring step of a vertex state towards `target`, once per frame whatever the frame time. A zero
// mass would divide by zero and fill the mesh with non-numbers; such a vertex sits on its target.
template <class Vertex>
inline void JellyShake(Vertex& v, const glm::vec3& target, float m, float s, float d) {
    if (m == 0.0f) {
        v.Position = target;
        v.velocity = glm::vec3(0.0f);
        v.Force = glm::vec3(0.0f);
        return;
    }
    const glm::vec3 force = (target - v.Position) * s;
    const glm::vec3 accel = force / m;
    const glm::vec3 velocity = (v.velocity + accel) * d;
    const glm::vec3 position = v.Position + velocity;
    const glm::vec3 settle = velocity + force + accel;
    // The length test below 0.001 without the square root, for exactly the same outcomes.
    const bool settled = glm::dot(settle, settle) < JellySettleLengthSquared;
    v.Force = force;
    v.velocity = velocity;
    v.Position.x = settled ? target.x : position.x;
    v.Position.y = settled ? target.y : position.y;
    v.Position.z = settled ? target.z : position.z;
}

// How much of its displacement a vertex shows: 0 at the bottom of the renderer's world box, the
// intensity at its top, clamped to 0..1. A box without height has every vertex at its top.
inline float JellyBlendWeight(float targetY, const Bounds& box, float intensity) {
    const float sizeY = box.extents.y * 2.0f;
    const float maxY = box.center.y + box.extents.y;
    const float w = sizeY > 0.0f ? intensity * (1.0f - (maxY - targetY) / sizeY) : intensity;
    return std::min(std::max(w, 0.0f), 1.0f); // a clamp to 0..1 without branches
}

// One vertex for one frame: the spring pulls the world-space state towards the rest position's world
// image, and the returned object-space output is the rest position plus the weighted displacement.
template <class Vertex>
inline glm::vec3 JellyStep(Vertex& v, const glm::vec3& rest, const glm::mat4& toWorld,
                           const glm::mat4& toLocal, const Bounds& box, const JellySettings& k) {
    const glm::vec3 target = JellyTransformPoint(toWorld, rest);
    const float w = JellyBlendWeight(target.y, box, k.intensity);
    JellyShake(v, target, k.mass, k.stiffness, k.damping);
    const glm::vec3 local = JellyTransformPoint(toLocal, v.Position);
    return rest + (local - rest) * w;
}
