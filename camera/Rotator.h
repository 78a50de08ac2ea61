#pragma once
#include <glm/vec3.hpp>

#include "platform/data/Reflection.h"

// Spins its object about an axis of its own frame.
class Rotator : public Component {
    WR_COMPONENT(Rotator)

    float speedFactor = 0.0f;

    void OnFrame() override;

private:
    float _rotationAnglePerSecond = 1.0f;
    glm::vec3 _axis{0.0f, 1.0f, 0.0f};
};
