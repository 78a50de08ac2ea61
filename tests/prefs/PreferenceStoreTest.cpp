#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

struct PrefsTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wr-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string ReadFile(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<fs::path> SetAside() {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }
};

TEST_F(PrefsTest, ValuesAreSavedAtOnceAsAReadableJsonObject) {
    PreferenceStore store;
    store.Open(dir);
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    EXPECT_EQ(store.GetInt("CurrentLevel", 7), 7);
    store.SetInt("CurrentLevel", 3);
    store.SetString("FirstRunDate", "12/22/2026 18:00:00");
    const nlohmann::json saved = nlohmann::json::parse(ReadFile(dir / "prefs.json"));
    EXPECT_EQ(saved, nlohmann::json({{"CurrentLevel", 3}, {"FirstRunDate", "12/22/2026 18:00:00"}}));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp")); // the temporary file was renamed into place

    PreferenceStore again;
    again.Open(dir);
    EXPECT_TRUE(again.HasKey("CurrentLevel"));
    EXPECT_EQ(again.GetInt("CurrentLevel"), 3);
    EXPECT_EQ(again.GetString("FirstRunDate"), "12/22/2026 18:00:00");
    EXPECT_EQ(again.GetInt("FirstRunDate", -1), -1); // a text read as an integer gives the fallback
    again.DeleteKey("CurrentLevel");
    PreferenceStore third;
    third.Open(dir);
    EXPECT_FALSE(third.HasKey("CurrentLevel"));
}

TEST_F(PrefsTest, SaveReplacesTheFileWholeAndLeavesAnOldTemporaryFileHarmless) {
    PreferenceStore store;
    store.Open(dir);
    store.SetInt("a", 1);
    // A leftover from a save that was cut short before its rename.
    std::ofstream(dir / "prefs.json.tmp") << "{ \"a\": 99, broken";
    PreferenceStore reopened;
    reopened.Open(dir);
    EXPECT_EQ(reopened.GetInt("a"), 1);
    reopened.SetInt("b", 2);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json")), nlohmann::json({{"a", 1}, {"b", 2}}));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, CorruptFilesAreSetAsideAndTheStoreStartsOnDefaults) {
    const char* corrupt[] = {"{ \"CurrentLevel\": 4, ", "[1, 2, 3]", "{ \"CurrentLevel\": 1.5 }",
                             "{ \"CurrentLevel\": 99999999999 }", ""};
    for (const char* text : corrupt) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json") << text;
        PreferenceStore store;
        store.Open(dir);
        EXPECT_FALSE(store.HasKey("CurrentLevel")) << text;
        EXPECT_FALSE(fs::exists(dir / "prefs.json")) << text;
        const auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u) << text;
        EXPECT_EQ(ReadFile(aside[0]), text); // kept as it was, for a person to look at
        store.SetInt("CurrentLevel", 2);
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["CurrentLevel"], 2);
    }
}

TEST_F(PrefsTest, TwoCorruptFilesInTheSameSecondAreBothKept) {
    fs::create_directories(dir);
    for (int i = 0; i < 2; ++i) {
        std::ofstream(dir / "prefs.json") << "not json " << i;
        PreferenceStore store;
        store.Open(dir);
    }
    EXPECT_EQ(SetAside().size(), 2u);
}

TEST_F(PrefsTest, UnreadableFileIsSetAside) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << "{ \"CurrentLevel\": 5 }";
    fs::permissions(dir / "prefs.json", fs::perms::none);
    PreferenceStore store;
    store.Open(dir);
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    EXPECT_EQ(SetAside().size(), 1u);
}

TEST_F(PrefsTest, AValueWrittenJustBeforeAKillIsThereAtTheNextStart) {
    fs::create_directories(dir);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        PreferenceStore store;
        store.Open(dir);
        store.SetInt("CurrentLevel", 41);
        store.SetInt("CurrentLevel", 42);
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        for (;;)
            ::pause(); // killed here, with no chance to flush or clean up
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore store;
    store.Open(dir);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 42);
    EXPECT_TRUE(SetAside().empty());
}

} // namespace
