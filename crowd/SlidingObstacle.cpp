/*
 * Slides a kinematic body along the object's own x axis on a sine wave. The run's start event sets
 * a flag, and from then on fixed physics steps add to the clock. Until then the clock stays at
 * zero and the block holds its phase position.
 */
#include "crowd/SlidingObstacle.h"

#include <cmath>

#include "events/GameFlowEvents.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(SlidingObstacle) {
    type.Field("_body", &SlidingObstacle::_body)
        .Field("_amplitude", &SlidingObstacle::_amplitude)
        .Field("_period", &SlidingObstacle::_period)
        .Field("_phase", &SlidingObstacle::_phase);
}

namespace {
constexpr double TwoPi = 6.283185307179586;
}

void SlidingObstacle::OnCreated() {
    _startRunningSubscription =
        GetScene().Service<GameFlowEvents>().StartRunningEvent.Listen(this, &SlidingObstacle::OnStartRunning);
}

void SlidingObstacle::OnStart() {
    // Where the level placed it: the middle of its slide.
    const Transform& t = GetTransform();
    // Later positions are computed from this fixed point and not from the last one, so no error
    // builds up.
    _origin = t.Position();
    _across = t.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}

void SlidingObstacle::OnPhysicsStep() {
    RigidBody* body = _body.Get();
    if (!body || _period <= 0.0f) return;
    if (_running) _elapsed += GetScene().GetTime().fixedDeltaTime;
    // With period 2 and phase 0, 0.5 s gives a quarter turn, a sine of 1 and the full amplitude.
    const double angle = TwoPi * (_elapsed / _period + _phase);
    body->MovePosition(_origin + _across * (_amplitude * static_cast<float>(std::sin(angle))));
}
