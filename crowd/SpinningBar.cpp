/*
 * Turns a kinematic body about its own y axis at a steady rate, from a clock that starts with the
 * run. Creation sizes the arm's view and the collider from one length, and the start stores the
 * rest rotation that the physics steps turn from. Strikes only make sound here, through a time
 * gate.
 */
#include "crowd/SpinningBar.h"

#include <cmath>

#include "events/GameFlowEvents.h"
#include "platform/audio/AudioService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(SpinningBar) {
    type.Field("_body", &SpinningBar::_body)
        .Field("_arm", &SpinningBar::_arm)
        .Field("_armLength", &SpinningBar::_armLength)
        .Field("_period", &SpinningBar::_period)
        .Field("_phase", &SpinningBar::_phase)
        .Field("_sound", &SpinningBar::_sound)
        .Check([](const SpinningBar& s) -> std::string {
            // Written as a negated range so that a NaN, which fails both comparisons, is refused
            // too.
            if (!(s._armLength > 0.0f && s._armLength <= 10.0f))
                return "_armLength must be over 0 and at most 10";
            // OnPhysicsStep divides by the period with no test of its own.
            if (!(s._period > 0.0f)) return "_period must be over 0";
            return "";
        });
}

namespace {
constexpr double TwoPi = 6.283185307179586;
}

void SpinningBar::OnCreated() {
    _startRunningSubscription =
        GetScene().Service<GameFlowEvents>().StartRunningEvent.Listen(this, &SpinningBar::OnStartRunning);
    // The arm's view and its collider both reach _armLength each way.
    if (GameObject* arm = _arm.Get()) {
        glm::vec3 s = arm->GetTransform().LocalScale();
        // The length counts from the post to one tip, so 2.9 gives a full width of 5.8.
        s.x = 2.0f * _armLength;
        arm->GetTransform().SetLocalScale(s);
    }
    if (auto* box = GetComponent<BoxCollider>()) {
        glm::vec3 size = box->Size();
        size.x = 2.0f * _armLength;
        box->SetSize(size);
    }
}

void SpinningBar::OnStart() {
    _rest = GetTransform().Rotation();
}

void SpinningBar::OnPhysicsStep() {
    RigidBody* body = _body.Get();
    if (!body) return;
    if (_running) _elapsed += GetScene().GetTime().fixedDeltaTime;
    const double angle = TwoPi * (_elapsed / _period + _phase);
    body->MoveRotation(_rest * glm::angleAxis(static_cast<float>(angle), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void SpinningBar::OnStrike() {
    const double now = GetScene().GetTime().unscaledTime;
    // A negative time means it has not rung yet. A silent strike leaves the time alone: after a
    // ring at 1.00, a strike at 1.10 is dropped and one at 1.13 rings.
    if (_lastSound >= 0.0 && now - _lastSound < 0.12) return;
    _lastSound = now;
    AudioService& audio = GetScene().Service<AudioService>();
    audio.Play(audio.Load(_sound), 0.75f);
}
