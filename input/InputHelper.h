#pragma once
#include <glm/vec3.hpp>

class Camera;
class Transform;

// Pointer helpers for components that steer by pointing.
namespace InputHelper {
// Where the ray from the camera through the pointer meets the horizontal plane at `plane`'s height.
// A ray parallel to the plane gives non-finite components.
glm::vec3 GetPlaneYIntersection(const Camera& camera, const Transform& plane);
} // namespace InputHelper
