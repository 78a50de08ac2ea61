/*
 * Declares a camera component that keeps its progress as a fraction of the road and its goal pose
 * apart from the transform, so that each can be smoothed by itself.
 */
#pragma once
#include <glm/vec3.hpp>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/spline/PathSample.h"

class PlayerCenterOnSplineProvider;
class PlayersCenterProvider;
class SplinePath;

// Carries the camera along the road: follows the crowd's progress without going back, looks ahead on a
// smoothed road, keeps the heading inside a diagonal sector and glides there with critical damping.
class CameraMover : public Component {
    WR_COMPONENT(CameraMover)

    static constexpr float LeftMostAngle = 30.0f;
    // Must stay above LeftMostAngle: ClampForward uses the difference of the two, 30 degrees, as
    // the sector's width.
    static constexpr float RightMostAngle = 60.0f;

    void SetSplinePath(SplinePath& path);
    void Reset();
    void MoveAlongSpline();
    void UpdateSample();
    void UpdateMotion();
    // Needs a road, since it dereferences _splinePath unchecked; MoveAlongSpline and OnDrawDebug
    // test for one first.
    PathSample CalculateSmoothSample(float percent) const;
    glm::vec3 ClampForward(const glm::vec3& sampleForward) const;
    float Percentage() const { return _percentage; }

    void OnCreated() override;
    void OnFrame() override;
    void OnTuningChanged() override;
    void OnDrawDebug(DebugDraw& draw) override;

private:
    void OnStartRunning() { _isRunningStarted = true; }

    Ref<SplinePath> _splinePath;
    float _percentage = 0.0f;
    float _forwardOffsetDistance = 7.8f;
    float _positionOffsetDistance = 13.3f;
    float _playersFollowSmoothTimer = 0.4f;
    bool _shouldUseOnValidate = false;
    bool _shouldDrawGizmos = false;
    // Fractions of the road's length, replaced when SetSplinePath gets a road longer than zero.
    float _forwardOffsetPercentage = 0.035f;
    float _positionOffsetPercentage = 0.06f;
    Subscription _startRunningSubscription;
    Ref<PlayerCenterOnSplineProvider> _playerCenterOnSplineProvider;
    Ref<PlayersCenterProvider> _playersCenterProvider;
    // The goal pose, written by UpdateSample and read by UpdateMotion, so they must run in that
    // order.
    PathSample _currentSample;
    glm::vec3 _forwardChangeVelocity{0.0f};
    glm::vec3 _positionChangeVelocity{0.0f};
    // Zero until OnCreated turns them from the two angles.
    glm::vec3 _leftMostForward{0.0f};
    glm::vec3 _rightMostForward{0.0f};
    float _percentageChangeVelocity = 0.0f;
    bool _isRunningStarted = false;
};
