/*
 * Registers the sprite's stored fields for reflection and computes its world box from the placed
 * corners.
 */
#include "platform/render/SpriteRenderer.h"

#include <glm/common.hpp>

#include "platform/scene/Transform.h"

WR_REGISTER_COMPONENT(SpriteRenderer) {
    type.Field("_size", &SpriteRenderer::_size);
    type.Field("_color", &SpriteRenderer::_color);
    type.Field("_texture", &SpriteRenderer::_texture);
    type.Field("_sortingOrder", &SpriteRenderer::_sortingOrder);
}

Bounds SpriteRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    const glm::vec2 half = _size * 0.5f;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, 0.0f);
        const glm::vec3 p = t.TransformPoint(corner);
        // The first corner seeds the box; starting from the zero vectors would stretch it to the
        // world origin for a sprite elsewhere.
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}
