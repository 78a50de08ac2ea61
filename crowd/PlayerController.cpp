/*
 * Drives the runner's rigid body through three phases held in _controllerState: running straight,
 * turning under torque, and correcting after the turn. A tap starts the turn from whichever phase
 * is current. Each physics step then runs HandleDrifting for the present phase and MoveForward in
 * all three, but only once isStarted is set. RotateOnTap turns the visible model separately, by
 * tween instead of physics.
 */
#include "crowd/PlayerController.h"

#include <cmath>

#include "core/Maths.h"
#include "crowd/PlayerDirectionManager.h"
#include "jelly/JellyController.h"
#include "platform/debug/DebugDraw.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"

WR_REGISTER_RECORD(AfterDriftCorrectionSettings) {
    record.Field("correctionStartDelay", &AfterDriftCorrectionSettings::correctionStartDelay)
        .Field("counterTorqueDuration", &AfterDriftCorrectionSettings::counterTorqueDuration)
        .Field("transformInterpolationDuration",
               &AfterDriftCorrectionSettings::transformInterpolationDuration);
}

WR_REGISTER_COMPONENT(PlayerController) {
    type.Field("_body", &PlayerController::_body)
        .Field("_centerOfMass", &PlayerController::_centerOfMass)
        .Field("_view", &PlayerController::_view)
        .Field("_correctionSettings", &PlayerController::_correctionSettings)
        .Field("_initialPosition", &PlayerController::_initialPosition)
        .Field("_maxSpeed", &PlayerController::_maxSpeed)
        .Field("_accelerationFactor", &PlayerController::_accelerationFactor)
        .Field("_torqueFactor", &PlayerController::_torqueFactor)
        .Field("_driftTrail", &PlayerController::_driftTrail);
}

void PlayerController::OnCreated() {
    _jellyController = GetComponentInChildren<JellyController>(true);
    _playerDirectionManager = &PlayerDirectionManager::Instance();
    _controllerState.driftDirection = GetTransform().Forward();
    if (_body && _centerOfMass) _body->SetCenterOfMass(_centerOfMass->GetTransform().LocalPosition());
    _controllerState.isMovingForward = true;
    _tapSubscription = _playerDirectionManager->TapEvent.Listen(this, &PlayerController::OnTap);
}

void PlayerController::RemoveTapListner() {
    _tapSubscription.Reset();
}

// The group calls this on its front runner only; runners made later get isStarted by copying their
// parent's controller state.
void PlayerController::StartGame() {
    if (JellyController* jelly = _jellyController.Get()) jelly->RandomStress();
    _controllerState.isStarted = true;
}

void PlayerController::StopPhysics() {
    if (RigidBody* body = _body.Get()) body->SetKinematic(true);
}

void PlayerController::Reset() {
    GetTransform().SetPosition(_initialPosition);
    SetMovementState(PlayerMovementState{});
    _rotationalTween.Kill(true);
    _tippedSteps = 0;
}

PlayerMovementState PlayerController::GetMovementState() const {
    PlayerMovementState state;
    if (const RigidBody* body = _body.Get()) {
        state.velocity = body->Velocity();
        state.angularVelocity = body->AngularVelocity();
    }
    state.rotation = GetTransform().Rotation();
    return state;
}

// Position is not part of the state, so a new runner that takes over its parent's motion stays
// where it was created.
void PlayerController::SetMovementState(const PlayerMovementState& state) {
    RigidBody* body = _body.Get();
    if (!body) return;
    body->SetVelocity(state.velocity);
    body->SetAngularVelocity(state.angularVelocity);
    body->MoveRotation(state.rotation);
}

void PlayerController::OnTap() {
    const ChangeDirectionData& data = _playerDirectionManager->GetChangeDirectionData();
    _controllerState.angleToDrift = data.angle;
    _controllerState.shouldDriftLeft = data.isLeft;
    StartDrifting();
}

void PlayerController::StartDrifting() {
    if (JellyController* jelly = _jellyController.Get()) jelly->OnStartDrifting();
    ControllerState& s = _controllerState;
    s.isDriftingStarted = true;
    s.isMovingForward = false;
    // Saved before driftDirection is overwritten below. Turns build on the intended direction, not
    // on the body's actual facing, so leftover error does not add up from turn to turn.
    s.forwardBeforeDrifting = s.driftDirection;
    s.driftDirectionSign = s.shouldDriftLeft ? -1 : 1;
    if (RigidBody* body = _body.Get()) body->SetAngularVelocity(glm::vec3(0.0f));
    // The sign carries the side: an angle of 90 to the left rotates by -90 about the up axis.
    s.driftDirection = Maths::Normalize(
        Maths::AngleAxis(s.angleToDrift * static_cast<float>(s.driftDirectionSign), Maths::Up) *
        s.forwardBeforeDrifting);
    RotateOnTap();
}

void PlayerController::OnPhysicsStep() {
    if (!_controllerState.isStarted || !_body) return;
    HandleDrifting();
    MoveForward();
}

void PlayerController::HandleDrifting() {
    // The order matters: isMovingForward wins, and the correction phase is the case where both
    // flags are false.
    if (_controllerState.isMovingForward)
        AlignForwardWithDriftingDirection();
    else if (_controllerState.isDriftingStarted)
        ProcessDriftingTorque();
    else
        ProcessMovingForwardAfterDrift();
}

void PlayerController::AlignForwardWithDriftingDirection() {
    const glm::vec3 f = GetTransform().Forward();
    const glm::vec3& d = _controllerState.driftDirection;
    // The heading keeps the body's pitch, which the road's contacts settle; but a runner that stays tipped
    // far back rocks on its rounded end between two poses for ever while the push presses it into the
    // road. Such a runner stands up again.
    _tippedSteps = std::fabs(f.y) > MaxRunningPitch ? _tippedSteps + 1 : 0;
    // The count must be unbroken, as one step within the limit resets it. The 31st tipped step in
    // a row stands the runner up, after about 0.6 s at a 0.02 s step.
    if (_tippedSteps > MaxTippedSteps) {
        _tippedSteps = 0;
        GetTransform().SetForward(d);
        return;
    }
    // Yaw snaps to the drift direction at once, since x and z are taken from it; only the pitch
    // eases, by one percent a step.
    GetTransform().SetForward(Maths::Slerp(glm::vec3(d.x, f.y, d.z), d, 0.01f));
}

void PlayerController::ProcessDriftingTorque() {
    ControllerState& s = _controllerState;
    const glm::vec3 f = GetTransform().Forward();
    // Zero when facing the new direction, 1 at a right angle to it. In a 90 degree turn the slide
    // force starts at 100 and is down to about 13 once 60 degrees are done, and the torque fades
    // alike.
    const float k = 1.0f - glm::dot(f, s.driftDirection);
    _body->AddForce(s.forwardBeforeDrifting * k * 100.0f, ForceMode::Acceleration);
    // The turn ends when the body has swung through the full angle from its old heading; the timer
    // for the correction starts there.
    if (Maths::Angle(f, s.forwardBeforeDrifting) < s.angleToDrift) {
        _body->AddTorque(Maths::Up * (k * _torqueFactor * static_cast<float>(s.driftDirectionSign)),
                         ForceMode::Acceleration);
    } else {
        s.isDriftingStarted = false;
        s.afterDriftElapsedTime = 0.0f;
    }
}

// Runs on elapsed time: wait, counter-torque, blend, then straight running. With settings of 0.1,
// 0.2 and 0.5 s, the counter-torque starts after 0.1 s, the blend at 0.3 s, and the phase ends at
// 0.8 s. The counter-torque has constant strength, unlike the fading torque of the turn.
void PlayerController::ProcessMovingForwardAfterDrift() {
    ControllerState& s = _controllerState;
    const AfterDriftCorrectionSettings& c = _correctionSettings;
    s.afterDriftElapsedTime += GetTime().fixedDeltaTime;
    const float e = s.afterDriftElapsedTime;
    if (e <= c.correctionStartDelay) return;
    if (e - c.correctionStartDelay < c.counterTorqueDuration) {
        _body->AddTorque(Maths::Up * (_torqueFactor * static_cast<float>(-s.driftDirectionSign) * 1.5f),
                         ForceMode::Acceleration);
    } else if (e - c.correctionStartDelay - c.counterTorqueDuration < c.transformInterpolationDuration) {
        GetTransform().SetForward(Maths::Slerp(GetTransform().Forward(), s.driftDirection, 0.05f));
    } else {
        s.isMovingForward = true;
    }
}

void PlayerController::MoveForward() {
    const glm::vec3 f = GetTransform().Forward();
    const glm::vec3 d = Maths::Normalize(glm::vec3(f.x, 0.0f, f.z));
    // Dividing by the step length makes the gain per step independent of it: the defaults add 10 *
    // 0.05 = 0.5 speed each step, so about 20 steps reach the cap from rest without resistance.
    _body->AddForce(d * (_maxSpeed * _accelerationFactor / GetTime().fixedDeltaTime),
                    ForceMode::Acceleration);
    const glm::vec3 v = _body->Velocity();
    // The cap covers the whole velocity, so falling counts too: 6 down and 12 ahead is about 13.4,
    // scaled back to about 4.5 and 8.9.
    if (Maths::Magnitude(v) > _maxSpeed) _body->SetVelocity(Maths::Normalize(v) * _maxSpeed);
}

void PlayerController::RotateOnTap() {
    _rotationalTween.Kill(true);
    GameObject* view = _view.Get();
    if (!view) return;
    Transform& viewTransform = view->GetTransform();
    glm::vec3 v = viewTransform.InverseTransformDirection(_controllerState.driftDirection);
    v.y = 0.0f;
    v = Maths::Normalize(v);
    const glm::quat facing = Maths::LookRotation(v, Maths::Up);
    // Stops a fifth short of the new facing: from a local rotation of zero, a 90 degree turn ends
    // at 72. The completion step then eases the model back to its parent's orientation.
    const glm::quat end = Maths::Slerp(facing, viewTransform.LocalRotation(), 0.2f);

    Ref<GameObject> trail;
    if (_driftTrail) {
        GameObject& copy = GetScene().Instantiate(_driftTrail, &GetTransform());
        if (ParticleSystem* particles = copy.GetComponent<ParticleSystem>())
            DriftTrailEvent.Raise(*particles);
        copy.SetActive(true);
        trail = &copy;
    }
    _rotationalTween =
        Tweens::LocalRotate(viewTransform, end, 0.5f).SetEase(Ease::OutQuint).OnComplete([this, trail] {
            if (GameObject* v = _view.Get())
                _rotationalTween = Tweens::LocalRotate(v->GetTransform(), glm::quat(1, 0, 0, 0), 0.5f);
            StartRoutine(Remove(trail));
        });
}

// The trail is a child of the runner, so it is detached first to outlive it, then given three
// seconds to fade out. The Ref covers a trail destroyed during the wait.
Routine PlayerController::Remove(Ref<GameObject> trail) {
    co_await Wait(0.8f);
    if (GameObject* t = trail.Get()) {
        t->GetTransform().SetParent(nullptr, true);
        GetScene().Destroy(*t, 3.0f);
    }
}

void PlayerController::OnDrawDebug(DebugDraw& draw) {
    const glm::vec3 p = GetTransform().Position();
    draw.DrawLine(p, p + GetTransform().Forward() * 5.0f, {0, 1, 1, 1});
    if (const RigidBody* body = _body.Get()) draw.DrawLine(p, p + body->Velocity(), {0, 1, 0, 1});
}
