/*
 * Plays a series of game starts at chosen local times and checks which day flags, first-run date
 * and log lines come out of them. Start sets the fake clock, runs a fresh scene on the preference
 * folder for one frame, and reopens `prefs` when the scene is gone. That folder is what links one
 * start to the next, while the log is emptied each time. The last two tests cover the date text
 * and the day arithmetic on their own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "../ui/JsonScene.h"
#include "analytics/RetentionAnalytics.h"
#include "platform/clock/Clock.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"

namespace {

// Each Start() is one start of the game (a scene of its own, on the data folder of `prefs`) at the fake
// clock's time, with the debug log captured. `prefs` reads back what the start stored.
struct Retention : ::testing::Test {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::ostringstream log;
    std::optional<LogCapture> capture; // the log goes to `log` during a test
    PreferenceStore prefs;

    void SetUp() override {
        prefs.Open(FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        capture.emplace(log);
    }
    void TearDown() override { capture.reset(); }
    void Start(LocalDateTime at) {
        clock->now = at;
        log.str("");
        // The folder comes from `prefs`, so `prefs` must be open before the first Start.
        const std::filesystem::path dir = prefs.File().parent_path();
        {
            // The inner block destroys the scene before `prefs` is opened again, so the test reads
            // what the run left on disk.
            Scene scene;
            // The clock and the preferences go in before the objects are loaded, otherwise the
            // component could start on another time or folder.
            Clock::Install(scene, clock);
            PreferenceStore::Of(scene).Open(dir);
            LoadObjects(scene,
                        R"([ { "name": "Retention", "components": [ { "type": "RetentionAnalytics" } ] } ])");
            scene.RunFixedFrame();
        }
        prefs.Open(dir);
    }
    // A flag that was not stored is expected to read as 0, which the table of cases below relies
    // on. HasFlag tells a missing flag from a stored 0.
    int Flag(int day) { return prefs.GetInt("Day " + std::to_string(day) + " Retention"); }
    bool HasFlag(int day) { return prefs.HasKey("Day " + std::to_string(day) + " Retention"); }
};

TEST_F(Retention, FirstRunStoresTheDateAndNoFlag) {
    Start({2026, 1, 10, 12, 0, 0});
    EXPECT_EQ(prefs.GetString("FirstRunDate"), "1/10/2026 12:00:00");
    for (int day : {1, 3, 7})
        EXPECT_FALSE(HasFlag(day));
    EXPECT_EQ(log.str(), "");
    // Later starts never rewrite it.
    Start({2026, 1, 11, 8, 0, 0});
    EXPECT_EQ(prefs.GetString("FirstRunDate"), "1/10/2026 12:00:00");
}

// The second start comes only 21 hours after the first, so it is the calendar date that counts,
// not 24 full hours. The third falls on the same day and finds the flag already set, so it logs
// nothing.
TEST_F(Retention, NextCalendarDaySetsDayOneOnceAndLogsIt) {
    Start({2026, 1, 10, 12, 0, 0});
    Start({2026, 1, 11, 9, 0, 0});
    EXPECT_EQ(Flag(1), 1);
    EXPECT_EQ(log.str(), "Day 1 Retention\n");
    Start({2026, 1, 11, 22, 0, 0});
    EXPECT_EQ(log.str(), "");
    EXPECT_FALSE(HasFlag(3));
    EXPECT_FALSE(HasFlag(7));
}

TEST_F(Retention, DaysReachedByCalendarDate) {
    // A flag is set only by a start exactly 1, 3 or 7 calendar days after the first run. Two rows
    // would fool a comparison of the day of the month alone: 11 February follows 10 January by 32
    // days, and 31 January lies before 30 March, yet 11 is 10 + 1 and 31 is 30 + 1.
    const struct {
        const char* what;
        LocalDateTime firstRun;
        std::vector<LocalDateTime> starts;
        int day1, day3, day7;
    } cases[] = {
        {"skipping the day after loses day 1 for good",
         {2026, 1, 10, 12, 0, 0},
         {{2026, 1, 12, 9, 0, 0}, {2026, 1, 12, 23, 0, 0}},
         0,
         0,
         0},
        {"three days later sets only day 3", {2026, 1, 10, 12, 0, 0}, {{2026, 1, 13, 8, 0, 0}}, 0, 1, 0},
        {"seven days later sets only day 7", {2026, 1, 10, 12, 0, 0}, {{2026, 1, 17, 20, 0, 0}}, 0, 0, 1},
        {"23:30 then 00:10 the next morning is day 1",
         {2026, 3, 31, 23, 30, 0},
         {{2026, 4, 1, 0, 10, 0}},
         1,
         0,
         0},
        {"a month later on the matching day sets nothing",
         {2026, 1, 10, 12, 0, 0},
         {{2026, 2, 11, 9, 0, 0}},
         0,
         0,
         0},
        {"a clock set back sets nothing", {2026, 3, 30, 12, 0, 0}, {{2026, 1, 31, 12, 0, 0}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a folder without a stored date, because a start keeps the one it finds.
        prefs.Open(FreshDir("retention_case"));
        Start(c.firstRun);
        for (const LocalDateTime& at : c.starts)
            Start(at);
        EXPECT_EQ(Flag(1), c.day1);
        EXPECT_EQ(Flag(3), c.day3);
        EXPECT_EQ(Flag(7), c.day7);
    }
}

TEST_F(Retention, AnUnreadableStoredDateExaminesNothing) {
    // This must reach the file before Start opens it, or the run would count as a first one and
    // store its own date.
    prefs.SetString("FirstRunDate", "2026.01.10 12h00");
    Start({2026, 1, 11, 9, 0, 0});
    EXPECT_EQ(prefs.GetString("FirstRunDate"), "2026.01.10 12h00");
    EXPECT_FALSE(HasFlag(1));
    EXPECT_EQ(log.str(), "");
}

TEST(SystemClockCulture, GeneralTextReadsBackToTheSameSecond) {
    const SystemClock clock;
    for (const LocalDateTime& value :
         {LocalDateTime{2026, 1, 5, 23, 30, 7}, LocalDateTime{2031, 12, 31, 0, 0, 59}, clock.Now()}) {
        const std::string text = clock.FormatGeneral(value);
        const auto back = clock.ParseGeneral(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, value) << text;
    }
    EXPECT_FALSE(clock.ParseGeneral("not a date").has_value());
    EXPECT_FALSE(clock.ParseGeneral("").has_value());
}

TEST(LocalDates, WholeDaysTruncateAndAddingDaysCrossesMonths) {
    const LocalDateTime a{2026, 1, 31, 23, 30, 0};
    // Only 40 minutes pass, so the count is 0 although the date changes.
    EXPECT_EQ(LocalDateTime::WholeDaysBetween(a, {2026, 2, 1, 0, 10, 0}), 0);
    EXPECT_EQ(LocalDateTime::WholeDaysBetween(a, {2026, 2, 2, 23, 30, 0}), 2);
    // The way back is 24.5 hours; truncating toward zero gives -1, where rounding down would give
    // -2.
    EXPECT_EQ(LocalDateTime::WholeDaysBetween({2026, 2, 2, 0, 0, 0}, a), -1);
    EXPECT_EQ(a.AddDays(1), (LocalDateTime{2026, 2, 1, 23, 30, 0}));
    // 2028 is a leap year, so the day after 28 February is the 29th.
    EXPECT_EQ((LocalDateTime{2028, 2, 28, 0, 0, 0}).AddDays(1).DayOfMonth(), 29);
}

} // namespace
