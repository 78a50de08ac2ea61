#pragma once
#include <glm/vec3.hpp>

#include "platform/data/Reflection.h"

// The finish line, moved to the end of every level's road.
class FinishLine : public Component {
    WR_COMPONENT(FinishLine)

    // Turns the line along `forward` (upright) and stands it at `position` plus the offset in its own axes.
    void Init(const glm::vec3& position, const glm::vec3& forward);

private:
    glm::vec3 _relativeOffset{0.2f, 0.7f, -5.7f};
};
