/*
 * Collects rectangles, images and text as quads in one vertex list, each vertex carrying a kind
 * number that tells the shader how to fill it. `Begin` sets the view and drops leftover quads, the
 * shape methods go through `Push`, and `End` flushes the rest. Quads are drawn in the order added,
 * and a batch holds one image at a time, so changing image forces an early `Flush`.
 */
#include "platform/render/gl/QuadBatch.h"

#include <algorithm>

#include "platform/render/gl/Shaders.h"

namespace {
constexpr int FloatsPerVertex = 15; // position 3, uv 2, colour 4, local 2, shape 3, kind 1
}

QuadBatch::QuadBatch(const FontAtlas& font)
    : _font(font), _program(Shaders::QuadVertex, Shaders::QuadFragment) {
    if (font.Loaded()) _fontTexture.Create(font.Width(), font.Height(), 1, font.Bitmap().data());
    const unsigned char white[4] = {255, 255, 255, 255};
    _white.Create(1, 1, 4, white);
    glBindVertexArray(_buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers.vbo);
    DescribeFloatAttributes({3, 2, 4, 2, 3, 1});
}

void QuadBatch::Begin(const glm::mat4& viewProjection, bool depthTest) {
    _viewProjection = viewProjection;
    _placement = glm::mat4(1.0f);
    _depthTest = depthTest;
    _vertices.clear();
    _image = nullptr;
}

void QuadBatch::Push(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                     float kind, float radius, float margin) {
    // The half size is taken before the margin grows the quad, so the shader knows the true shape.
    // A 10 by 4 box with margin 1 keeps half size (5, 2), while its local coordinates reach (6,
    // 3).
    const glm::vec2 half = (max - min) * 0.5f;
    min -= glm::vec2(margin);
    max += glm::vec2(margin);
    const glm::vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order) {
        // Placing vertices on the CPU lets quads with different placements share a draw.
        const glm::vec4 p = _placement * glm::vec4(corners[k], 0.0f, 1.0f);
        const glm::vec2 local = corners[k] - (min + max) * 0.5f;
        const float v[FloatsPerVertex] = {p.x,     p.y,     p.z,     uvs[k].x, uvs[k].y,
                                          color.x, color.y, color.z, color.w,  local.x,
                                          local.y, half.x,  half.y,  radius,   kind};
        _vertices.insert(_vertices.end(), v, v + FloatsPerVertex);
    }
}

void QuadBatch::RoundedRect(glm::vec2 min, glm::vec2 max, float radius, const glm::vec4& color,
                            float softness) {
    if (color.w <= 0.0f) return;
    // The edge's blur width travels in the uv; the margin keeps the faded edge inside the quad.
    softness = std::max(softness, 0.0f);
    // Softness 4 widens the quad by 3 on each side; a hard edge still gets 1.
    Push(min, max, {softness, softness}, {softness, softness}, color, 0.0f, radius, softness * 0.5f + 1.0f);
}

void QuadBatch::Image(glm::vec2 min, glm::vec2 max, const GlTexture* texture, const glm::vec4& color) {
    if (color.w <= 0.0f) return;
    if (!texture) texture = &_white;
    // The first image needs no flush, since the quads before it do not depend on one.
    if (_image && _image != texture) Flush();
    _image = texture;
    Push(min, max, {0, 0}, {1, 1}, color, 2.0f, 0.0f);
}

void QuadBatch::Text(std::string_view text, glm::vec2 boxMin, glm::vec2 boxMax, float size,
                     const glm::vec4& color, Align horizontal, Align vertical) {
    if (text.empty() || color.w <= 0.0f || !_font.Loaded()) return;
    const float width = _font.Width(text, size);
    const float ascent = _font.Ascent(size), descent = _font.Descent(size);
    const float height = ascent - descent;
    auto place = [](Align a, float lo, float hi, float extent) {
        return a == Align::Start ? lo : a == Align::End ? hi - extent : (lo + hi - extent) * 0.5f;
    };
    const float x = place(horizontal, boxMin.x, boxMax.x, width);
    const float bottom = place(vertical, boxMin.y, boxMax.y, height);
    // Layout starts from the baseline, which lies above the bottom edge by the negated descent.
    // With ascent 8 and descent -2, text centred in a box from 0 to 20 has its bottom at 5 and its
    // baseline at 7.
    for (const FontAtlas::Quad& q : _font.Layout(text, size, {x, bottom - descent}))
        Push(q.min, q.max, q.uvMin, q.uvMax, color, 1.0f, 0.0f);
}

void QuadBatch::Flush() {
    if (_vertices.empty()) return;
    _program.Use();
    _program.Set("uViewProjection", _viewProjection);
    _program.Set("uFont", 0);
    _program.Set("uImage", 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _fontTexture.id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, (_image ? _image : &_white)->id);
    // Unit 0 is made active again because `GlTexture::Create` binds to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    if (_depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    } else {
        // With the test disabled GL writes no depth either, so the mask needs no change here.
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, _vertices.size() * sizeof(float), _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size() / FloatsPerVertex));
    ++_drawCalls;
    _vertices.clear();
    glDepthMask(GL_TRUE);
}

void QuadBatch::End() {
    Flush();
    _image = nullptr;
}
