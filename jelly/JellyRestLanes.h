#pragma once
#include <cstddef>
#include <glm/vec3.hpp>
#include <vector>

// A mesh's rest positions as three float arrays (every x, every y, every z), made once from the
// positions. The vector kernels load eight consecutive rest positions from it with three plain loads
// instead of gathering and transposing 24 packed floats.
struct JellyRestLanes {
    std::vector<float> x, y, z;

    JellyRestLanes() = default;
    explicit JellyRestLanes(const std::vector<glm::vec3>& positions) {
        x.reserve(positions.size()), y.reserve(positions.size()), z.reserve(positions.size());
        for (const glm::vec3& p : positions)
            x.push_back(p.x), y.push_back(p.y), z.push_back(p.z);
    }
    size_t size() const { return x.size(); }
};

// The rest positions a block's records name by their IDs, and the same positions as float arrays where
// `lanes` holds them all (x, y and z stay null otherwise). The kernels take it by value: a local copy
// cannot alias the records they store, so the compiler keeps its pointers in registers.
struct JellyRest {
    const glm::vec3* positions;
    size_t count;
    const float *x = nullptr, *y = nullptr, *z = nullptr;

    explicit JellyRest(const std::vector<glm::vec3>& rest, const JellyRestLanes* lanes = nullptr)
        : positions(rest.data()), count(rest.size()) {
        if (!lanes || lanes->size() != count) return;
        x = lanes->x.data(), y = lanes->y.data(), z = lanes->z.data();
    }
};
