#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/Reflection.h"

// Leaves a debug trail of its object's movement over the last 100 seconds.
class DrawPath : public Component {
    WR_COMPONENT(DrawPath)

    static constexpr float TrailSeconds = 100.0f;

    void OnCreated() override;
    void OnFrame() override;

private:
    glm::vec4 _color{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec3 _previousPosition{0.0f};
};
