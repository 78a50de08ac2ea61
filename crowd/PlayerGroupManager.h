#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

class GameManager;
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
    // A runner object is going away: it must not stay behind in the list as a dangling entry.
    void OnPlayerDestroyed(Player& player) { std::erase(_currentPlayers, &player); }

    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnStartRunning();

    Ref<GameManager> _gameManager;
    std::vector<Player*> _currentPlayers;
    bool _isAnyPlayerReachedFinish = false;
};
