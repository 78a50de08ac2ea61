#pragma once
#include <memory>

#include "platform/data/Reflection.h"

class Jelly;
class Material;
class MeshRenderer;
class ParticleSystem;
class RigidBody;

// A movable obstacle: the first runner to strike it dies and knocks it away; it wobbles and goes 3 s later.
class Obstacle : public Component {
    WR_COMPONENT(Obstacle)

    bool isUsed() const { return _isUsed; }
    void OnHit(const glm::vec3& otherPosition);

private:
    Ref<Jelly> _jelly;
    Ref<RigidBody> _rigidbody;
    Ref<MeshRenderer> _renderer;
    std::shared_ptr<Material> _killedMaterial;
    Ref<ParticleSystem> _particle;
    float _forceFactor = 1.0f;
    bool _isUsed = false;
};
