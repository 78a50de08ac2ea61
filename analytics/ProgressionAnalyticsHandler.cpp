/*
 * Reports level starts, fails and completions to the analytics client as progression events. Init
 * prepares the client, applies the stored consent, and then subscribes to the manager on the same
 * object; from there each callback turns a level index into an identifier and sends it.
 */
#include "analytics/ProgressionAnalyticsHandler.h"

#include "analytics/PlayDataConsent.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/app/DataDir.h"

WR_REGISTER_COMPONENT(ProgressionAnalyticsHandler) {}

void ProgressionAnalyticsHandler::Init() {
    AnalyticsClient::Of(GetScene()).Initialize(DataDir::Get(GetScene()));
    PlayDataConsent::Apply(GetScene());
    _analyticsManager = GetComponent<AnalyticsManager>();
    // Without a manager no level is reported, but the client has already been initialized and
    // given the consent.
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
    AnalyticsClient::Of(GetScene()).SendProgression(ProgressionStatus::Start, GetLevelId(startedLevel));
}

void ProgressionAnalyticsHandler::OnLevelFailed(int32_t failedLevel) {
    AnalyticsClient::Of(GetScene()).SendProgression(ProgressionStatus::Fail, GetLevelId(failedLevel));
}

void ProgressionAnalyticsHandler::OnLevelComplete(int32_t completedLevel) {
    AnalyticsClient::Of(GetScene()).SendProgression(ProgressionStatus::Complete, GetLevelId(completedLevel));
}

std::string ProgressionAnalyticsHandler::GetLevelId(int32_t level) {
    // Level 7 gives "Level_7". The reward events use the same text, and the analytics report
    // parses the index back out of it, so the prefix must change in all these places together.
    return "Level_" + std::to_string(level);
}
