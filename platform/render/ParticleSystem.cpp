/*
 * Simulates particles on the CPU: Play starts the emission clock and fires the burst, then OnFrame
 * ages and moves the live particles, drops the expired ones and emits new ones. Emission turns
 * time and distance travelled into a fractional count, whose remainder is carried between frames.
 * Stop ends emission only, so OnFrame goes on moving what is already out. ColorAt and SizeAt
 * derive a particle's looks from its age without storing them.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "core/Maths.h"
#include "platform/random/RunRandom.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(ParticleSystem) {
    type.Field("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("_looping", &ParticleSystem::_looping)
        .Field("_duration", &ParticleSystem::_duration)
        .Field("_rateOverTime", &ParticleSystem::_rateOverTime)
        .Field("_rateOverDistance", &ParticleSystem::_rateOverDistance)
        .Field("_burstCount", &ParticleSystem::_burstCount)
        .Field("_lifetime", &ParticleSystem::_lifetime)
        .Field("_speed", &ParticleSystem::_speed)
        .Field("_size", &ParticleSystem::_size)
        .Field("_coneAngle", &ParticleSystem::_coneAngle)
        .Field("_gravity", &ParticleSystem::_gravity)
        .Field("_endSizeFactor", &ParticleSystem::_endSizeFactor)
        .Field("_startColor", &ParticleSystem::_startColor)
        .Field("_endColor", &ParticleSystem::_endColor)
        .Field("_maxParticles", &ParticleSystem::_maxParticles);
}

void ParticleSystem::OnEnabled() {
    _lastPosition = GetTransform().Position();
    if (_playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    _emitting = true;
    _emitTime = 0.0f;
    _emitCarry = 0.0f;
    // Movement made while the system was stopped must not count as distance to emit over.
    _lastPosition = GetTransform().Position();
    Emit(_burstCount);
    if (!withChildren) return;
    std::vector<ParticleSystem*> systems;
    GetGameObject().GetComponentsInChildren(systems);
    for (ParticleSystem* s : systems)
        if (s != this) s->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
    _emitting = false;
    if (!withChildren) return;
    std::vector<ParticleSystem*> systems;
    GetGameObject().GetComponentsInChildren(systems, true);
    for (ParticleSystem* s : systems)
        if (s != this) s->Stop(false);
}

void ParticleSystem::Clear() {
    _particles.clear();
}

bool ParticleSystem::Seen() const {
    return GetScene().FindService<Renderer>() != nullptr;
}

void ParticleSystem::Emit(int count) {
    // Particles are only ever seen: where nothing draws them, none are made.
    if (!Seen()) return;
    Random& random = RunRandom::Of(GetScene()).Looks();
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::vec3 up = t.Up();
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < _maxParticles; ++i) {
        // A direction inside the cone around up.
        glm::vec3 dir = Maths::Slerp(up, random.OnUnitSphere(), _coneAngle / 180.0f);
        if (Maths::Magnitude(dir) < 1e-4f) dir = up;
        const float speed = _speed.RandomValueInRange(random);
        // The floor keeps lifetime above zero, because SizeAt divides by it.
        const float lifetime = std::max(0.01f, _lifetime.RandomValueInRange(random));
        _particles.push_back(
            {origin, Maths::Normalize(dir) * speed, 0.0f, lifetime, _size.RandomValueInRange(random)});
    }
}

glm::vec4 ParticleSystem::ColorAt(float f) const {
    return _startColor + (_endColor - _startColor) * Maths::Clamp01(f);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    return p.size * Maths::Lerp(1.0f, _endSizeFactor, p.age / p.lifetime);
}

void ParticleSystem::OnFrame() {
    const float dt = GetTime().deltaTime;
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity.y -= _gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before Emit runs, which frees their places under _maxParticles in the
    // same frame.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_emitting) return;
    const glm::vec3 position = GetTransform().Position();
    // At 10 per second and a dt of 0.016 each frame adds 0.16, so the seventh frame reaches 1.12,
    // emits one particle and keeps 0.12. Without the carry, low rates would never emit.
    _emitCarry += _rateOverTime * dt + _rateOverDistance * glm::length(position - _lastPosition);
    _lastPosition = position;
    const int n = static_cast<int>(_emitCarry);
    _emitCarry -= static_cast<float>(n);
    Emit(n);
    _emitTime += dt;
    if (!_looping && _emitTime >= _duration) _emitting = false;
}
