#pragma once
#include <glm/vec3.hpp>

#include "platform/data/Reflection.h"

// Shakes its object by a decaying trauma: every frame its local pose is overwritten with noise offsets.
class ShakeableTransform : public Component {
    WR_COMPONENT(ShakeableTransform)

    float frequency = 25.0f;
    glm::vec3 maximumTranslationShake{0.5f};
    glm::vec3 maximumAngularShake{2.0f};
    float recoverySpeed = 1.5f;
    float traumaExponent = 2.0f;
    float seed = 0.0f;
    float trauma = 0.0f;

    void AddSmallTrauma() { InduceStress(_smallTrauma); }
    void AddMiddleTrauma() { InduceStress(_middleTrauma); }
    void AddBigTrauma() { InduceStress(_bigTrauma); }
    void InduceStress(float stress);

    void OnCreated() override;
    void OnFrame() override;

private:
    float _smallTrauma = 0.3f;
    float _middleTrauma = 0.6f;
    float _bigTrauma = 1.0f;
};
