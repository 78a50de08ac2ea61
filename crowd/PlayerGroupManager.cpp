#include "crowd/PlayerGroupManager.h"

#include <algorithm>

#include "crowd/Player.h"
#include "crowd/PlayerController.h"
#include "crowd/PlayerCreationManager.h"
#include "events/GameFlowEvents.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(PlayerGroupManager) {}

void PlayerGroupManager::OnCreated() {
    _startRunningSubscription = GetScene().Service<GameFlowEvents>().StartRunningEvent.Listen(
        this, &PlayerGroupManager::OnStartRunning);
}

void PlayerGroupManager::OnStartRunning() {
    if (!_currentPlayers.empty()) _currentPlayers.front()->StartGame();
}

void PlayerGroupManager::OnPlayerCreated(Player& player) {
    _currentPlayers.push_back(&player);
    _allPlayers.push_back(&player);
}

void PlayerGroupManager::OnPlayerDestroyed(Player& player) {
    std::erase(_currentPlayers, &player);
    std::erase(_allPlayers, &player);
}

// A runner leaves the crowd once: the road checker and then the ground both report a falling runner.
void PlayerGroupManager::OutOfRoad(Player& player, bool struck) {
    if (std::erase(_currentPlayers, &player) == 0) return;
    PlayerLeftEvent.Raise(player.GetTransform().Position(), struck);
    if (_currentPlayers.empty()) AllPlayersKilledEvent.Raise();
}

void PlayerGroupManager::OnPlayerReachedFinish() {
    if (_isAnyPlayerReachedFinish) return;
    _isAnyPlayerReachedFinish = true;
    PlayersReachFinishEvent.Raise();
}

void PlayerGroupManager::Reset() {
    // The old runners go at the end of the frame; until then they must touch nothing of the new level.
    for (Player* player : _allPlayers) {
        player->GetGameObject().SetActive(false);
        GetScene().Destroy(player->GetGameObject());
    }
    _currentPlayers.clear();
    _allPlayers.clear();
    Player& first = PlayerCreationManager::Instance().CreatePlayer(glm::vec3(0.0f));
    first.Reset();
    _isAnyPlayerReachedFinish = false;
}
