/*
 * Turns the crowd's progress along a road spline into damped camera motion. Once running has
 * started, OnFrame advances a road fraction; MoveAlongSpline then builds a goal pose in
 * UpdateSample and eases the transform to it in UpdateMotion. OnCreated prepares the providers and
 * heading limits those steps read, and nothing moves until SetSplinePath has supplied a road. The
 * damping velocities live in members between frames, so Reset clears them together with the
 * progress.
 */
#include "camera/CameraMover.h"

#include <algorithm>

#include "camera/PlayerCenterOnSplineProvider.h"
#include "camera/PlayersCenterProvider.h"
#include "core/Maths.h"
#include "events/GameFlowEvents.h"
#include "platform/debug/DebugDraw.h"
#include "platform/spline/SplinePath.h"

WR_REGISTER_COMPONENT(CameraMover) {
    type.Field("_percentage", &CameraMover::_percentage)
        .Slider(0, 1)
        .Field("_forwardOffsetDistance", &CameraMover::_forwardOffsetDistance)
        .Slider(0, 100)
        .Field("_positionOffsetDistance", &CameraMover::_positionOffsetDistance)
        .Slider(0, 100)
        .Field("_playersFollowSmoothTimer", &CameraMover::_playersFollowSmoothTimer)
        .Field("_shouldUseOnValidate", &CameraMover::_shouldUseOnValidate)
        .Field("_shouldDrawGizmos", &CameraMover::_shouldDrawGizmos)
        .Field("_forwardOffsetPercentage", &CameraMover::_forwardOffsetPercentage)
        .ReadOnly()
        .Field("_positionOffsetPercentage", &CameraMover::_positionOffsetPercentage)
        .ReadOnly();
}

void CameraMover::OnCreated() {
    _playerCenterOnSplineProvider = &PlayerCenterOnSplineProvider::Instance();
    _playersCenterProvider = &PlayersCenterProvider::Instance();
    _leftMostForward = Maths::AngleAxis(LeftMostAngle, Maths::Up) * Maths::Forward;
    _rightMostForward = Maths::AngleAxis(RightMostAngle, Maths::Up) * Maths::Forward;
    _startRunningSubscription =
        GetScene().Service<GameFlowEvents>().StartRunningEvent.Listen(this, &CameraMover::OnStartRunning);
}

void CameraMover::SetSplinePath(SplinePath& path) {
    _splinePath = &path;
    const float length = path.CalculateLength(0.0, 1.0);
    // Distances become road fractions only here, so a retuned distance counts from the next call:
    // 7.8 on a road of length 260 gives 0.03. A road without length keeps the earlier fractions,
    // which avoids dividing by zero.
    if (length > 0.0f) {
        _forwardOffsetPercentage = _forwardOffsetDistance / length;
        _positionOffsetPercentage = _positionOffsetDistance / length;
    }
}

void CameraMover::Reset() {
    _positionChangeVelocity = glm::vec3(0.0f);
    _forwardChangeVelocity = glm::vec3(0.0f);
    _percentageChangeVelocity = 0.0f;
    _percentage = 0.0f;
    // Progress now stays at 0 until the next StartRunningEvent, while OnFrame goes on easing the
    // camera to the start pose.
    _isRunningStarted = false;
}

void CameraMover::OnFrame() {
    if (_isRunningStarted) {
        const float s = Maths::SmoothDamp(_percentage, _playerCenterOnSplineProvider->ProjectionPercentage(),
                                          _percentageChangeVelocity, 0.2f, GetTime().deltaTime);
        // Taking the larger value keeps a crowd centre that slips back from pulling the camera
        // back along the road.
        _percentage = std::max(_percentage, s);
    }
    MoveAlongSpline();
}

void CameraMover::OnTuningChanged() {
    if (_shouldUseOnValidate) MoveAlongSpline();
}

void CameraMover::MoveAlongSpline() {
    if (!_splinePath) return;
    UpdateSample();
    UpdateMotion();
}

PathSample CameraMover::CalculateSmoothSample(float percent) const {
    const SplinePath& path = *_splinePath;
    // Both ends are clamped to the road, so the window shortens near its ends: percent 0.99 with
    // an offset of 0.03 averages the samples at 0.96 and 1.0.
    const PathSample a =
        path.Evaluate(std::clamp(static_cast<double>(percent - _forwardOffsetPercentage), 0.0, 1.0));
    const PathSample b =
        path.Evaluate(std::clamp(static_cast<double>(percent + _forwardOffsetPercentage), 0.0, 1.0));
    PathSample out;
    out.position = (a.position + b.position) * 0.5f;
    out.forward = ClampForward(Maths::Slerp(a.forward, b.forward, 0.5f));
    return out;
}

glm::vec3 CameraMover::ClampForward(const glm::vec3& sampleForward) const {
    // Measured from the left limit, the sector of 30 to 60 degrees becomes 0 to 30: a heading of
    // 45 gives 15 and passes, 20 gives -10 and takes the left limit, 70 gives 40 and takes the
    // right.
    const float a = Maths::SignedAngle(_leftMostForward, sampleForward, Maths::Up);
    if (a <= 0.0f) return _leftMostForward;
    if (a >= RightMostAngle - LeftMostAngle) return _rightMostForward;
    return sampleForward;
}

void CameraMover::UpdateSample() {
    const PathSample s = CalculateSmoothSample(_percentage + _positionOffsetPercentage);
    // The goal is the midpoint of the smoothed road ahead and the crowd, so a sideways drift of
    // the crowd shifts it by half as much.
    _currentSample.position = (s.position + _playersCenterProvider->GetCenterOfPlayers()) * 0.5f;
    _currentSample.forward = s.forward;
}

void CameraMover::UpdateMotion() {
    Transform& t = GetTransform();
    const float dt = GetTime().deltaTime;
    const glm::vec3 heading = Maths::SmoothDamp(t.Forward(), _currentSample.forward, _forwardChangeVelocity,
                                                _playersFollowSmoothTimer, dt);
    // Damping a direction doesn't keep its length at 1, hence the normalising before the rotation
    // is built.
    t.SetRotation(Maths::LookRotation(Maths::Normalize(heading), Maths::Up));
    t.SetPosition(Maths::SmoothDamp(t.Position(), _currentSample.position, _positionChangeVelocity,
                                    _playersFollowSmoothTimer, dt));
}

void CameraMover::OnDrawDebug(DebugDraw& draw) {
    if (!_shouldDrawGizmos || !_splinePath) return;
    // Cyan lines show the raw road's clamped headings; magenta spheres and blue lines show the
    // smoothed samples.
    for (float p = 0.0f; p <= 1.0f; p += 0.005f) {
        const PathSample road = _splinePath->Evaluate(p);
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        draw.DrawLine(road.position + up, road.position + up + ClampForward(road.forward) * 5.0f,
                      {0, 1, 1, 1});
        const PathSample smooth = CalculateSmoothSample(p);
        draw.DrawSphere(smooth.position + up, 0.1f, {1, 0, 1, 1});
        draw.DrawLine(smooth.position + up, smooth.position + up + smooth.forward * 7.0f, {0, 0, 1, 1});
    }
    const glm::vec3 lift(0.0f, 0.2f, 0.0f);
    draw.DrawSphere(_splinePath->Evaluate(_percentage + _forwardOffsetPercentage).position + lift, 0.5f,
                    {1, 0, 1, 1});
    draw.DrawSphere(_splinePath->Evaluate(_percentage + _positionOffsetPercentage).position + lift, 0.5f,
                    {1, 1, 0, 1});
}
