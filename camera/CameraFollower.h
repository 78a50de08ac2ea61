#pragma once
#include <glm/vec3.hpp>

#include "core/FloatRange.h"
#include "platform/data/Reflection.h"

class Camera;
class PlayersCenterProvider;

// Keeps its object at an offset from the crowd centre while a level is played, snapping when it is far
// from a target, and opens or closes the main camera's field of view with that distance.
class CameraFollower : public Component {
    WR_COMPONENT(CameraFollower)

    void Prepare();
    void Reset() { Prepare(); }
    glm::vec3 CalculateTargetPosition();
    void UpdateFov();
    void FollowStep();

    void OnCreated() override;
    void OnFrame() override { FollowStep(); }
    void OnDrawDebug(DebugDraw& draw) override;

private:
    Ref<GameObject> _target;
    glm::vec3 _offset{0.0f};
    float _positionSmoothTime = 0.2f;
    bool _shouldUpdateFov = false;
    FloatRange _distanceRange;
    FloatRange _fovRange;
    bool _followByX = true;
    bool _followByY = true;
    bool _followByZ = true;
    float _distanceToTarget = 0.0f;
    float _previousDistanceRangeFactor = 0.0f;
    bool _isDistanceRangeIncreasing = false;
    bool _drawGizmos = false;
    Ref<PlayersCenterProvider> _playersCenterProvider;
    glm::vec3 _smoothVelocity{0.0f};
    glm::vec3 _targetPosition{0.0f};
    Ref<Camera> _camera;
};
