#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// A point on a spline in world space. `rotation` looks along `forward` with `up` as up; `percent` is the
// arc length from the start over the whole length (0 at the start, 1 at the end).
struct PathSample {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    double percent = 0.0;
};
