#pragma once
#include <cstdint>

// A local calendar date and wall-clock time, to the second.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Seconds since 1970-01-01 00:00:00 of the same (local) calendar.
    int64_t ToSeconds() const;
    static LocalDateTime FromSeconds(int64_t seconds);
    // Whole days from `from` to `to`, truncated towards zero.
    static int64_t WholeDaysBetween(const LocalDateTime& from, const LocalDateTime& to);
    LocalDateTime AddDays(int64_t days) const;
    int DayOfMonth() const { return day; }
    bool IsValid() const;
    bool operator==(const LocalDateTime&) const = default;
};
