/*
 * Tests the daily gift at two levels: the rule that turns the last gift day, the streak and today
 * into an offer, and the Rewards service that applies it across restarts. The service tests move
 * the fake clock and call Start() again, so what carries over between days has to come from the
 * preference store.
 */
#include "MetaFixture.h"

namespace {

struct GiftCase {
    const char* what;
    std::optional<int64_t> lastDay; // relative to today
    int streak;
    int day; // 0: no gift
    bool forget;
};

TEST(DailyGift, OfferFollowsTheDaysPlayedInARow) {
    const int64_t today = 20000;
    // The stored day is given as an offset from today: -1 continues the streak, so 3 becomes 4,
    // while -2 or less starts again at 1. A day ahead of today gives nothing, and only the one
    // 3000 days ahead is also to be forgotten.
    const GiftCase cases[] = {
        {"first start ever", std::nullopt, 0, 1, false},
        {"taken today", 0, 3, 0, false},
        {"yesterday's was day 3", -1, 3, 4, false},
        {"a missed day", -2, 3, 1, false},
        {"long away", -400, 6, 1, false},
        {"the clock went back a day", 1, 2, 0, false},
        {"far in the future", 3000, 2, 0, true},
        {"a stored negative streak", -1, -8, 1, false},
    };
    for (const GiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<int64_t> last;
        // An empty value means no gift was ever taken, which differs from offset 0, taken today.
        if (c.lastDay) last = today + *c.lastDay;
        const DailyGift::Offer offer = DailyGift::OfferFor(last, c.streak, today);
        EXPECT_EQ(offer.day, c.day);
        EXPECT_EQ(offer.coins, c.day ? DailyGift::CoinsForDay(c.day) : 0);
        EXPECT_EQ(offer.forgetStoredDay, c.forget);
    }
    EXPECT_LT(DailyGift::CoinsForDay(1), DailyGift::CoinsForDay(2));
    // The amount stops growing at LastStreakDay, so longer streaks pay the same.
    EXPECT_EQ(DailyGift::CoinsForDay(DailyGift::LastStreakDay),
              DailyGift::CoinsForDay(DailyGift::LastStreakDay + 9));
}

TEST_F(MetaFixture, TheGiftIsTakenOncePerCalendarDayAndGrowsWithTheStreak) {
    EXPECT_EQ(Start().TodaysGift().day, 1);
    EXPECT_TRUE(Start().TakeGift());
    EXPECT_EQ(scene->Service<Rewards>().Coins(), DailyGift::CoinsForDay(1));
    EXPECT_FALSE(scene->Service<Rewards>().TakeGift()) << "one gift a day";
    clock->now = {2026, 3, 10, 23, 59, 0};
    EXPECT_EQ(Start().TodaysGift().day, 0) << "later the same day";
    // Only two minutes after the previous check, yet a new gift is due: days are counted by
    // calendar date, not by 24 hours passed.
    clock->now = {2026, 3, 11, 0, 1, 0};
    ASSERT_EQ(Start().TodaysGift().day, 2) << "just after midnight";
    scene->Service<Rewards>().TakeGift();
    EXPECT_EQ(scene->Service<Rewards>().Coins(), DailyGift::CoinsForDay(1) + DailyGift::CoinsForDay(2));
    clock->now = {2026, 3, 13, 8, 0, 0};
    EXPECT_EQ(Start().TodaysGift().day, 1) << "a missed day starts again";
    EXPECT_EQ(log.str(), "");
}

// A clock set back gives nothing and changes nothing; a stored day far ahead is forgotten with a
// warning, so the gifts come back the next day instead of never.
TEST_F(MetaFixture, AClockGoneBackOrADayFarAheadGivesNoGiftAndBreaksNothing) {
    Start().TakeGift();
    const int32_t coins = scene->Service<Rewards>().Coins();
    clock->now = {2026, 3, 9, 9, 0, 0};
    EXPECT_EQ(Start().TodaysGift().day, 0);
    EXPECT_FALSE(scene->Service<Rewards>().TakeGift());
    // The stored day stays at 10 March, which is why 11 March counts as the next day and offers
    // day 2.
    EXPECT_EQ(Prefs().GetInt(Rewards::GiftDayKey), Today({2026, 3, 10}));
    EXPECT_EQ(scene->Service<Rewards>().Coins(), coins);
    clock->now = {2026, 3, 11, 9, 0, 0};
    EXPECT_EQ(Start().TodaysGift().day, 2) << "the clock back in order, the streak goes on";

    WritePrefs("{ \"Coins\": 12, \"GiftDay\": " + std::to_string(Today({2031, 1, 1})) +
               ", \"GiftStreak\": 4 }");
    EXPECT_EQ(Start().TodaysGift().day, 0);
    // Start() empties the log before it opens the store, so the warning comes from this start.
    EXPECT_NE(log.str().find("preferences: GiftDay"), std::string::npos) << log.str();
    EXPECT_EQ(scene->Service<Rewards>().Coins(), 12);
    clock->now = {2026, 3, 12, 9, 0, 0};
    EXPECT_EQ(Start().TodaysGift().day, 1);
}

} // namespace
