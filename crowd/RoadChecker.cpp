/*
 * Casts a ray straight down from the runner each frame once it has started, and raises
 * OutOfRoadEvent at the first miss.
 */
#include "crowd/RoadChecker.h"

#include "crowd/PlayerController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(RoadChecker) {
    type.Field("_maxRaycastDistance", &RoadChecker::_maxRaycastDistance);
}

void RoadChecker::OnCreated() {
    _roadLayerMask = PhysicsWorld::Of(GetScene()).LayerMask({"Road"});
    _ray = Ray{GetTransform().Position(), glm::vec3(0.0f, -1.0f, 0.0f)};
    _playerController = GetComponent<PlayerController>();
}

void RoadChecker::OnFrame() {
    // _isOutOfRoad is never cleared here, so after the first miss the casts stop and the event
    // cannot repeat.
    if (!_playerController || !_playerController->GetControllerState().isStarted || _isOutOfRoad) return;
    _ray.origin = GetTransform().Position();
    RayHit hit;
    _isOutOfRoad = !PhysicsWorld::Of(GetScene())
                        .RayCast(_ray.origin, _ray.direction, _maxRaycastDistance, _roadLayerMask, hit);
    if (_isOutOfRoad) OutOfRoadEvent.Raise();
}
