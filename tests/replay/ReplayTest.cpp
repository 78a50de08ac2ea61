#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Every level's autoplay run, and a replay of the taps it made, must give the report stored beside this
// file, on one core and on all of them. The simulation is meant to give the same bits whatever the
// number of worker threads; a changed report means changed physics or game rules. When a level file is
// changed on purpose, re-record with scripts/record-replays.

namespace {

namespace fs = std::filesystem;

const fs::path Recorded = fs::path(WR_TEST_DIR) / "replay";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game with its standard output captured; with oneCore the child is pinned to the first core
// it may use, so the task scheduler sees a single thread.
std::string RunGame(std::vector<std::string> args, bool oneCore) {
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        if (oneCore) {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
                int first = 0;
                while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed))
                    ++first;
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(first, &one);
                if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(126);
            }
        }
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        static std::string binary = WR_BINARY;
        std::vector<char*> argv{binary.data()};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    std::array<char, 4096> buffer;
    ssize_t n;
    while ((n = ::read(out[0], buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += " [exit status " + std::to_string(status) + "]";
    return text;
}

// Level indices 0 .. n-1 for the n recordings here; level01 holds the first level, index 0.
std::vector<int> RecordedLevels() {
    std::vector<int> levels;
    for (int i = 0;
         fs::exists(Recorded / ("level" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + ".report"));
         ++i)
        levels.push_back(i);
    return levels;
}

struct ReplayTest : ::testing::TestWithParam<int> {};

TEST_P(ReplayTest, AutoplayAndReplayGiveTheRecordedReportOnOneCoreAndOnAll) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d", GetParam() + 1);
    const fs::path taps = Recorded / (std::string(name) + ".taps");
    const std::string expected = ReadFile(Recorded / (std::string(name) + ".report"));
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

INSTANTIATE_TEST_SUITE_P(EveryLevel, ReplayTest, ::testing::ValuesIn(RecordedLevels()),
                         [](const auto& info) { return "LevelIndex" + std::to_string(info.param); });

} // namespace
