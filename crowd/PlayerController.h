#pragma once
#include "core/Event.h"
#include "crowd/ControllerState.h"
#include "platform/data/Reflection.h"
#include "platform/tween/Tween.h"

class JellyController;
class ParticleSystem;
class PlayerDirectionManager;
class RigidBody;

// Moves one runner: pushes it forward at a capped speed every physics step and, on every accepted tap,
// turns it by torque through the marker's angle while it slides, then counter-steers and settles.
class PlayerController : public Component {
    WR_COMPONENT(PlayerController)

    // A drift's puff trail was made, before it shows: the runner's look colours it.
    Event<ParticleSystem&> DriftTrailEvent;

    void StartGame();
    void StopMovement() { _controllerState.isStarted = false; }
    void StopPhysics();
    void Reset();
    void OnKill() { RemoveTapListner(); }
    void RemoveTapListner();

    const ControllerState& GetControllerState() const { return _controllerState; }
    ControllerState& MutableControllerState() { return _controllerState; }
    void SetControllerState(const ControllerState& state) { _controllerState = state; }
    PlayerMovementState GetMovementState() const;
    void SetMovementState(const PlayerMovementState& state);
    RigidBody* Body() const { return _body.Get(); }

    void OnCreated() override;
    void OnPhysicsStep() override;
    void OnDrawDebug(DebugDraw& draw) override;

private:
    void OnTap();
    void StartDrifting();
    void RotateOnTap();
    Routine Remove(Ref<GameObject> trail);
    void HandleDrifting();
    void AlignForwardWithDriftingDirection();
    void ProcessDriftingTorque();
    void ProcessMovingForwardAfterDrift();
    void MoveForward();

    // The sine of the steepest pitch a running body keeps (30 degrees).
    static constexpr float MaxRunningPitch = 0.5f;
    static constexpr int MaxTippedSteps = 30;

    Ref<RigidBody> _body;
    Ref<GameObject> _centerOfMass;
    Ref<GameObject> _view;
    AfterDriftCorrectionSettings _correctionSettings;
    glm::vec3 _initialPosition{0.0f};
    float _maxSpeed = 10.0f;
    float _accelerationFactor = 0.05f;
    float _torqueFactor = 10.0f;
    Ref<PlayerDirectionManager> _playerDirectionManager;
    Subscription _tapSubscription;
    ControllerState _controllerState;
    Prefab _driftTrail;
    Ref<JellyController> _jellyController;
    Tween _rotationalTween;
    int _tippedSteps = 0; // physics steps in a row tipped beyond the running pitch
};
