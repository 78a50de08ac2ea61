/*
 * Eases its object towards the crowd centre plus an offset, then sets the field of view from the
 * distance to a target. OnCreated stores the centre provider before it calls Prepare, which
 * already reads it. FollowStep, run each frame and by the editor's button, waits for the game to
 * start; it then finds the goal, damps, measures and snaps, and UpdateFov works from the measured
 * distance.
 */
#include "camera/CameraFollower.h"

#include <cmath>

#include "camera/PlayersCenterProvider.h"
#include "core/Maths.h"
#include "events/GameFlowEvents.h"
#include "platform/debug/DebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(CameraFollower) {
    type.Field("_target", &CameraFollower::_target)
        .Field("_offset", &CameraFollower::_offset)
        .Field("_positionSmoothTime", &CameraFollower::_positionSmoothTime)
        .Field("_shouldUpdateFov", &CameraFollower::_shouldUpdateFov)
        .Field("_distanceRange", &CameraFollower::_distanceRange)
        .Slider(0, 100)
        .Field("_fovRange", &CameraFollower::_fovRange)
        .Slider(0, 100)
        .Field("_followByX", &CameraFollower::_followByX)
        .Field("_followByY", &CameraFollower::_followByY)
        .Field("_followByZ", &CameraFollower::_followByZ)
        .Field("_drawGizmos", &CameraFollower::_drawGizmos)
        .Button("FollowStep", &CameraFollower::FollowStep);
}

void CameraFollower::OnCreated() {
    _camera = Camera::Main(GetScene());
    _playersCenterProvider = &PlayersCenterProvider::Instance();
    Prepare();
}

void CameraFollower::Prepare() {
    GetTransform().SetPosition(CalculateTargetPosition());
}

glm::vec3 CameraFollower::CalculateTargetPosition() {
    const glm::vec3 c = _playersCenterProvider->GetCenterOfPlayers();
    // An axis that is not followed takes the offset as its world coordinate: with _followByX off
    // and an offset x of 3, the goal's x is 3 wherever the crowd goes.
    _targetPosition =
        glm::vec3(_followByX ? c.x : 0.0f, _followByY ? c.y : 0.0f, _followByZ ? c.z : 0.0f) + _offset;
    return _targetPosition;
}

void CameraFollower::FollowStep() {
    if (!GetScene().Service<GameFlowEvents>().IsGameStarted()) return;
    CalculateTargetPosition();
    Transform& t = GetTransform();
    t.SetPosition(Maths::SmoothDamp(t.Position(), _targetPosition, _smoothVelocity, _positionSmoothTime,
                                    GetTime().deltaTime));
    // Measured along z only, after the damped move; without a target the last distance stands.
    if (GameObject* target = _target.Get())
        _distanceToTarget = std::fabs(t.Position().z - target->GetTransform().Position().z);
    if (_distanceToTarget > 100.0f) t.SetPosition(_targetPosition);
    UpdateFov();
}

void CameraFollower::UpdateFov() {
    if (!_shouldUpdateFov) return;
    const float r = _distanceRange.InverseLerp(_distanceToTarget);
    const float f = _fovRange.Lerp(r);
    // A change of 0.001 or less keeps the former direction, so jitter doesn't switch the speeds
    // below: rising closes half the gap to f per call (60 towards 80 gives 70), falling a
    // twentieth.
    if (std::fabs(r - _previousDistanceRangeFactor) > 0.001f)
        _isDistanceRangeIncreasing = r > _previousDistanceRangeFactor;
    if (Camera* camera = _camera.Get())
        camera->SetFieldOfView(
            Maths::Lerp(camera->FieldOfView(), f, _isDistanceRangeIncreasing ? 0.5f : 0.05f));
    _previousDistanceRangeFactor = r;
}

void CameraFollower::OnDrawDebug(DebugDraw& draw) {
    if (_drawGizmos) draw.DrawSphere(GetTransform().Position(), 0.1f, {0, 1, 0, 1});
}
