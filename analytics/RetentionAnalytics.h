#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock/LocalDateTime.h"
#include "platform/data/Reflection.h"

// Flags, once per install, a return on the first, third and seventh day after the first run.
class RetentionAnalytics : public Component {
    WR_COMPONENT(RetentionAnalytics)

    static constexpr const char* FirstRunDateKey = "FirstRunDate";

    void OnStart() override;

    void DetectRetention();
    void CheckRetentionForDay(int32_t day);

private:
    std::optional<LocalDateTime> _firstRunDate;
};
