#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"

// Passes the game flow's level events, and the rewards' coin, look and gift events with the level they
// happened on, to the analytics handlers on its object.
class AnalyticsManager : public Component {
    WR_COMPONENT(AnalyticsManager)

    Event<int32_t> LevelStartEvent;
    Event<int32_t> LevelFailedEvent;
    Event<int32_t> LevelCompletedEvent;
    Event<int32_t, int32_t, std::string> CoinsEarnedEvent;      // level, amount, source ("win", "gift")
    Event<int32_t, int32_t, std::string> CoinsSpentEvent;       // level, amount, look id
    Event<int32_t, std::string, std::string> LookUnlockedEvent; // level, look id, how ("bar", "shop")
    Event<int32_t, int32_t, int32_t> GiftTakenEvent;            // level, coins, day of the streak

    void OnStart() override;

    void OnGameStart(int32_t startedLevel);
    void OnGameFailed(int32_t failedLevel);
    void OnGameComplete(int32_t completedLevel);

private:
    int32_t CurrentLevel() const;
    void OnCoinsEarned(int32_t amount, std::string source);
    void OnCoinsSpent(int32_t amount, std::string look);
    void OnLookUnlocked(std::string look, std::string how);
    void OnGiftTaken(int32_t coins, int32_t day);

    std::vector<Subscription> _gameSubscriptions;
    Subscription _earned, _spent, _unlocked, _gift;
};
