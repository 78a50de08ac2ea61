#pragma once
#include <glm/vec3.hpp>

// A spline control point: where the path passes and which way is up there.
struct ControlPoint {
    glm::vec3 position{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};

    bool operator==(const ControlPoint&) const = default;
};
