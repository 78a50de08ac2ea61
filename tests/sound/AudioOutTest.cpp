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
    const RunResult run =
        RunInWindow({"--data-dir", (dir / "d").string(), "--frames", "90", "--screenshot",
                     (dir / "shot.png").string(), "--audio-out", (dir / "window.wav").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto pcm = ReadPcm(dir / "window.wav");
    EXPECT_EQ(pcm.size(), 90u * 800u);
    EXPECT_GT(MeasureLevels(pcm.data(), pcm.size()).peak, 0.05);
}
} // namespace

namespace {
uint32_t HeaderDataBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[44] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    return uint32_t(h[40]) | uint32_t(h[41]) << 8 | uint32_t(h[42]) << 16 | uint32_t(h[43]) << 24;
}

// A device that takes nothing fails the run before it starts, with the system's reason.
TEST_F(AudioOut, AFullDeviceIsRefusedAtOnceWithTheReason) {
    auto args = Headless("e");
    args.push_back("--audio-out");
    args.push_back("/dev/full");
    const RunResult run = RunBinary(args, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("/dev/full: No space left on device"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\"outcome\""), std::string::npos) << run.output; // it never ran
}

// A disk that fills up during the run: the first write that fails ends the run with the system's
// reason, and the file's header counts what it holds.
TEST_F(AudioOut, AWriteThatFailsMidRunEndsTheRunThere) {
    auto args = Headless("f");
    args.push_back("--audio-out");
    args.push_back((dir / "cut.wav").string());
    constexpr unsigned long limit = 64 * 1024; // about 40 frames of sound
    const RunResult run = RunBinaryWithFileLimit(args, limit);

    EXPECT_EQ(run.status, 1) << run.output;
    const size_t reason = run.output.find("cut.wav: File too large");
    EXPECT_NE(reason, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("cut.wav", reason + 1), std::string::npos) << "said once: " << run.output;
    const size_t at = run.output.find("\"frames\":");
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_LE(std::stol(run.output.substr(at + 9)), long(limit / 1600 + 1)); // ended at the failure
    const auto size = fs::file_size(dir / "cut.wav");
    EXPECT_LE(size, limit);
    EXPECT_EQ(HeaderDataBytes(dir / "cut.wav"), size - 44);
}

// A recording longer than a header can count is refused at the block that would overflow it, and the
// file keeps a header true to what it holds.
TEST(WavWriterLimit, ARecordingLongerThanTheHeaderCanCountIsRefused) {
    EXPECT_EQ(36 + 2 * WavWriter::MaxSamples, uint64_t(UINT32_MAX) - 1); // as long as 32 bits allow
    const fs::path file = fs::temp_directory_path() / ("wr-wav-limit-" + std::to_string(::getpid()) + ".wav");
    WavWriter writer(1000);
    std::string error;
    ASSERT_TRUE(writer.Open(file, 48000, error)) << error;
    const std::vector<int16_t> block(600, 1000);
    EXPECT_TRUE(writer.Append(block.data(), block.size()));
    EXPECT_FALSE(writer.Append(block.data(), block.size()));
    EXPECT_NE(writer.Error().find("longer than a WAV file can hold"), std::string::npos) << writer.Error();
    EXPECT_FALSE(writer.Append(block.data(), 10)); // nothing more after the refusal
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(ReadPcm(file).size(), 600u);
    EXPECT_EQ(HeaderDataBytes(file), 1200u);
    fs::remove(file);
}
} // namespace

namespace {
// A windowed run with no sound device to open says so once, at the normal log level, and plays on.
TEST(NoSoundDevice, AWindowedRunSaysOnceThatItPlaysSilently) {
    const fs::path data = fs::temp_directory_path() / ("wr-no-sound-" + std::to_string(::getpid()));
    const RunResult run =
        RunInWindow({"--data-dir", data.string(), "--frames", "30"}, {"SDL_AUDIODRIVER=no-such-driver"});
    const std::string& output = run.output;
    EXPECT_EQ(run.status, 0) << output;
    fs::remove_all(data);
    const size_t said = output.find("playing silently");
    ASSERT_NE(said, std::string::npos) << output;
    EXPECT_EQ(output.find("playing silently", said + 1), std::string::npos) << output;
    const size_t lineStart = output.rfind('\n', said) + 1; // npos + 1 is 0: the first line
    EXPECT_NE(output.substr(lineStart, said - lineStart).find("[info]"), std::string::npos) << output;
}
} // namespace
