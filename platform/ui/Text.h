#pragma once
#include <glm/vec4.hpp>
#include <string>

#include "platform/data/Reflection.h"
#include "platform/ui/TextAlignment.h"

// Screen text inside its RectTransform; the font size is in canvas units.
class Text : public Component {
    WR_COMPONENT(Text)

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Alpha() const { return _color.w; }
    void SetAlpha(float alpha) { _color.w = alpha; }
    // Labels let touches through to what lies beneath unless they say otherwise.
    bool RaycastTarget() const { return _raycastTarget; }

private:
    std::string _text;
    float _fontSize = 48.0f;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
    glm::vec4 _color{1.0f};
    bool _raycastTarget = false;
};
