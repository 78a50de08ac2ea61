#pragma once
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/render/gl/GlProgram.h"

class Scene;

// Draws every live particle of the scene's particle systems as soft camera-facing quads, in one draw.
class ParticlePass {
public:
    ParticlePass();
    // Returns the number of particles drawn.
    int Draw(const Scene& scene, const glm::mat4& viewProjection, const glm::vec3& cameraRight,
             const glm::vec3& cameraUp, int& drawCalls);

private:
    GlProgram _program;
    GlBuffers _buffers;
    std::vector<float> _vertices;
};
