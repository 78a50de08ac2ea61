/*
 * Forwards the manager's reward events to the analytics client as named events with a few
 * properties. OnStart initializes the client with the same data directory as the progression
 * handler, then subscribes; applying the consent is left to that handler's Init. Level ids come
 * from its GetLevelId too, so reward and progression events name a level alike.
 */
#include "analytics/RewardAnalyticsHandler.h"

#include "analytics/ProgressionAnalyticsHandler.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/app/DataDir.h"

WR_REGISTER_COMPONENT(RewardAnalyticsHandler) {}

void RewardAnalyticsHandler::OnStart() {
    AnalyticsClient::Of(GetScene()).Initialize(DataDir::Get(GetScene()));
    AnalyticsManager* manager = GetComponent<AnalyticsManager>();
    // With no manager on the object there is nothing to listen to, and the subscriptions stay as
    // they were constructed.
    if (!manager) return;
    _earned = manager->CoinsEarnedEvent.Listen(this, &RewardAnalyticsHandler::OnCoinsEarned);
    _spent = manager->CoinsSpentEvent.Listen(this, &RewardAnalyticsHandler::OnCoinsSpent);
    _unlocked = manager->LookUnlockedEvent.Listen(this, &RewardAnalyticsHandler::OnLookUnlocked);
    _gift = manager->GiftTakenEvent.Listen(this, &RewardAnalyticsHandler::OnGiftTaken);
}

void RewardAnalyticsHandler::OnCoinsEarned(int32_t level, int32_t amount, std::string source) {
    AnalyticsClient::Of(GetScene()).SendEvent(
        "coins", "earned",
        {{"level", ProgressionAnalyticsHandler::GetLevelId(level)}, {"amount", amount}, {"source", source}});
}

void RewardAnalyticsHandler::OnCoinsSpent(int32_t level, int32_t amount, std::string look) {
    AnalyticsClient::Of(GetScene()).SendEvent(
        "coins", "spent",
        {{"level", ProgressionAnalyticsHandler::GetLevelId(level)}, {"amount", amount}, {"item", look}});
}

void RewardAnalyticsHandler::OnLookUnlocked(int32_t level, std::string look, std::string how) {
    AnalyticsClient::Of(GetScene()).SendEvent(
        "look", "unlocked",
        {{"level", ProgressionAnalyticsHandler::GetLevelId(level)}, {"item", look}, {"source", how}});
}

// Level, coins and day are all int32_t, so their order must match the manager's Raise: swapped
// arguments would still compile and send wrong figures.
void RewardAnalyticsHandler::OnGiftTaken(int32_t level, int32_t coins, int32_t day) {
    AnalyticsClient::Of(GetScene()).SendEvent(
        "gift", "taken",
        {{"level", ProgressionAnalyticsHandler::GetLevelId(level)}, {"amount", coins}, {"day", day}});
}
