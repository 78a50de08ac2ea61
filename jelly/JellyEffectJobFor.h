#pragma once
#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <unordered_map>
#include <vector>

#include "jelly/JellyRestLanes.h"
#include "jelly/JellySpring.h"
#include "jelly/JellyVertexNative.h"
#include "platform/render/Mesh.h"

// One frame of every batched jelly: iteration i advances the block of records of the jelly with index i
// and writes its object-space output into the same block. The containers are the batch manager's; the
// record only points at them. Iteration i touches only block i, so iterations need no locks.
struct JellyEffectJobFor {
    static constexpr int MaxJellies = 15;

    const std::vector<glm::vec3>* originalMeshVertices = nullptr;
    // The same rest positions as three float arrays, for the vector loop; optional.
    const JellyRestLanes* originalMeshVerticesLanes = nullptr;
    const std::unordered_map<int32_t, Bounds>* boundsPair = nullptr;
    const std::array<int32_t, MaxJellies>* idArray = nullptr;
    std::vector<JellyVertexNative>* vertexStructArrayLong = nullptr;
    std::vector<glm::vec3>* vertexArrayLong = nullptr;
    const std::unordered_map<int32_t, glm::mat4>* localToWorldMatrixPair = nullptr;
    const std::unordered_map<int32_t, glm::mat4>* worldToLocalMatrixPair = nullptr;
    float intensity = 1.0f;
    float mass = 1.0f;
    float stiffness = 1.0f;
    float damping = 0.75f;
    int32_t vertexCount = 0;
    int32_t _jellyIndex = 0;
    int32_t _key = 0;

    // One iteration, on its own copy of the record so concurrent iterations share no working fields.
    void Execute(int32_t index) const;
    // The body of an iteration once `_jellyIndex` and `_key` are set.
    void Execute();
    // Advances the block of the jelly `_jellyIndex`, whose id is `key`, with its renderer box.
    void Update(int32_t key, const Bounds& bounds);
    static void Shake(JellyVertexNative& vertex, const glm::vec3& target, float m, float s, float d) {
        JellyShake(vertex, target, m, s, d);
    }

    // Runs iterations 0 .. count-1 on the scheduler's workers, `batchSize` per task, and waits for them.
    void Run(int32_t count, int32_t batchSize) const;
};
