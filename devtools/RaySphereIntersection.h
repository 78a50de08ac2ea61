#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/data/Reflection.h"

// Shows a ray meeting a circle in the x-y plane, for checking the intersection maths by eye.
class RaySphereIntersection : public Component {
    WR_COMPONENT(RaySphereIntersection)

    struct Ray {
        glm::vec3 origin;
        glm::vec3 direction; // unit length
    };

    float _radius = 1.0f;
    glm::vec3 _center{0.0f};
    glm::vec3 _rayOrigin{0.0f};
    glm::vec3 _rayDirection{0.0f};

    void OnCreated() override;
    void OnDrawDebug(DebugDraw& draw) override;

    // The ray parameters of both crossings with the circle (x and y only); not numbers when it misses.
    // Always returns false.
    static bool DetectIntersection(const Ray& ray, const glm::vec2& center, float radius, float& t1,
                                   float& t2);
};
