#pragma once
#include <cstdint>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/render/Camera.h"

class PlayerController;

// Notices, once, when a running runner has no road below it.
class RoadChecker : public Component {
    WR_COMPONENT(RoadChecker)

    Event<> OutOfRoadEvent;
    bool IsOutOfRoad() const { return _isOutOfRoad; }

    void OnCreated() override;
    void OnFrame() override;

private:
    float _maxRaycastDistance = 1.0f;
    uint32_t _roadLayerMask = 0;
    Ref<PlayerController> _playerController;
    Ray _ray;
    bool _isOutOfRoad = false;
};
