/*
 * Plays levels from start to outcome with the headless game binary and judges them by the JSON
 * report it writes. Input comes from a tap script, a single press or autoplay, and frames are
 * counted, so a run can be repeated exactly. Play keeps its runs in one data folder per test,
 * which lets a second run show what the first one stored. The recording test gives its two runs
 * separate folders instead, so that only the taps connect them.
 */
#include <gtest/gtest.h>

#include "support/RunBinary.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the game binary; standard output only (the report line), standard error left to the test's.
RunResult RunGame(std::vector<std::string> args) { return RunBinary(std::move(args), false); }

// A file that cannot be opened reads as an empty string, so callers check for expected content
// before they compare two files.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct WholeGame : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wr-game-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run that prints its report; the report as JSON.
    nlohmann::json Play(std::vector<std::string> args) {
        // The data-dir flag must stay last in this list, because its value is appended right after
        // the loop.
        for (std::string a : {"--headless", "--report", "-", "--data-dir"})
            args.push_back(a);
        args.push_back((dir / "data").string());
        const RunResult run = RunGame(args);
        EXPECT_EQ(run.status, 0) << run.output;
        try {
            return nlohmann::json::parse(run.output);
        } catch (const std::exception&) {
            ADD_FAILURE() << "no report: " << run.output;
            return {};
        }
    }
};

// Play pressed at frame 10; the one tap that matters lands while the crowd waits in the tutorial zone
// before the first corner.
constexpr const char* WinningScript = "play@10\n362\n";

TEST_F(WholeGame, ScriptedTapsWinLevelZeroAndTheNextStartReadsTheStoredIndex) {
    std::ofstream(dir / "taps.txt") << WinningScript;
    // The run ends at the win or the loss, and 60 seconds is the cap in case neither comes.
    const nlohmann::json won =
        Play({"--taps", (dir / "taps.txt").string(), "--level", "0", "--until-outcome", "--seconds", "60"});
    EXPECT_EQ(won["outcome"], "won") << won.dump();
    EXPECT_EQ(won["level_index"], 0);
    EXPECT_EQ(won["catalogue_entry"], 0);
    EXPECT_GE(won["runners_final"].get<int>(), 1);
    // The peak counts the whole run, so it can never be below the number left at the end.
    EXPECT_GE(won["runners_max"].get<int>(), won["runners_final"].get<int>());
    EXPECT_GT(won["progress"].get<double>(), 0.8);

    // A new start, on the same data, builds the level after the won one.
    const nlohmann::json next = Play({"--frames", "5"});
    EXPECT_EQ(next["level_index"], 1) << next.dump();
    EXPECT_EQ(next["catalogue_entry"], 1);
    EXPECT_EQ(next["outcome"], "running");
}

TEST_F(WholeGame, NoTapsLoseLevelZero) {
    // Play is pressed but no tap follows, so the crowd gets no turn at the first corner and is
    // lost in the first half of the road.
    const nlohmann::json lost =
        Play({"--press", "play@10", "--level", "0", "--until-outcome", "--seconds", "60"});
    EXPECT_EQ(lost["outcome"], "lost") << lost.dump();
    EXPECT_EQ(lost["runners_final"], 0);
    EXPECT_LT(lost["progress"].get<double>(), 0.5);
    // A loss stores nothing: the next start plays index 0 again.
    EXPECT_EQ(Play({"--frames", "5"})["level_index"], 0);
}

TEST_F(WholeGame, RecordedTapsReplayToTheSameReport) {
    const std::string taps = (dir / "recorded.txt").string();
    const std::string first = (dir / "first.json").string(), second = (dir / "second.json").string();
    // Both runs share the level, seed and length, so the source of the input is the only
    // difference that could show in the report.
    const std::vector<std::string> common{"--headless", "--level", "0", "--seed", "3", "--seconds", "25"};
    // Each run gets a data folder of its own, so nothing stored by the first can leak into the
    // second.
    auto run = [&](std::vector<std::string> extra, const std::string& data) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--data-dir");
        args.push_back((dir / data).string());
        const RunResult r = RunGame(args);
        EXPECT_EQ(r.status, 0) << r.output;
    };
    // This run must come first: it writes the taps file that the next one reads.
    run({"--autoplay", "--record-taps", taps, "--report", first}, "a");
    run({"--taps", taps, "--report", second}, "b");
    const std::string recorded = Read(taps);
    // Without the recorded press of play the replay would never leave the start panel.
    EXPECT_NE(recorded.find("play@"), std::string::npos) << recorded;
    const std::string report = Read(first);
    // Makes sure that there is a report at all, since two missing files would compare as equal
    // below.
    EXPECT_NE(report.find("\"outcome\""), std::string::npos) << report;
    // Compared as text, so each number must match to its last printed digit.
    EXPECT_EQ(Read(second), report);
}

} // namespace
