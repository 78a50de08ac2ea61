#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

#include "jelly/JellySpring.h"
#include "jelly/JellyVertexNative.h"

// The spring state of one vertex of a single-mode jelly.
class JellyVertex {
public:
    JellyVertex(int32_t id, const glm::vec3& position) : ID(id), Position(position) {}

    // One spring step towards `target` with mass m, stiffness s and damping d.
    void Shake(const glm::vec3& target, float m, float s, float d) { JellyShake(*this, target, m, s, d); }

    int32_t ID;
    glm::vec3 Position;
    glm::vec3 velocity{0.0f};
    glm::vec3 Force{0.0f};
};

// Single-mode jellies step their vertices with the batch's block kernel, which needs the record layout.
static_assert(IsJellyRecord<JellyVertex>);
