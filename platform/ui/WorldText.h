#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "platform/data/Reflection.h"
#include "platform/ui/TextAlignment.h"

// Text drawn in the 3D scene at its object's transform, facing along the object's forward. `_characterSize`
// is the height of a line in world units at scale 1; texts with a higher sorting order draw over lower ones.
// Seen from the side its forward points to, the text is drawn turned about its up axis, so it never reads
// mirrored (a gate's "x2" once the camera has gone round it).
class WorldText : public Component {
    WR_COMPONENT(WorldText)

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float CharacterSize() const { return _characterSize; }
    TextAlignment Alignment() const { return _alignment; }
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Alpha() const { return _color.w; }
    void SetAlpha(float alpha) { _color.w = alpha; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // The placement to draw with, seen from `eye`: the object's, or the object's turned half round its up.
    glm::mat4 DrawMatrix(const glm::vec3& eye) const;

private:
    std::string _text;
    float _characterSize = 1.0f;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
    glm::vec4 _color{1.0f};
    int _sortingOrder = 0;
};
