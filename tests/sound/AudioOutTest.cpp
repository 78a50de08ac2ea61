#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/audio/WavFile.h"
#include "sound/SoundFiles.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;

struct AudioOut : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wr-audio-" + std::to_string(::getpid()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "taps.txt") << "play@0\n180\n420\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Headless(const std::string& data) const {
        return {"--headless",
                "--level",
                "1",
                "--taps",
                (dir / "taps.txt").string(),
                "--until-outcome",
                "--seconds",
                "40",
                "--report",
                "-",
                "--data-dir",
                (dir / data).string()};
    }
};

// A headless run with --audio-out writes one frame of samples per frame and plays the same game as a run
// without it: the sound only listens.
TEST_F(AudioOut, HeadlessRecordingKeepsGameTimeAndChangesNothing) {
    const RunResult silent = RunBinary(Headless("a"), false);
    auto args = Headless("b");
    args.push_back("--audio-out");
    args.push_back((dir / "run.wav").string());
    const RunResult heard = RunBinary(args, false);
    ASSERT_EQ(heard.status, 0) << heard.output;
    EXPECT_EQ(heard.output, silent.output);
    ASSERT_NE(heard.output.find("\"outcome\":\"won\""), std::string::npos) << heard.output;
    const size_t at = heard.output.find("\"frames\":");
    const long frames = std::stol(heard.output.substr(at + 9));
    const auto pcm = ReadPcm(dir / "run.wav");
    EXPECT_EQ(pcm.size(), size_t(frames) * 800);
    const SoundLevels levels = MeasureLevels(pcm.data(), pcm.size());
    EXPECT_GT(levels.peak, 0.2);
    EXPECT_EQ(levels.clipped, 0u);
}

// A file that cannot be written is named and the run fails before it starts.
TEST_F(AudioOut, UnwritableFileIsRefused) {
    auto args = Headless("c");
    args.push_back("--audio-out");
    args.push_back((dir / "no" / "such" / "dir.wav").string());
    const RunResult run = RunBinary(args, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("dir.wav"), std::string::npos) << run.output;
}

// In the window too the recording runs in game time, and the music is in it.
TEST_F(AudioOut, WindowedRunRecordsToo) {
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " +
                                std::string(WR_BINARY) + " --data-dir " + (dir / "d").string() +
                                " --frames 90 --screenshot " + (dir / "shot.png").string() + " --audio-out " +
                                (dir / "window.wav").string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ASSERT_EQ(WEXITSTATUS(pclose(pipe)), 0) << output;
    const auto pcm = ReadPcm(dir / "window.wav");
    EXPECT_EQ(pcm.size(), 90u * 800u);
    EXPECT_GT(MeasureLevels(pcm.data(), pcm.size()).peak, 0.05);
}
} // namespace
