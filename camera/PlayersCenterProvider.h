#pragma once
#include <glm/vec3.hpp>

#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

class PlayerGroupManager;

// The crowd centre: the runners' average position, flattened to height 0 and moving at most a small
// step per frame while two or more runners count. Computed once per frame, on first request.
class PlayersCenterProvider : public Singleton<PlayersCenterProvider> {
    WR_COMPONENT(PlayersCenterProvider)

    glm::vec3 GetCenterOfPlayers();
    void CalculateCenter();
    void Reset() { _positionsCenter = glm::vec3(0.0f); }
    // The centre as last computed, without computing it: for readers that must not move it.
    const glm::vec3& LastCenter() const { return _positionsCenter; }

    void OnCreated() override;
    void OnAfterFrame() override { _isCalculatedDuringThisFrame = false; }

private:
    float _maxDistanceDelta = 0.2f;
    Ref<PlayerGroupManager> _playerGroupManager;
    glm::vec3 _positionsCenter{0.0f};
    bool _isCalculatedDuringThisFrame = false;
};
