#pragma once
#include <glm/vec4.hpp>
#include <string>

#include "platform/data/Reflection.h"

// A coloured rectangle (optionally textured) filling its RectTransform.
class Image : public Component {
    WR_COMPONENT(Image)

    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Alpha() const { return _color.w; }
    void SetAlpha(float alpha) { _color.w = alpha; }
    const std::string& Texture() const { return _texture; }
    // Whether touches on it land on the interface (and so on the button it belongs to).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    // Corner radius in canvas units; negative picks one to suit the element (round buttons, softly
    // rounded panels, square full-screen backdrops).
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }

private:
    glm::vec4 _color{1.0f};
    std::string _texture;
    bool _raycastTarget = true;
    float _cornerRadius = -1.0f;
};
