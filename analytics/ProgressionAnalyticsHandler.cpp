/*
 * Prepares the analytics client and forwards the manager's level events to it. Init sets up the
 * client, applies the stored consent and then subscribes, so the player and consent are handed
 * over before a level event can arrive through these links.
 */
#include "analytics/ProgressionAnalyticsHandler.h"

#include "analytics/PlayDataConsent.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/app/DataDir.h"

WR_REGISTER_COMPONENT(ProgressionAnalyticsHandler) {}

void ProgressionAnalyticsHandler::Init() {
    AnalyticsClient::Get().Initialize(DataDir::Get());
    PlayDataConsent::Apply();
    _analyticsManager = GetComponent<AnalyticsManager>();
    // Without a manager on the same object no level event is sent, but the client already has its
    // directory and consent.
    if (!_analyticsManager) return;
    AnalyticsManager& manager = *_analyticsManager;
    _levelSubscriptions.push_back(
        manager.LevelStartEvent.Listen(this, &ProgressionAnalyticsHandler::OnLevelStart));
    _levelSubscriptions.push_back(
        manager.LevelFailedEvent.Listen(this, &ProgressionAnalyticsHandler::OnLevelFailed));
    _levelSubscriptions.push_back(
        manager.LevelCompletedEvent.Listen(this, &ProgressionAnalyticsHandler::OnLevelComplete));
}

void ProgressionAnalyticsHandler::OnLevelStart(int32_t startedLevel) {
    AnalyticsClient::Get().SendProgression(ProgressionStatus::Start, GetLevelId(startedLevel));
}

void ProgressionAnalyticsHandler::OnLevelFailed(int32_t failedLevel) {
    AnalyticsClient::Get().SendProgression(ProgressionStatus::Fail, GetLevelId(failedLevel));
}

void ProgressionAnalyticsHandler::OnLevelComplete(int32_t completedLevel) {
    AnalyticsClient::Get().SendProgression(ProgressionStatus::Complete, GetLevelId(completedLevel));
}

std::string ProgressionAnalyticsHandler::GetLevelId(int32_t level) {
    // Index 4 gives "Level_4"; the analytics report parses this form, so prefix and number must
    // stay together.
    return "Level_" + std::to_string(level);
}
