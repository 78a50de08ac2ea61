#pragma once
#include <cstdint>
#include <vector>

#include "core/Event.h"
#include "flow/GameManager.h"
#include "platform/data/Reflection.h"

// Passes the game flow's level events on to the analytics handlers on its object.
class AnalyticsManager : public Component {
    WR_COMPONENT(AnalyticsManager)

    Event<int32_t> LevelStartEvent;
    Event<int32_t> LevelFailedEvent;
    Event<int32_t> LevelCompletedEvent;

    void OnStart() override;

    void OnGameStart(int32_t startedLevel);
    void OnGameFailed(int32_t failedLevel);
    void OnGameComplete(int32_t completedLevel);

private:
    Ref<GameManager> _gameManager;
    std::vector<Subscription> _gameSubscriptions;
};
