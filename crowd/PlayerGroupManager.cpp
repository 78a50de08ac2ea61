#include "crowd/PlayerGroupManager.h"

#include <algorithm>

#include "crowd/Player.h"
#include "crowd/PlayerController.h"
#include "crowd/PlayerCreationManager.h"
#include "flow/GameManager.h"

WR_REGISTER_COMPONENT(PlayerGroupManager) {}

void PlayerGroupManager::OnCreated() {
    _gameManager = &GameManager::Instance();
    _gameManager->StartRunningEvent.Subscribe(this, &PlayerGroupManager::OnStartRunning);
}

void PlayerGroupManager::OnDestroyed() {
    if (GameManager* game = _gameManager.Get())
        game->StartRunningEvent.Unsubscribe(this, &PlayerGroupManager::OnStartRunning);
    Singleton::OnDestroyed();
}

void PlayerGroupManager::OnStartRunning() {
    if (!_currentPlayers.empty()) _currentPlayers.front()->StartGame();
}

void PlayerGroupManager::OnPlayerCreated(Player& player) {
    _currentPlayers.push_back(&player);
}

void PlayerGroupManager::OutOfRoad(Player& player, bool struck) {
    if (std::erase(_currentPlayers, &player) > 0)
        PlayerLeftEvent.Raise(player.GetTransform().Position(), struck);
    if (_currentPlayers.empty()) AllPlayersKilledEvent.Raise();
}

void PlayerGroupManager::OnPlayerReachedFinish() {
    if (_isAnyPlayerReachedFinish) return;
    _isAnyPlayerReachedFinish = true;
    PlayersReachFinishEvent.Raise();
}

void PlayerGroupManager::Reset() {
    for (Player* player : _currentPlayers)
        GetScene().Destroy(player->GetGameObject());
    _currentPlayers.clear();
    Player& first = PlayerCreationManager::Instance().CreatePlayer(glm::vec3(0.0f));
    first.Reset();
    _isAnyPlayerReachedFinish = false;
}
