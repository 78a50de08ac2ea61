#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class PlayerCreationManager;
class PlayerDirectionManager;
class PlayerGroupManager;
class VibrationManager;

// Vibrates where the hand would feel it: light on a tap that starts a drift and on gate joins (at most
// one pulse per `_joinInterval`), medium when an obstacle strikes runners, heavy on a loss and a short
// rising pattern on a win. Nothing vibrates while the Vibration switch is off.
class HapticFeedback : public Component {
    WR_COMPONENT(HapticFeedback)

    void OnStart() override;

private:
    bool Allowed() const;
    void OnTap();
    void OnPlayerAdded(glm::vec3 where, bool byGate);
    void OnPlayerLeft(glm::vec3 where, bool struck);
    void OnWin(int32_t level);
    void OnLoss(int32_t level);
    Routine WinPattern();

    float _joinInterval = 0.15f; // unscaled seconds
    float _hitInterval = 0.1f;
    Ref<VibrationManager> _vibrationManager;

    Ref<PlayerDirectionManager> _directions;
    Ref<PlayerCreationManager> _creation;
    Ref<PlayerGroupManager> _group;
    std::vector<Subscription> _subscriptions; // to the crowd's and the game's events
    double _lastJoin = -1e9, _lastHit = -1e9;
};
