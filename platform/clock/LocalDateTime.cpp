/*
 * Converts a date and time to a plain count of seconds and back, with 86400 seconds to a day. Day
 * differences and shifts work on that count, so time zones and daylight saving play no part in
 * them.
 */
#include "platform/clock/LocalDateTime.h"

#include <chrono>

namespace {
constexpr int64_t SecondsPerDay = 86400;

// Rounds down where "/" truncates towards zero: -1 over 86400 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

int64_t LocalDateTime::ToSeconds() const {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       std::chrono::day(static_cast<unsigned>(day))};
    return static_cast<int64_t>(date.time_since_epoch().count()) * SecondsPerDay + hour * 3600 + minute * 60 +
           second;
}

LocalDateTime LocalDateTime::FromSeconds(int64_t seconds) {
    using namespace std::chrono;
    const int64_t days = FloorDiv(seconds, SecondsPerDay);
    // Flooring keeps this within 0..86399 before 1970 too: -1 second gives day -1 and rest 86399,
    // which is 1969-12-31 23:59:59.
    const int64_t rest = seconds - days * SecondsPerDay;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    LocalDateTime out;
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

int64_t LocalDateTime::WholeDaysBetween(const LocalDateTime& from, const LocalDateTime& to) {
    return (to.ToSeconds() - from.ToSeconds()) / SecondsPerDay;
}

LocalDateTime LocalDateTime::AddDays(int64_t days) const {
    return FromSeconds(ToSeconds() + days * SecondsPerDay);
}

bool LocalDateTime::IsValid() const {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // date.ok() knows month lengths and leap years. Second 60 passes as a leap second, and
    // ToSeconds() counts it as the first second of the next minute.
    return date.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 61;
}
