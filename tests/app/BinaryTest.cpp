/*
 * Runs the game as a separate process and judges it by its exit status, its output and the files
 * in its data directory. Each test gets a directory of its own, often places a preference or scene
 * file there first, and then starts the game on it. Status 0 is a normal end and 2 a scene that
 * could not be loaded.
 */
#include <gtest/gtest.h>

#include "support/RunBinary.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct BinaryTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id keeps test programs running side by side apart, the test name keeps tests
        // within one apart.
        dir = fs::temp_directory_path() / ("wr-app-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(BinaryTest, HeadlessRunOfTheSceneExitsZero) {
    const RunResult run = RunBinary({"--headless", "--frames", "120", "--data-dir", dir.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    const RunResult seconds =
        RunBinary({"--headless", "--seconds", "0.5", "--seed", "3", "--data-dir", dir.string()});
    EXPECT_EQ(seconds.status, 0) << seconds.output;
}

TEST_F(BinaryTest, CorruptPreferencesAreSetAsideAndTheGameStillRuns) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the game starts. The JSON breaks off after the colon and cannot be parsed.
    std::ofstream(dir / "prefs.json") << "{ \"CurrentLevel\": ";
    const RunResult run = RunBinary({"--headless", "--frames", "120", "--data-dir", dir.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    bool setAside = false;
    for (const auto& e : fs::directory_iterator(dir))
        setAside |= e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0;
    EXPECT_TRUE(setAside);
    EXPECT_NE(run.output.find("prefs.json"), std::string::npos) << run.output; // the warning names the file
}

TEST_F(BinaryTest, SceneWithAnUnknownFieldExitsTwoNamingTheField) {
    const fs::path scene = dir / "bad-scene.json";
    std::ofstream(scene) << R"({ "objects": [ { "name": "GameManager",
        "components": [ { "type": "GameManager", "_noSuchField": 1 } ] } ] })";
    const RunResult run =
        RunBinary({"--headless", "--frames", "10", "--scene", scene.string(), "--data-dir", dir.string()});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("_noSuchField"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bad-scene.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("GameManager"), std::string::npos) << run.output;

    const RunResult missing = RunBinary({"--headless", "--frames", "10", "--scene",
                                         (dir / "none.json").string(), "--data-dir", dir.string()});
    EXPECT_EQ(missing.status, 2) << missing.output;
}

// A level played with --no-store-level, won, leaves the stored level as it was; plain --level stores it.
TEST_F(BinaryTest, LevelPlayedWithoutStoringLeavesTheStoredLevel) {
    std::ofstream(dir / "prefs.json") << R"({"CurrentLevel": 5, "Music": 0})";
    // Reads the file anew at each call, because every run may rewrite it.
    const auto stored = [&] {
        std::ifstream in(dir / "prefs.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const RunResult unstored = RunBinary({"--headless", "--level", "0", "--no-store-level", "--autoplay",
                                          "--until-outcome", "--report", "-", "--data-dir", dir.string()});
    EXPECT_EQ(unstored.status, 0) << unstored.output;
    EXPECT_NE(unstored.output.find(R"("level_index":0,)"), std::string::npos) << unstored.output;
    EXPECT_NE(unstored.output.find(R"("outcome":"won")"), std::string::npos) << unstored.output;
    // The preferences have a space after the colon and the report has none; these searches depend
    // on it.
    EXPECT_NE(stored().find(R"("CurrentLevel": 5)"), std::string::npos) << stored();

    // Ten frames without a win are enough: starting with --level already stores the level.
    const RunResult plain =
        RunBinary({"--headless", "--level", "0", "--frames", "10", "--data-dir", dir.string()});
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_NE(stored().find(R"("CurrentLevel": 0)"), std::string::npos) << stored();
    // Storing the level must keep the other keys in the file.
    EXPECT_NE(stored().find(R"("Music": 0)"), std::string::npos) << stored();
}

} // namespace
