#include "platform/ui/WorldText.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Transform.h"

WR_REGISTER_COMPONENT(WorldText) {
    type.Field("_text", &WorldText::_text);
    type.Field("_characterSize", &WorldText::_characterSize);
    type.Field("_alignment", &WorldText::_alignment);
    type.Field("_color", &WorldText::_color);
    type.Field("_sortingOrder", &WorldText::_sortingOrder);
}

glm::mat4 WorldText::DrawMatrix(const glm::vec3& eye) const {
    const Transform& t = GetTransform();
    const glm::mat4& m = t.LocalToWorldMatrix();
    // Read looking along the forward: an eye on the forward's side would see the glyphs mirrored.
    if (glm::dot(t.Forward(), t.Position() - eye) >= 0.0f) return m;
    return glm::rotate(m, glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
}
