#include "analytics/AnalyticsManager.h"

WR_REGISTER_COMPONENT(AnalyticsManager) {
    type.Field("_gameManager", &AnalyticsManager::_gameManager);
}

void AnalyticsManager::OnStart() {
    if (!_gameManager) return;
    _gameManager->LevelStartEvent.Subscribe(this, &AnalyticsManager::OnGameStart);
    _gameManager->LevelCompletedEvent.Subscribe(this, &AnalyticsManager::OnGameComplete);
    _gameManager->LevelFailEvent.Subscribe(this, &AnalyticsManager::OnGameFailed);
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
