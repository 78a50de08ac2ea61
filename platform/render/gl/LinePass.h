#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/render/gl/GlProgram.h"

// Coloured world-space line segments gathered over a frame and drawn in one call, over everything.
class LinePass {
public:
    LinePass();
    void Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    // A circle of `radius` around `center` in the plane of the two unit axes.
    void Circle(const glm::vec3& center, const glm::vec3& axisA, const glm::vec3& axisB, float radius,
                const glm::vec4& color, int segments = 32);
    // Draws and clears the gathered lines; returns the draws made (0 or 1).
    int Draw(const glm::mat4& viewProjection);

private:
    GlProgram _program;
    GlBuffers _buffers;
    std::vector<float> _vertices;
};
