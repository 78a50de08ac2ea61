#include <gtest/gtest.h>

#include "support/RunBinary.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A play in the window, under a virtual X server, paced by real time: its recorded taps replayed
// headless must give the same report, as the window runs the same fixed steps.
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WindowReplayTest, AWindowedRecordingReplaysHeadlessToTheSameReport) {
    const fs::path dir = fs::temp_directory_path() / ("wr-window-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Level index 1 has two corners and gates; ten seconds of game time take in both taps. The large
    // window makes the software renderer slow enough that shown frames run several steps.
    const std::vector<std::string> common{"--level", "1", "--seconds", "10"};
    std::vector<std::string> windowed = common;
    windowed.insert(windowed.end(), {"--window", "1080x1920", "--autoplay", "--record-taps",
                                     (dir / "taps.txt").string(), "--report", (dir / "window.json").string(),
                                     "--data-dir", (dir / "window-data").string()});
    const RunResult window = RunInWindow(windowed);
    ASSERT_EQ(window.status, 0) << window.output;

    std::vector<std::string> headless = common;
    headless.insert(headless.end(),
                    {"--headless", "--taps", (dir / "taps.txt").string(), "--report",
                     (dir / "headless.json").string(), "--data-dir", (dir / "headless-data").string()});
    const RunResult replay = RunBinary(headless);
    ASSERT_EQ(replay.status, 0) << replay.output;

    const std::string taps = ReadFile(dir / "taps.txt");
    EXPECT_EQ(taps.rfind("play@", 0), 0u) << taps; // the autoplayer pressed PLAY, then tapped
    EXPECT_GE(std::count(taps.begin(), taps.end(), '\n'), 3) << taps;
    const std::string report = ReadFile(dir / "window.json");
    EXPECT_NE(report.find("\"level_index\":1"), std::string::npos) << report;
    EXPECT_EQ(ReadFile(dir / "headless.json"), report);
    fs::remove_all(dir);
}

} // namespace
