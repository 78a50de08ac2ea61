#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/Reflection.h"

// The scene's directional light (along its object's forward), the ambient light, shadows and fog.
class Light : public Component {
    WR_COMPONENT(Light)

    glm::vec3 Direction() const; // the way the light travels, unit length
    glm::vec3 Color() const { return glm::vec3(_color) * _intensity; }
    glm::vec3 Ambient() const { return glm::vec3(_ambient); }
    float ShadowStrength() const { return _shadowStrength; }
    float ShadowDistance() const { return _shadowDistance; }
    bool FogEnabled() const { return _fog; }
    const glm::vec4& FogColor() const { return _fogColor; }
    float FogStart() const { return _fogStart; }
    float FogEnd() const { return _fogEnd; }

private:
    glm::vec4 _color{1.0f, 0.97f, 0.92f, 1.0f};
    float _intensity = 0.75f;
    glm::vec4 _ambient{0.5f, 0.52f, 0.58f, 1.0f};
    float _shadowStrength = 0.55f; // 0 no shadow, 1 only ambient light in the shadow
    float _shadowDistance = 60.0f; // shadows are drawn this far around the camera's view
    bool _fog = true;
    glm::vec4 _fogColor{0.55f, 0.8f, 1.0f, 1.0f};
    float _fogStart = 40.0f;
    float _fogEnd = 140.0f;
};
