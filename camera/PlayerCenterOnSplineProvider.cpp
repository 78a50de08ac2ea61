/*
 * Projects the crowd centre onto the road each frame and keeps the resulting sample for others to
 * read.
 */
#include "camera/PlayerCenterOnSplineProvider.h"

#include "camera/PlayersCenterProvider.h"
#include "platform/debug/DebugDraw.h"
#include "platform/spline/SplinePath.h"

WR_REGISTER_COMPONENT(PlayerCenterOnSplineProvider) {
    type.Field("_shouldDrawGizmos", &PlayerCenterOnSplineProvider::_shouldDrawGizmos);
}

void PlayerCenterOnSplineProvider::OnCreated() {
    _projectionSample = PathSample{};
    _playersCenterProvider = &PlayersCenterProvider::Instance(GetScene());
}

// Null is accepted: OnFrame then stops projecting and the last sample stays as it was.
void PlayerCenterOnSplineProvider::SetSplinePath(SplinePath* path) {
    _splinePath = path;
}

void PlayerCenterOnSplineProvider::OnFrame() {
    const SplinePath* path = _splinePath.Get();
    if (!path) return;
    // The whole road, 0 to 1, is searched, and the result overwrites the stored sample in place.
    path->Project(_playersCenterProvider->GetCenterOfPlayers(), _projectionSample, 0.0, 1.0,
                  EvaluateMode::Cached, 4);
}

void PlayerCenterOnSplineProvider::OnDrawDebug(DebugDraw& draw) {
    if (_shouldDrawGizmos)
        draw.DrawSphere(_projectionSample.position + glm::vec3(0, 0.3f, 0), 0.3f, {1, 1, 0, 1});
}
