#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/gl/GlProgram.h"

// Batches interface quads (rounded rectangles, text, images) into as few draws as possible. Quads are
// given in a 2D frame (pixels for the screen, world units for 3D text) placed by the current transform.
class QuadBatch {
public:
    explicit QuadBatch(const FontAtlas& font);

    enum class Align { Start, Center, End };

    void Begin(const glm::mat4& viewProjection, bool depthTest);
    void SetTransform(const glm::mat4& placement) { _placement = placement; }
    // A rectangle with rounded corners; `softness` blurs its edge over that many units (shadows).
    void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, const glm::vec4& color,
                     float softness = 0.0f);
    void Image(glm::vec2 min, glm::vec2 max, const GlTexture* texture, const glm::vec4& color);
    // One line of text at `size` within the box, aligned on both axes.
    void Text(std::string_view text, glm::vec2 boxMin, glm::vec2 boxMax, float size, const glm::vec4& color,
              Align horizontal = Align::Center, Align vertical = Align::Center);
    void End();
    int DrawCalls() const { return _drawCalls; }
    void ResetCounters() { _drawCalls = 0; }
    const FontAtlas& Font() const { return _font; }

private:
    // `margin` grows the quad around its shape (a blurred edge reaches beyond the shape).
    void Push(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
              float kind, float radius, float margin = 0.0f);
    void Flush();

    const FontAtlas& _font;
    GlProgram _program;
    GlBuffers _buffers;
    GlTexture _fontTexture;
    GlTexture _white;
    std::vector<float> _vertices;
    const GlTexture* _image = nullptr;
    glm::mat4 _viewProjection{1.0f}, _placement{1.0f};
    bool _depthTest = false;
    int _drawCalls = 0;
};
