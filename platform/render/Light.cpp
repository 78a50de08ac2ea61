/*
 * Registers the light's settings as reflected fields and takes its direction from the object's
 * transform.
 */
#include "platform/render/Light.h"

#include "platform/scene/GameObject.h"

WR_REGISTER_COMPONENT(Light) {
    type.Field("_color", &Light::_color)
        .Field("_intensity", &Light::_intensity)
        .Field("_ambient", &Light::_ambient)
        .Field("_shadowStrength", &Light::_shadowStrength)
        .Slider(0.0f, 1.0f)
        .Field("_shadowDistance", &Light::_shadowDistance)
        .Field("_fog", &Light::_fog)
        .Field("_fogColor", &Light::_fogColor)
        .Field("_fogStart", &Light::_fogStart)
        .Field("_fogEnd", &Light::_fogEnd);
}

glm::vec3 Light::Direction() const {
    // Read from the transform on each call, so turning the object turns the light with nothing to
    // refresh.
    return GetTransform().Forward();
}
