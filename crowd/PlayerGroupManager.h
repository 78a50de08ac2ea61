#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

class Player;

// The crowd: the runners that still count, in order of creation. Starts the run, reports the first
// finish and the loss of the last runner, and rebuilds the crowd as one runner for a new level.
class PlayerGroupManager : public Singleton<PlayerGroupManager> {
    WR_COMPONENT(PlayerGroupManager)

    Event<> PlayersReachFinishEvent;
    Event<> AllPlayersKilledEvent;
    // A runner stopped counting: where it was, and whether an obstacle struck it (else it left the road).
    Event<glm::vec3, bool> PlayerLeftEvent;

    const std::vector<Player*>& CurrentPlayers() const { return _currentPlayers; }
    void OnPlayerCreated(Player& player);
    void OutOfRoad(Player& player, bool struck = false);
    void OnPlayerReachedFinish();
    void Reset();
    // A runner object is going away: it must not stay behind in the lists as a dangling entry.
    void OnPlayerDestroyed(Player& player);

    void OnCreated() override;

private:
    void OnStartRunning();

    Subscription _startRunningSubscription;
    std::vector<Player*> _currentPlayers;
    // Every runner of the level, also those that left the crowd (off the road, past the finish): a new
    // level removes them all, so nothing of a finished level stays behind and keeps being stepped.
    std::vector<Player*> _allPlayers;
    bool _isAnyPlayerReachedFinish = false;
};
