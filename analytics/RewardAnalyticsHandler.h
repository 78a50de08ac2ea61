#pragma once
#include <cstdint>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "platform/data/Reflection.h"

// Sends the rewards' events: coins earned and spent, looks unlocked and gifts taken, each with the level
// ("Level_<index>") and its amounts.
class RewardAnalyticsHandler : public Component {
    WR_COMPONENT(RewardAnalyticsHandler)

    void OnStart() override;

private:
    void OnCoinsEarned(int32_t level, int32_t amount, std::string source);
    void OnCoinsSpent(int32_t level, int32_t amount, std::string look);
    void OnLookUnlocked(int32_t level, std::string look, std::string how);
    void OnGiftTaken(int32_t level, int32_t coins, int32_t day);

    Subscription _earned, _spent, _unlocked, _gift;
};
