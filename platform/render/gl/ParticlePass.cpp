/*
 * Expands the particles of the scene's systems into camera-facing quads and draws them together.
 * The vertices are rebuilt on each call from the particles' current state, in system order and
 * without sorting by depth.
 */
#include "platform/render/gl/ParticlePass.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/Scene.h"

namespace {
constexpr int FloatsPerVertex = 9; // position 3, uv 2, colour 4
}

ParticlePass::ParticlePass() : _program(Shaders::ParticleVertex, Shaders::ParticleFragment) {
    glBindVertexArray(_buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers.vbo);
    DescribeFloatAttributes({3, 2, 4}); // FloatsPerVertex floats
}

int ParticlePass::Draw(const Scene& scene, const glm::mat4& viewProjection, const glm::vec3& right,
                       const glm::vec3& up, int& drawCalls) {
    _vertices.clear();
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    int count = 0;
    for (const ParticleSystem* system : scene.FindAll<ParticleSystem>()) {
        for (const ParticleSystem::Particle& p : system->Particles()) {
            const glm::vec4 color = system->ColorAt(p.age / p.lifetime);
            const float half = system->SizeAt(p) * 0.5f;
            // Fully faded or sizeless particles cost no vertices and are left out of the returned
            // count.
            if (color.w <= 0.0f || half <= 0.0f) continue;
            for (int k : order) {
                // Corners of -1 and 1 are scaled by half the size, so size 2 spans one unit each
                // way; the same corner values travel as uv.
                const glm::vec3 pos = p.position + (right * corners[k].x + up * corners[k].y) * half;
                const float v[FloatsPerVertex] = {pos.x,   pos.y,   pos.z,   corners[k].x, corners[k].y,
                                                  color.x, color.y, color.z, color.w};
                _vertices.insert(_vertices.end(), v, v + FloatsPerVertex);
            }
            ++count;
        }
    }
    if (_vertices.empty()) return 0;
    _program.Use();
    _program.Set("uViewProjection", viewProjection);
    glEnable(GL_DEPTH_TEST);
    // Particles are still hidden by nearer geometry, but do not write depth, so overlapping quads
    // cannot cut each other out. Writing must be restored afterwards, as it also governs depth
    // clears.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, _vertices.size() * sizeof(float), _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size() / FloatsPerVertex));
    glDepthMask(GL_TRUE);
    ++drawCalls;
    return count;
}
