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

// The rest positions a block's records name by their IDs. `lanes`, where given, must hold the same
// `count` positions; without it the kernels read `positions` only.
struct JellyRest {
    const glm::vec3* positions = nullptr;
    size_t count = 0;
    const JellyRestLanes* lanes = nullptr;
};
