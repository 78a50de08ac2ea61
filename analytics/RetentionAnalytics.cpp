#include "analytics/RetentionAnalytics.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/analytics/AnalyticsClient.h"
#include "platform/clock/Clock.h"
#include "platform/prefs/PreferenceStore.h"

WR_REGISTER_COMPONENT(RetentionAnalytics) {}

void RetentionAnalytics::OnStart() {
    PreferenceStore& prefs = PreferenceStore::Of(GetScene());
    const Clock& clock = Clock::Of(GetScene());
    std::string text = prefs.GetString(FirstRunDateKey, "");
    if (text.empty()) {
        text = clock.FormatGeneral(clock.Now());
        prefs.SetString(FirstRunDateKey, text);
    }
    // A stored date this culture cannot read (the device's culture changed) ends the check for this run.
    _firstRunDate = clock.ParseGeneral(text);
    if (!_firstRunDate) return;
    // Every analytics event carries the calendar days since the first start: returns show in the data.
    LocalDateTime firstDay = *_firstRunDate, today = clock.Now();
    firstDay.hour = firstDay.minute = firstDay.second = 0;
    today.hour = today.minute = today.second = 0;
    const int64_t days = LocalDateTime::WholeDaysBetween(firstDay, today);
    AnalyticsClient::Of(GetScene()).SetDaysSinceFirstStart(
        static_cast<int32_t>(std::clamp<int64_t>(days, 0, 1 << 30)));
    DetectRetention();
}

void RetentionAnalytics::DetectRetention() {
    CheckRetentionForDay(1);
    CheckRetentionForDay(3);
    CheckRetentionForDay(7);
}

void RetentionAnalytics::CheckRetentionForDay(int32_t day) {
    if (!_firstRunDate) return;
    const LocalDateTime now = Clock::Of(GetScene()).Now();
    // A clock set back before the first run says nothing about a return.
    if (now.ToSeconds() < _firstRunDate->ToSeconds()) return;
    if (LocalDateTime::WholeDaysBetween(*_firstRunDate, now) >= static_cast<int64_t>(day) + 1) return;
    if (_firstRunDate->AddDays(day).DayOfMonth() != now.DayOfMonth()) return;
    const std::string key = "Day " + std::to_string(day) + " Retention";
    PreferenceStore& prefs = PreferenceStore::Of(GetScene());
    if (prefs.GetInt(key, 0) != 0) return;
    prefs.SetInt(key, 1); // saved at once
    spdlog::info("{}", key);
}
