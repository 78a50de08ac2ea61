#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <type_traits>

// A vertex's spring state as a plain record for the batch's shared arrays; copied by value, so its
// field order and widths are fixed.
struct JellyVertexNative {
    int32_t ID = 0;           // vertex number in the mesh
    glm::vec3 Position{0.0f}; // simulated position, world space
    glm::vec3 velocity{0.0f}; // displacement per frame
    glm::vec3 Force{0.0f};    // spring force of the last step
};

static_assert(sizeof(glm::vec3) == 12 && alignof(glm::vec3) == 4, "three packed 32-bit floats");
static_assert(std::is_standard_layout_v<JellyVertexNative> &&
              std::is_trivially_copyable_v<JellyVertexNative>);
static_assert(offsetof(JellyVertexNative, ID) == 0);
static_assert(offsetof(JellyVertexNative, Position) == 4);
static_assert(offsetof(JellyVertexNative, velocity) == 16);
static_assert(offsetof(JellyVertexNative, Force) == 28);
static_assert(sizeof(JellyVertexNative) == 40);
