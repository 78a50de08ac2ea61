/*
 * Gathers line segments on the CPU as pairs of vertices, then uploads and draws them together.
 * `Circle` feeds `Add`, and `Draw` empties the list, so lines have to be added again for each
 * frame.
 */
#include "platform/render/gl/LinePass.h"

#include <cmath>
#include <numbers>

#include "platform/render/gl/Shaders.h"

namespace {
constexpr int FloatsPerVertex = 7; // position 3, colour 4
}

LinePass::LinePass() : _program(Shaders::LineVertex, Shaders::LineFragment) {
    glBindVertexArray(_buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers.vbo);
    DescribeFloatAttributes({3, 4}); // FloatsPerVertex floats
}

void LinePass::Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& c) {
    const float v[2 * FloatsPerVertex] = {from.x, from.y, from.z, c.x, c.y, c.z, c.w,
                                          to.x,   to.y,   to.z,   c.x, c.y, c.z, c.w};
    _vertices.insert(_vertices.end(), v, v + 2 * FloatsPerVertex);
}

void LinePass::Circle(const glm::vec3& center, const glm::vec3& a, const glm::vec3& b, float radius,
                      const glm::vec4& color, int segments) {
    glm::vec3 previous = center + a * radius;
    for (int i = 1; i <= segments; ++i) {
        // The last step reaches the full turn and so closes the ring: 4 segments give 90, 180, 270
        // and 360 degrees. Zero segments add nothing.
        const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(segments);
        const glm::vec3 p = center + (a * std::cos(angle) + b * std::sin(angle)) * radius;
        Add(previous, p, color);
        previous = p;
    }
}

int LinePass::Draw(const glm::mat4& viewProjection) {
    if (_vertices.empty()) return 0;
    _program.Use();
    _program.Set("uViewProjection", viewProjection);
    // Without the depth test, lines show through nearer geometry. It is turned back on below,
    // while blending stays enabled for whatever draws next.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, _vertices.size() * sizeof(float), _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_vertices.size() / FloatsPerVertex));
    _vertices.clear();
    glEnable(GL_DEPTH_TEST);
    return 1;
}
