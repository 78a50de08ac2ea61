/*
 * Runs the program's generate command as a separate process and compares exit status and text
 * between runs, then fills a LevelFairness by hand and reads the texts and counts it derives from
 * its tap windows. The second test plays no level: it changes a few fields at a time and asks for
 * the verdict again.
 */
#include <gtest/gtest.h>

#include "app/LevelFairness.h"
#include "support/RunBinary.h"

#include <string>

namespace {

TEST(GenerateCommand, WritesTheSameLevelEveryTimeAndRefusesBadNumbers) {
    const RunResult first = RunBinary({"generate", "40"});
    const RunResult again = RunBinary({"generate", "40"});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output, again.output);
    EXPECT_NE(first.output.find("\"name\": \"Level40\""), std::string::npos);
    EXPECT_NE(RunBinary({"generate", "40", "--seed", "7"}).output, first.output);
    EXPECT_NE(RunBinary({"generate", "0"}).status, 0);
}

// Wins past a window's edge are reported beside the verdict; runs of three frames or more count as holes.
TEST(LevelFairnessRules, WinsPastALossAreReportedAndCountedFromThreeFramesOn) {
    LevelFairness f;
    f.loaded = f.replayWins = f.earlier8Wins = f.later8Wins = f.spamLoses = true;
    f.autoplay = f.atArrows = "won";
    f.withoutTaps = "lost";
    TapWindow w;
    w.tap = 100;
    w.earliest = 80;
    w.latest = 120;
    w.arrow = 100;
    f.windows = {w, w};
    EXPECT_EQ(f.Holes(), "");
    f.windows[1].holeLoses = 21;
    f.windows[1].holeWins = 23;
    f.windows[1].holeRun = 2;
    EXPECT_EQ(f.Holes(), "tap 2 loses 21, wins 23 to 24");
    EXPECT_EQ(f.HoleCount(), 0);
    // Negative frames are counted downwards: a run of 5 from -8 ends at -12, where the run of 2
    // from 23 ended at 24. Only the run of 5 reaches three frames, so HoleCount gives 1 while
    // Holes names both.
    f.windows[0].holeLoses = -7;
    f.windows[0].holeWins = -8;
    f.windows[0].holeRun = 5;
    EXPECT_EQ(f.Holes(), "tap 1 loses -7, wins -8 to -12, tap 2 loses 21, wins 23 to 24");
    EXPECT_EQ(f.HoleCount(), 1);
    EXPECT_EQ(f.Failure(false), "");
    f.later8Wins = false;
    EXPECT_EQ(f.Failure(false), "every tap 8 frames later loses");
}
} // namespace
