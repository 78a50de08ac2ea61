/*
 * Holds the latest projection of the crowd centre onto the road, refreshed in OnFrame and read
 * through the two accessors. A reader that runs before OnFrame gets the previous frame's sample.
 */
#pragma once
#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"
#include "platform/spline/PathSample.h"

class PlayersCenterProvider;
class SplinePath;

// Projects the crowd centre onto the road every frame; its percent is the crowd's progress (0..1).
class PlayerCenterOnSplineProvider : public Singleton<PlayerCenterOnSplineProvider> {
    WR_COMPONENT(PlayerCenterOnSplineProvider)

    float ProjectionPercentage() const { return static_cast<float>(_projectionSample.percent); }
    const PathSample& ProjectionSample() const { return _projectionSample; }
    void SetSplinePath(SplinePath* path);
    // Clears the progress alone; the sample's position and rotation keep their old values until
    // the next projection.
    void Reset() { _projectionSample.percent = 0.0; }

    void OnCreated() override;
    void OnFrame() override;
    void OnDrawDebug(DebugDraw& draw) override;

private:
    Ref<SplinePath> _splinePath;
    bool _shouldDrawGizmos = false;
    Ref<PlayersCenterProvider> _playersCenterProvider;
    PathSample _projectionSample;
};
