/*
 * Runs the game binary as a separate process with out-of-range arguments, awkwardly timed presses,
 * bad stored data and a file size limit, and checks its exit status, messages and report. Each
 * test has its own directory, and WithData points each run at the data folder in it. Runs within
 * one test therefore share preferences and analytics, and a later run sees what an earlier one
 * stored.
 */
#include <gtest/gtest.h>

#include "support/RunBinary.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Hardening : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name together keep both parallel processes and the tests
        // of one process apart.
        dir = fs::temp_directory_path() / ("wr-hard-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would bring its stored progress
        // along, so it is emptied first.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> WithData(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back((dir / "data").string());
        return args;
    }
    // A headless run whose standard output must be exactly its report line.
    nlohmann::json Report(std::vector<std::string> args) {
        for (std::string a : {"--headless", "--report", "-"})
            args.push_back(a);
        // The false keeps standard error out of the output, so a warning there cannot upset the
        // line count or the parser.
        const RunResult run = RunBinary(WithData(args), false);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        try {
            return nlohmann::json::parse(run.output);
        } catch (const std::exception&) {
            ADD_FAILURE() << "standard output is not one report line: " << run.output;
            return {};
        }
    }
    std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Hardening, ACommandLineValueOutOfBoundsIsRefusedShortly) {
    // The large values sit at the edges of their types: 2147483648 is one more than a 32-bit int
    // holds, and 18446744073709551616 is 2 to the 64th, one more than an unsigned 64-bit value
    // holds.
    const std::vector<std::vector<std::string>> cases{
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seconds", "-1"},
        {"--seconds", "1e300"},
        {"--frames", "99999999999999999999"},
        {"--frames", "1.5"},
        {"--level", "-1"},
        {"--level", "2147483648"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.begin(), c.end());
        const RunResult run = RunBinary(WithData(args), true);
        EXPECT_NE(run.status, 0) << c[0] << " " << c[1];
        // The refusal has to name the option it is about, as in "--seconds: expected".
        EXPECT_NE(run.output.find(c[0] + ": expected"), std::string::npos) << run.output;
        EXPECT_LT(run.output.size(), 200u) << run.output; // no 300-digit bound
    }
}

TEST_F(Hardening, ReplayDuringTheSlowMotionPlaysOnAtNormalSpeed) {
    const nlohmann::json r =
        Report({"--level", "0", "--press", "play@5", "--press", "replay@250", "--frames", "700"});
    // 150 frames at full speed, 100 slowed to a tenth, then 450 at full speed again.
    EXPECT_NEAR(r["seconds"].get<double>(), 150 / 60.0 + 100 / 600.0 + 450 / 60.0, 0.05) << r.dump();
}

TEST_F(Hardening, QuickReplaysStartTheLevelOnce) {
    Report({"--level", "1", "--press", "play@5", "--press", "replay@30", "--press", "replay@40", "--frames",
            "200"});
    int starts = 0;
    std::istringstream outbox(Read(dir / "data" / "analytics" / "outbox.jsonl"));
    // The outbox holds one JSON event per line. The comparison below adds 1 for a start of level 1
    // and 0 for anything else.
    for (std::string line; std::getline(outbox, line);) {
        const auto event = nlohmann::json::parse(line);
        starts += event["id"] == "Level_1" && event["status"] == "start";
    }
    EXPECT_EQ(starts, 2); // the play and the last replay
}

TEST_F(Hardening, APressSurvivesATouchEndingInTheSameFrame) {
    // Taps on each frame up to 9 put a touch right before the press at frame 10. The press must
    // still count when that touch ends.
    std::ofstream(dir / "taps.txt") << "1\n2\n3\n4\n5\n6\n7\n8\n9\nplay@10\n";
    const nlohmann::json r = Report({"--taps", (dir / "taps.txt").string(), "--frames", "200"});
    EXPECT_GT(r["progress"].get<double>(), 0.1) << r.dump(); // the crowd runs
}

TEST_F(Hardening, TheReportDescribesTheLevelInPlay) {
    // 1700 frames are about 28 seconds at 60 a second, enough for autoplay to win level 0 and go
    // on to level 1.
    const nlohmann::json r = Report({"--level", "0", "--autoplay", "--frames", "1700"});
    EXPECT_EQ(r["level_index"], 1) << r.dump();
    EXPECT_EQ(r["outcome"], "running") << r.dump(); // level 0 was won; level 1 is not yet
}

TEST_F(Hardening, StoredLevelIndicesOutOfRangeNeitherCrashNorWrap) {
    std::ofstream(dir / "data" / "prefs.json") << R"({"CurrentLevel": -1})";
    const RunResult warned = RunBinary(WithData({"--headless", "--frames", "5"}), true);
    EXPECT_EQ(warned.status, 0) << warned.output;
    EXPECT_NE(warned.output.find("stored CurrentLevel is -1"), std::string::npos) << warned.output;
    EXPECT_EQ(Report({"--frames", "5"})["level_index"], 0);

    // 2147483647 is the largest int, so adding one for the next level would overflow. The win must
    // leave the stored index at that maximum.
    const nlohmann::json won = Report({"--level", "2147483647", "--autoplay", "--until-outcome"});
    EXPECT_EQ(won["outcome"], "won");
    EXPECT_EQ(nlohmann::json::parse(Read(dir / "data" / "prefs.json"))["CurrentLevel"], 2147483647);
}

TEST_F(Hardening, AnUnsavablePreferenceFileSaysWhy) {
    // With a file size limit of 0 the process cannot write any bytes to a file, so saving the
    // preferences fails and the message has to give both the file and the system's reason.
    const RunResult run =
        RunBinaryWithFileLimit(WithData({"--headless", "--frames", "5", "--level", "1"}), 0);
    EXPECT_NE(run.output.find("could not save preferences"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("prefs.json: File too large"), std::string::npos) << run.output;
}

} // namespace
