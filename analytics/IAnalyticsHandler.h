#pragma once
#include <cstdint>

// A component that reports the manager's level events to an analytics service.
class IAnalyticsHandler {
public:
    virtual ~IAnalyticsHandler() = default;
    // Run by the handler before its first frame.
    virtual void Init() = 0;
    virtual void OnLevelStart(int32_t startedLevel) = 0;
    virtual void OnLevelFailed(int32_t failedLevel) = 0;
    virtual void OnLevelComplete(int32_t completedLevel) = 0;
};
