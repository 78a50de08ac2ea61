/*
 * Stands between the game's event sources and the analytics handlers, so the handlers listen to
 * one component instead of to the game flow and the rewards separately. OnStart subscribes to both
 * services; after that each callback raises the matching event of its own. Level events arrive
 * with their level and pass straight through, while reward events arrive without one and have it
 * put in front by CurrentLevel.
 */
#include "analytics/AnalyticsManager.h"

#include "events/GameFlowEvents.h"
#include "meta/Rewards.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(AnalyticsManager) {}

void AnalyticsManager::OnStart() {
    Rewards& rewards = GetScene().Service<Rewards>();
    _earned = rewards.CoinsEarnedEvent.Listen(this, &AnalyticsManager::OnCoinsEarned);
    _spent = rewards.CoinsSpentEvent.Listen(this, &AnalyticsManager::OnCoinsSpent);
    _unlocked = rewards.LookUnlockedEvent.Listen(this, &AnalyticsManager::OnLookUnlocked);
    _gift = rewards.GiftTakenEvent.Listen(this, &AnalyticsManager::OnGiftTaken);
    GameFlowEvents& flow = GetScene().Service<GameFlowEvents>();
    _gameSubscriptions.push_back(flow.LevelStartEvent.Listen(this, &AnalyticsManager::OnGameStart));
    _gameSubscriptions.push_back(flow.LevelCompletedEvent.Listen(this, &AnalyticsManager::OnGameComplete));
    _gameSubscriptions.push_back(flow.LevelFailEvent.Listen(this, &AnalyticsManager::OnGameFailed));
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

int32_t AnalyticsManager::CurrentLevel() const {
    // Asked afresh for each reward event, so the level reported is the one the game flow holds
    // when the reward event arrives, not one remembered from the last level start.
    return GetScene().Service<GameFlowEvents>().CurrentLevelIndex();
}
void AnalyticsManager::OnCoinsEarned(int32_t amount, std::string source) {
    CoinsEarnedEvent.Raise(CurrentLevel(), amount, source);
}
void AnalyticsManager::OnCoinsSpent(int32_t amount, std::string look) {
    CoinsSpentEvent.Raise(CurrentLevel(), amount, look);
}
void AnalyticsManager::OnLookUnlocked(std::string look, std::string how) {
    LookUnlockedEvent.Raise(CurrentLevel(), look, how);
}
void AnalyticsManager::OnGiftTaken(int32_t coins, int32_t day) {
    GiftTakenEvent.Raise(CurrentLevel(), coins, day);
}
