#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/Reflection.h"

// A half-line: origin and unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's forward (+z) in the left-handed world frame.
// Screen points are pixels with the origin at the bottom left; the screen size is the Input service's.
class Camera : public Component {
    WR_COMPONENT(Camera)

    // The first active camera marked main, else the first active camera; null when there is none.
    static Camera* Main(const Scene& scene);

    float FieldOfView() const { return _fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClip() const { return _nearClip; }
    float FarClip() const { return _farClip; }
    const glm::vec4& ClearColor() const { return _clearColor; }
    bool IsMain() const { return _main; }

    glm::vec2 ScreenSize() const;
    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // A ray from the camera through the screen point (x, y in pixels; z ignored).
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    // The world point at screenPoint.z units in front of the camera under the pixel (x, y).
    glm::vec3 ScreenPointToWorldPoint(const glm::vec3& screenPoint) const;
    // Pixel x, y and the distance in front of the camera (z) of a world point.
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;

private:
    float _fieldOfView = 60.0f;
    float _nearClip = 0.3f;
    float _farClip = 1000.0f;
    glm::vec4 _clearColor{0.55f, 0.8f, 1.0f, 1.0f};
    bool _main = true;
};
