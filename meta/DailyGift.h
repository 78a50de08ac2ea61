#pragma once
#include <cstdint>
#include <optional>

#include "platform/clock/LocalDateTime.h"

// The daily gift's rule: the first start of a calendar day offers coins that grow with the days played
// in a row, back to the first day after a missed one. Days are local calendar days counted from
// 1970-01-01, so a clock change within a day changes nothing.
namespace DailyGift {
inline constexpr int LastStreakDay = 7; // the gift grows up to this day of a streak, then stays

struct Offer {
    int day = 0;   // day of the streak the gift is for (1 = first); 0: no gift
    int coins = 0; // what the gift gives
    // The stored day lies further ahead than a time-zone change explains (a hand-edited or once
    // far-ahead clock): it is forgotten, so the gifts start again tomorrow instead of never.
    bool forgetStoredDay = false;
};

int CoinsForDay(int day);
int64_t DayNumber(const LocalDateTime& local);
// The gift on `today` after a gift taken on `lastDay` (none yet: empty) as day `streak` of a streak.
Offer OfferFor(std::optional<int64_t> lastDay, int streak, int64_t today);
} // namespace DailyGift
