/*
 * Declares the component that links the manager's level events to the analytics client, running
 * its whole set-up from OnStart through Init.
 */
#pragma once
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/IAnalyticsHandler.h"
#include "platform/data/Reflection.h"

// Sends one progression event (start, fail, complete) per level event, identified as "Level_<index>".
class ProgressionAnalyticsHandler : public Component, public IAnalyticsHandler {
    WR_COMPONENT(ProgressionAnalyticsHandler)

    void OnStart() override { Init(); }

    void Init() override;
    void OnLevelStart(int32_t startedLevel) override;
    void OnLevelFailed(int32_t failedLevel) override;
    void OnLevelComplete(int32_t completedLevel) override;

    // Static, so that the reward handler names levels identically without needing an instance.
    static std::string GetLevelId(int32_t level);

private:
    Ref<AnalyticsManager> _analyticsManager;
    // Filled by Init, one entry per level event.
    std::vector<Subscription> _levelSubscriptions;
};
