#include "meta/DailyGift.h"

#include <algorithm>

namespace DailyGift {
int CoinsForDay(int day) {
    return 50 + 25 * (std::clamp(day, 1, LastStreakDay) - 1);
}

int64_t DayNumber(const LocalDateTime& local) {
    const LocalDateTime midnight{local.year, local.month, local.day, 0, 0, 0};
    return midnight.ToSeconds() / 86400;
}

Offer OfferFor(std::optional<int64_t> lastDay, int streak, int64_t today) {
    Offer offer;
    if (lastDay && *lastDay >= today) {
        // Taken today already, or the clock went back: nothing now, and nothing breaks. One day ahead is
        // what a flight across the date line gives; more is not a date this device lived through.
        offer.forgetStoredDay = *lastDay > today + 1;
        return offer;
    }
    const bool inARow = lastDay && *lastDay == today - 1;
    offer.day = inARow ? std::min(std::max(streak, 0), 1000000) + 1 : 1;
    offer.coins = CoinsForDay(offer.day);
    return offer;
}
} // namespace DailyGift
