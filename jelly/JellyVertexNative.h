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

// Whether a record type has the 40-byte layout above, so the block kernels can step arrays of it as
// ten floats per record: ID, Position, velocity, Force.
template <class Record>
inline constexpr bool IsJellyRecord =
    std::is_standard_layout_v<Record>&& std::is_trivially_copyable_v<Record> && sizeof(Record) == 40 &&
    std::is_same_v<decltype(Record::ID), int32_t>&& std::is_same_v<
        decltype(Record::Position), glm::vec3>&& std::is_same_v<decltype(Record::velocity), glm::vec3>&& std::
            is_same_v<decltype(Record::Force), glm::vec3>&& offsetof(Record, ID) == 0 &&
    offsetof(Record, Position) == 4 && offsetof(Record, velocity) == 16 && offsetof(Record, Force) == 28;

static_assert(IsJellyRecord<JellyVertexNative>);
