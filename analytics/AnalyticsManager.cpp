#include "analytics/AnalyticsManager.h"

WR_REGISTER_COMPONENT(AnalyticsManager) {
    type.Field("_gameManager", &AnalyticsManager::_gameManager);
}

void AnalyticsManager::OnStart() {
    if (!_gameManager) return;
    _gameSubscriptions.push_back(_gameManager->LevelStartEvent.Listen(this, &AnalyticsManager::OnGameStart));
    _gameSubscriptions.push_back(
        _gameManager->LevelCompletedEvent.Listen(this, &AnalyticsManager::OnGameComplete));
    _gameSubscriptions.push_back(_gameManager->LevelFailEvent.Listen(this, &AnalyticsManager::OnGameFailed));
}

void AnalyticsManager::OnGameStart(int32_t startedLevel) {
    LevelStartEvent.Raise(startedLevel);
}
void AnalyticsManager::OnGameFailed(int32_t failedLevel) {
    LevelFailedEvent.Raise(failedLevel);
}
void AnalyticsManager::OnGameComplete(int32_t completedLevel) {
    LevelCompletedEvent.Raise(completedLevel);
}
