#pragma once
#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Mesh.h"

// The jelly arithmetic, shared by single-mode jellies and the batched job so both give the same bits.

// The four constants of a jelly's springs.
struct JellySettings {
    float intensity = 1.0f; // scale of the write-back weight
    float mass = 1.0f;      // divisor of the spring force; 0 makes the vertex follow its target rigidly
    float stiffness = 1.0f; // spring constant
    float damping = 0.75f;  // velocity factor per step
};

// A point carried by an affine matrix (rotation, scale, translation; no projective divide).
inline glm::vec3 JellyTransformPoint(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z + glm::vec3(m[3]);
}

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
    v.Force = (target - v.Position) * s;
    v.velocity = (v.velocity + v.Force / m) * d;
    v.Position = v.Position + v.velocity;
    if (glm::length(v.velocity + v.Force + v.Force / m) < 0.001f) v.Position = target;
}

// How much of its displacement a vertex shows: 0 at the bottom of the renderer's world box, the
// intensity at its top, clamped to 0..1. A box without height has every vertex at its top.
inline float JellyBlendWeight(float targetY, const Bounds& box, float intensity) {
    const float sizeY = box.extents.y * 2.0f;
    const float maxY = box.center.y + box.extents.y;
    if (!(sizeY > 0.0f)) return std::clamp(intensity, 0.0f, 1.0f);
    return std::clamp(intensity * (1.0f - (maxY - targetY) / sizeY), 0.0f, 1.0f);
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
