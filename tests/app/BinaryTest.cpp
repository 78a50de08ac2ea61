#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status;
    std::string output; // stdout and stderr together
};

// Runs the game binary with the given arguments (no shell: the arguments go as they are).
RunResult RunBinary(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return {-1, "pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        static std::string binary = WR_BINARY;
        argv.push_back(binary.data());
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
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

struct BinaryTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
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

} // namespace
