#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "core/FloatRange.h"
#include "platform/data/Reflection.h"

// A simple emitter of billboard particles: bursts and a rate, lifetime, speed in a cone around the
// object's up, gravity, and colour and size over life. Particles live in world space, so a trail
// stays behind a moving emitter. The renderer draws the live particles; in a scene without a renderer
// (headless) an emitter still runs its emission clock but makes no particles. Random values come from
// the scene's looks source.
class ParticleSystem : public Component {
    WR_COMPONENT(ParticleSystem)

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
    };

    // Starts emitting (and bursting); with children, their systems too.
    void Play(bool withChildren = true);
    // Stops emitting; particles already out live out their lifetime.
    void Stop(bool withChildren = true);
    void Emit(int count);
    void Clear();
    bool IsEmitting() const { return _emitting; }
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    glm::vec4 ColorAt(float lifeFraction) const;
    const glm::vec4& StartColor() const { return _startColor; }
    const glm::vec4& EndColor() const { return _endColor; }
    // Colours of particles emitted from now on and of those alive (colour is read over their life).
    void SetColors(const glm::vec4& start, const glm::vec4& end) {
        _startColor = start;
        _endColor = end;
    }
    float SizeAt(const Particle& p) const;

    void OnEnabled() override;
    void OnFrame() override;

private:
    bool Seen() const;

    bool _playOnAwake = false;
    bool _looping = true;
    float _duration = 1.0f;      // seconds of emission when not looping
    float _rateOverTime = 10.0f; // particles per second while emitting
    float _rateOverDistance = 0.0f;
    int _burstCount = 0; // emitted at once when played
    FloatRange _lifetime{0.5f, 1.0f};
    FloatRange _speed{1.0f, 2.0f};
    FloatRange _size{0.2f, 0.3f};
    float _coneAngle = 25.0f; // degrees around the object's up
    float _gravity = 0.0f;    // units per second squared, downwards
    float _endSizeFactor = 0.0f;
    glm::vec4 _startColor{1.0f};
    glm::vec4 _endColor{1.0f, 1.0f, 1.0f, 0.0f};
    int _maxParticles = 500;

    std::vector<Particle> _particles;
    bool _emitting = false;
    float _emitTime = 0.0f;
    float _emitCarry = 0.0f;
    glm::vec3 _lastPosition{0.0f};
};
