#pragma once
#include <glm/vec3.hpp>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class PlayerGroupManager;
class ShakeableTransform;

// Gives the camera's shaker trauma when obstacles strike runners (more for more runners struck in one
// frame, never more than `_maxHitTrauma`) and when the level is lost. Only the view moves.
class ShakeOnHits : public Component {
    WR_COMPONENT(ShakeOnHits)

    void OnStart() override;
    void OnFrame() override;

private:
    void OnPlayerLeft(glm::vec3 where, bool struck);
    void OnLoss(int32_t level);

    float _hitTrauma = 0.12f;         // the first runner struck in a frame
    float _extraRunnerTrauma = 0.05f; // each further one
    float _maxHitTrauma = 0.4f;
    float _lossTrauma = 0.45f;
    Ref<ShakeableTransform> _shakeable;

    Ref<PlayerGroupManager> _group;
    Subscription _leftSubscription;
    Subscription _lossSubscription;
    int _struckThisFrame = 0;
};
