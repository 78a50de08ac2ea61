/*
 * Checks level generation through the command line, and the wording of fairness results on a
 * LevelFairness filled in by hand. The command tests compare output and exit status. The last test
 * edits one record step by step, so each expectation builds on the edits before it.
 */
#include <gtest/gtest.h>

#include "app/LevelFairness.h"
#include "support/RunBinary.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

TEST(GenerateCommand, WritesTheSameLevelEveryTimeAndRefusesBadNumbers) {
    const RunResult first = RunBinary({"generate", "40"});
    const RunResult again = RunBinary({"generate", "40"});
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output, again.output);
    EXPECT_NE(first.output.find("\"name\": \"Level40\""), std::string::npos);
    EXPECT_NE(RunBinary({"generate", "40", "--seed", "7"}).output, first.output);
    EXPECT_NE(RunBinary({"generate", "0"}).status, 0);
}

TEST(GenerateCommand, LevelCheckRangesAreChecked) {
    const fs::path dir = fs::temp_directory_path() / ("wr-gen-" + std::to_string(::getpid()));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // A readable range outside the generated levels gives 2. A backwards range, text that is no
    // range, or a missing --check-levels gives 1.
    const Case cases[] = {
        {{"--check-levels", "--generated", "5-6"}, 2, "generated levels are numbers 21 on"},
        {{"--check-levels", "--levels", "3-1"}, 1, "--levels A-B"},
        {{"--check-levels", "--levels", "x"}, 1, "--levels A-B"},
        {{"--generated", "21-22"}, 1, "go with --check-levels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.string()});
        const RunResult run = RunBinary(args);
        // The message reads args[1], so a new row needs at least two arguments.
        EXPECT_EQ(run.status, c.status) << c.args[1] << " " << c.args.back() << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    fs::remove_all(dir);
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
    // Taps are numbered from 1, so windows[1] is tap 2. A run of 2 from 23 covers 23 to 24, too
    // short to count.
    EXPECT_EQ(f.Holes(), "tap 2 loses 21, wins 23 to 24");
    EXPECT_EQ(f.HoleCount(), 0);
    f.windows[0].holeLoses = -7;
    f.windows[0].holeWins = -8;
    f.windows[0].holeRun = 5;
    // On the negative side the run goes downwards: 5 frames from -8 end at -12.
    EXPECT_EQ(f.Holes(), "tap 1 loses -7, wins -8 to -12, tap 2 loses 21, wins 23 to 24");
    EXPECT_EQ(f.HoleCount(), 1);
    // The counted hole alone does not fail the level; the lost replay set up next does.
    EXPECT_EQ(f.Failure(false), "");
    f.later8Wins = false;
    EXPECT_EQ(f.Failure(false), "every tap 8 frames later loses");
}
} // namespace
