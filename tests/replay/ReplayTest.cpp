#include <gtest/gtest.h>

#include "Recordings.h"
#include "support/RunBinary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Every level's autoplay run, and a replay of the taps it made, must give the report stored beside this
// file, on one core and on all of them. The simulation is meant to give the same bits whatever the
// number of worker threads; a changed report means changed physics or game rules. When a level file is
// changed on purpose, re-record with scripts/record-replays.

namespace {

namespace fs = std::filesystem;

using Recordings::ReadFile;
const fs::path Recorded = Recordings::Folder;

// The game's standard output, with the exit status added when it is not 0. The recordings hold what the
// simulation gives; the coins a run earns are the rewards' business and tested with them.
std::string RunGame(std::vector<std::string> args, bool oneCore) {
    RunResult run = RunBinary(std::move(args), false, oneCore);
    if (auto report = nlohmann::json::parse(run.output, nullptr, false); report.is_object()) {
        report.erase("coins");
        report.erase("coins_earned");
        run.output = report.dump() + "\n";
    }
    if (run.status != 0) run.output += " [exit status " + std::to_string(run.status) + "]";
    return run.output;
}

struct ReplayTest : ::testing::TestWithParam<int> {};

TEST_P(ReplayTest, AutoplayAndReplayGiveTheRecordedReportOnOneCoreAndOnAll) {
    const std::string name = Recordings::Name(GetParam());
    const fs::path taps = Recorded / (name + ".taps");
    const std::string expected = ReadFile(Recorded / (name + ".report"));
    ASSERT_FALSE(expected.empty()) << "no recorded report for " << name;
    ASSERT_TRUE(fs::exists(taps)) << taps;

    const fs::path data = fs::temp_directory_path() / ("wr-replay-" + std::to_string(::getpid()) + name);
    const std::vector<std::string> common{"--headless",      "--level",    std::to_string(GetParam()),
                                          "--until-outcome", "--report",   "-",
                                          "--data-dir",      data.string()};
    for (bool oneCore : {true, false}) {
        for (bool autoplay : {true, false}) {
            fs::remove_all(data);
            std::vector<std::string> args = common;
            if (autoplay) {
                args.push_back("--autoplay");
            } else {
                args.push_back("--taps");
                args.push_back(taps.string());
            }
            EXPECT_EQ(RunGame(args, oneCore), expected)
                << name << (autoplay ? " autoplay" : " replay of the recorded taps")
                << (oneCore ? " on one core" : " on all cores");
        }
    }
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ReplayTest, ::testing::ValuesIn(Recordings::Levels()),
                         [](const auto& info) { return "LevelIndex" + std::to_string(info.param); });

} // namespace
