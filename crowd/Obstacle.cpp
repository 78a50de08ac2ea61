/*
 * Handles a single hit: the first OnHit() pushes the body away from the striker, plays the effects
 * and schedules the object's destruction. A body, particle system, renderer or jelly that is not
 * set is skipped.
 */
#include "crowd/Obstacle.h"

#include "core/Maths.h"
#include "jelly/Jelly.h"
#include "platform/debug/DebugDraw.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(Obstacle) {
    type.Field("_jelly", &Obstacle::_jelly)
        .Field("_rigidbody", &Obstacle::_rigidbody)
        .Field("_renderer", &Obstacle::_renderer)
        .Field("_killedMaterial", &Obstacle::_killedMaterial)
        .Field("_particle", &Obstacle::_particle)
        .Field("_forceFactor", &Obstacle::_forceFactor)
        .Field("_isUsed", &Obstacle::_isUsed)
        .ReadOnly();
}

void Obstacle::OnHit(const glm::vec3& otherPosition) {
    if (_isUsed) return;
    // Player reads this flag before striking, so later runners who touch the flying obstacle
    // survive.
    _isUsed = true;
    glm::vec3 d = GetTransform().Position() - otherPosition;
    d.y = 0.0f;
    // The flat direction has length 1 and the lift is 0.5, so a factor of 10 gives an impulse of
    // 10 sideways and 5 up. With no horizontal offset only the lift remains.
    const glm::vec3 force = (Maths::Normalize(d) + Maths::Up * 0.5f) * _forceFactor;
    if (RigidBody* body = _rigidbody.Get()) body->AddForce(force, ForceMode::Impulse);
    GetScene().Service<DebugDraw>().DrawTimedLine(GetTransform().Position(),
                                                  GetTransform().Position() + force, {1, 0, 1, 1}, 5.0f);
    if (ParticleSystem* particle = _particle.Get()) particle->Play();
    if (MeshRenderer* renderer = _renderer.Get(); renderer && _killedMaterial)
        renderer->SetMaterial(_killedMaterial);
    if (Jelly* jelly = _jelly.Get()) jelly->SetEnabled(true);
    GetScene().Destroy(GetGameObject(), 3.0f);
}
