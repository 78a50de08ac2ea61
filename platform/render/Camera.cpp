/*
 * Picks the scene's main camera and converts between screen pixels and world space. The view
 * matrix comes from the object's transform and the projection from the lens fields and the
 * screen's aspect. Both are computed anew on each call, so there is no cached matrix to refresh
 * after a change.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "core/Maths.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(Camera) {
    type.Field("_fieldOfView", &Camera::_fieldOfView)
        .Slider(1.0f, 179.0f)
        .Field("_nearClip", &Camera::_nearClip)
        .Field("_farClip", &Camera::_farClip)
        .Field("_clearColor", &Camera::_clearColor)
        .Field("_main", &Camera::_main);
}

Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : scene.FindAll<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->_main) return c;
        if (!first) first = c;
    }
    return first;
}

glm::vec2 Camera::ScreenSize() const {
    const glm::ivec2 s = GetScene().Service<Input>().ScreenSize();
    // At least one pixel each way, so the divisions in Aspect and ScreenPointToRay cannot meet a
    // zero.
    return {std::max(1, s.x), std::max(1, s.y)};
}

float Camera::Aspect() const {
    const glm::vec2 s = ScreenSize();
    return s.x / s.y;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float fov = std::clamp(_fieldOfView, 0.01f, 179.0f) * Maths::Deg2Rad;
    const float nearClip = std::max(_nearClip, 1e-4f);
    // The far plane stays beyond the near one, or the depth range would divide by zero: near 0.3
    // with far 0.1 uses 0.3003.
    return glm::perspectiveLH_NO(fov, Aspect(), nearClip, std::max(_farClip, nearClip * 1.001f));
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    const glm::vec2 s = ScreenSize();
    const glm::mat4 inv = glm::inverse(ViewProjection());
    const glm::vec2 ndc{screenPoint.x / s.x * 2.0f - 1.0f, screenPoint.y / s.y * 2.0f - 1.0f};
    // Depth runs from -1 to 1 in this projection, so these are the pixel's points on the near and
    // far planes. The ray therefore starts on the near plane, not at the eye.
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 Camera::ScreenPointToWorldPoint(const glm::vec3& screenPoint) const {
    // Walk along the pixel's ray until the point lies screenPoint.z in front of the camera.
    const Ray ray = ScreenPointToRay(screenPoint);
    const glm::vec3 eye = GetTransform().Position();
    const glm::vec3 forward = GetTransform().Forward();
    const float along = glm::dot(ray.direction, forward);
    // Dividing by the cosine turns depth into length: 60 degrees off the forward axis, a depth of
    // 10 needs 20 units.
    return eye + ray.direction * (screenPoint.z / std::max(along, 1e-6f));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    const glm::vec2 s = ScreenSize();
    const glm::vec4 clip = ViewProjection() * glm::vec4(worldPoint, 1.0f);
    // Keeps a point level with the eye from dividing by zero. Behind the camera w is negative,
    // which mirrors x and y, so check that the returned z is positive.
    const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    const glm::vec2 ndc{clip.x / w, clip.y / w};
    const float depth = glm::dot(worldPoint - GetTransform().Position(), GetTransform().Forward());
    return {(ndc.x + 1.0f) * 0.5f * s.x, (ndc.y + 1.0f) * 0.5f * s.y, depth};
}
