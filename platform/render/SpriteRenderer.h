#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "platform/data/Reflection.h"
#include "platform/render/Mesh.h"

// A flat picture in the scene: a rectangle of `_size` world units (at scale 1) in the object's local x-y
// plane, centred on the object. Sprites with a higher sorting order draw over lower ones.
class SpriteRenderer : public Component {
    WR_COMPONENT(SpriteRenderer)

    // The world-space box around the sprite's four corners.
    Bounds WorldBounds() const;
    const glm::vec2& Size() const { return _size; }
    void SetSize(const glm::vec2& size) { _size = size; }
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    const std::string& Texture() const { return _texture; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

private:
    glm::vec2 _size{1.0f, 1.0f};
    glm::vec4 _color{1.0f};
    std::string _texture;
    int _sortingOrder = 0;
};
