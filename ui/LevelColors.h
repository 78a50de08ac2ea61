#pragma once
#include <glm/vec4.hpp>

// One colour set of the level look.
struct LevelColors {
    glm::vec4 Ground{1.0f};
};
