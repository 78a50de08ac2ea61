/*
 * Finds where the pointer's camera ray meets a horizontal plane, of which it reads only the
 * height.
 */
#include "input/InputHelper.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace InputHelper {
glm::vec3 GetPlaneYIntersection(const Camera& camera, const Transform& plane) {
    const glm::vec2 pointer = camera.GetScene().Service<Input>().PointerPosition();
    const Ray ray = camera.ScreenPointToRay({pointer.x, pointer.y, 0.0f});
    const float h = plane.Position().y;
    // With the origin at height 10, the plane at 0 and direction.y at -0.5, the quotient is -20,
    // so subtracting moves 20 along the ray.
    return ray.origin - ray.direction * ((ray.origin.y - h) / ray.direction.y);
}
} // namespace InputHelper
