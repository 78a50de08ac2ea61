/*
 * Exercises PreferenceStore against a real directory: what it writes, what it reads back, and how
 * it copes with broken files, odd file types, links and a killed process. Most tests follow one
 * path: plant something in the directory, open a store on it, set a value, then open a second
 * store there, which can only know what reached the disk. The file itself is also read directly,
 * to check its JSON and what was set aside under another name.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own. SetUp only clears the path, so tests that plant files
// create the directory first, while the others leave that to the store.
struct PrefsTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name keep tests running in parallel out of each other's
        // files.
        dir = fs::temp_directory_path() / ("wr-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A file that cannot be opened gives an empty string, the same as an empty file, so existence
    // has to be checked separately where it matters.
    std::string ReadFile(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Lists the files whose names start with the set-aside prefix. The directory must exist, or
    // the iterator throws.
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
    // Comparing the whole object also shows that the store adds no keys of its own.
    EXPECT_EQ(saved, nlohmann::json({{"CurrentLevel", 3}, {"FirstRunDate", "12/22/2026 18:00:00"}}));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp")); // the temporary file was renamed into place

    PreferenceStore again;
    again.Open(dir);
    EXPECT_TRUE(again.HasKey("CurrentLevel"));
    EXPECT_EQ(again.GetInt("CurrentLevel"), 3);
    EXPECT_EQ(again.GetString("FirstRunDate"), "12/22/2026 18:00:00");
    EXPECT_EQ(again.GetInt("FirstRunDate", -1), -1); // a text read as an integer gives the fallback
    // No Save follows, so the third store misses the key only if the deletion itself was written.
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
    // Had the leftover been read, "a" would be 99 here; the new save keeps the 1 from the real
    // file and adds "b".
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json")), nlohmann::json({{"a", 1}, {"b", 2}}));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

// Whatever stands at the temporary file's name (a crash's leftover, a folder someone made) the save goes
// through, and a folder with things in it keeps them.
TEST_F(PrefsTest, NothingAtTheTemporaryNameBlocksSaves) {
    // Each plant gets the path of the temporary file and puts something there that a plain open
    // for writing could not simply replace.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"an empty folder", [](const fs::path& t) { fs::create_directories(t); }},
        {"a folder with a file in it",
         [](const fs::path& t) {
             fs::create_directories(t);
             std::ofstream(t / "keep.txt") << "kept";
         }},
        {"a FIFO", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }},
        {"a link to a folder",
         [](const fs::path& t) {
             fs::create_directories(t.parent_path() / "elsewhere");
             fs::create_directory_symlink(t.parent_path() / "elsewhere", t);
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.plant(dir / "prefs.json.tmp");
        PreferenceStore store;
        store.Open(dir);
        store.SetInt("CurrentLevel", 3);
        EXPECT_TRUE(store.Save()) << c.what;
        // A second save with the obstacle already met once; the fresh store below must see 4, not
        // the 3 saved before.
        store.SetInt("CurrentLevel", 4);
        PreferenceStore again;
        again.Open(dir);
        EXPECT_EQ(again.GetInt("CurrentLevel"), 4) << c.what;
        // is_directory follows links, so the link to a folder is excluded by name. An empty folder
        // still standing here would fail, since it has no keep.txt and ReadFile gives "".
        if (fs::is_directory(dir / "prefs.json.tmp") && !fs::is_symlink(dir / "prefs.json.tmp")) {
            EXPECT_EQ(ReadFile(dir / "prefs.json.tmp" / "keep.txt"), "kept") << c.what;
        }
        for (const auto& e : fs::directory_iterator(dir)) // no temporary files pile up
            EXPECT_EQ(e.path().filename().string().rfind("prefs.json.tmp-", 0), std::string::npos)
                << c.what << ": " << e.path();
    }
}

TEST_F(PrefsTest, CorruptFilesAreSetAsideAndTheStoreStartsOnDefaults) {
    // In turn: an object cut short, valid JSON that is not an object, and an empty file.
    const char* corrupt[] = {"{ \"CurrentLevel\": 4, ", "[1, 2, 3]", ""};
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
    // The passes follow each other at once, so a set-aside name that told only the second could
    // repeat, and the later file would replace the earlier one, leaving a count of 1.
    for (int i = 0; i < 2; ++i) {
        std::ofstream(dir / "prefs.json") << "not json " << i;
        PreferenceStore store;
        store.Open(dir);
    }
    EXPECT_EQ(SetAside().size(), 2u);
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsSetAsideWhole) {
    fs::create_directories(dir);
    const std::string stored = "{ \"CurrentLevel\": 5 }";
    std::ofstream(dir / "prefs.json") << stored;
    int reads = 0;
    // This reader stands in for the store's own and fails on each call. The stored text is valid
    // JSON, so only the failed read can be the cause of its being set aside.
    PreferenceStore store([&](const fs::path&, std::size_t) -> std::string {
        ++reads;
        throw std::runtime_error("cannot read the file (Input/output error)");
    });
    store.Open(dir);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    const auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), stored); // nothing of the player's file is lost
    // The store goes on on defaults and saves in the file's place.
    store.SetInt("CurrentLevel", 2);
    PreferenceStore again;
    again.Open(dir);
    EXPECT_EQ(again.GetInt("CurrentLevel"), 2);
}

TEST_F(PrefsTest, AValueWrittenJustBeforeAKillIsThereAtTheNextStart) {
    fs::create_directories(dir);
    // The child sends one byte through this pipe once its values are set, so the kill cannot come
    // too early.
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
        // The child must never leave this loop: returning would run the fixture's TearDown and
        // delete the directory the parent is about to read.
        for (;;)
            ::pause(); // killed here, with no chance to flush or clean up
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has finished both SetInt calls. With the parent's own write end
    // closed, a child that died early gives 0 here instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Ending by a signal means no destructor ran in the child, so 42 can only come from the save
    // made by SetInt itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore store;
    store.Open(dir);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 42);
    EXPECT_TRUE(SetAside().empty());
}

} // namespace

namespace {

// Stored or planted things that once broke the store: each must leave it working and saving.
TEST_F(PrefsTest, BadStoredThingsLeaveTheStoreWorking) {
    // Here each plant gets the directory, not a file path. The big file is 2 << 20 = 2,097,152
    // spaces, and 1e400 is beyond even a double.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a FIFO in the file's place",
         [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "prefs.json").c_str(), 0600), 0); }},
        {"a directory in the file's place",
         [](const fs::path& d) { fs::create_directories(d / "prefs.json"); }},
        {"a file too big",
         [](const fs::path& d) { std::ofstream(d / "prefs.json") << std::string(2 << 20, ' '); }},
        {"a value beyond an integer",
         [](const fs::path& d) { std::ofstream(d / "prefs.json") << R"({"CurrentLevel": 1e400})"; }},
        {"not UTF-8",
         [](const fs::path& d) { std::ofstream(d / "prefs.json") << "{\"Name\": \"\xff\xfe\"}"; }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.plant(dir);
        PreferenceStore store;
        // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes
        // here.
        store.Open(dir); // returns: no hang, no throw
        EXPECT_FALSE(store.HasKey("CurrentLevel")) << c.what;
        store.SetInt("CurrentLevel", 4);
        // The FIFO and the directory must have given way to a regular file by the first save.
        EXPECT_TRUE(fs::is_regular_file(dir / "prefs.json")) << c.what;
        PreferenceStore again;
        again.Open(dir);
        EXPECT_EQ(again.GetInt("CurrentLevel"), 4) << c.what;
    }
}

TEST_F(PrefsTest, AnyByteStringIsStoredAndNeverBlocksOtherValues) {
    PreferenceStore store;
    store.Open(dir);
    // The literal is 13 bytes long, two of them the valid pair for an accented e and three (ff,
    // fe, 80) invalid in UTF-8. The zero byte is added as its own string, so the whole is 15
    // bytes.
    const std::string bytes = std::string("caf\xc3\xa9 \xff\xfe end\x80", 13) + std::string(1, '\0') + "x";
    store.SetString("Name", bytes);
    store.SetString(bytes, "as a key");
    store.SetInt("CurrentLevel", 9);
    EXPECT_TRUE(store.Save());
    PreferenceStore again;
    again.Open(dir);
    EXPECT_EQ(again.GetInt("CurrentLevel"), 9);                      // saved after the odd text
    // Compared with the first store's value rather than with the original bytes, so the invalid
    // ones may be held in a changed form as long as both stores agree.
    EXPECT_EQ(again.GetString("Name"), store.GetString("Name"));     // reads back what the game holds
    EXPECT_EQ(again.GetString("Name").rfind("caf\xc3\xa9 ", 0), 0u); // valid text is kept as it was
    // The parser rejects invalid UTF-8, so none of the raw bad bytes may be in the file.
    EXPECT_TRUE(nlohmann::json::accept(ReadFile(dir / "prefs.json")));
}

TEST_F(PrefsTest, SavesNeverWriteThroughLinks) {
    fs::create_directories(dir);
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    // Opening this name for writing in the usual way would follow the link and empty the victim.
    fs::create_symlink(victim, dir / "prefs.json.tmp");
    PreferenceStore store;
    store.Open(dir);
    store.SetInt("CurrentLevel", 2);
    EXPECT_EQ(ReadFile(victim), "keep me");
    // Renaming moves a link itself, not its target, so a link reused as the temporary file would
    // turn up here.
    EXPECT_FALSE(fs::is_symlink(dir / "prefs.json"));
    // A link at the file itself is replaced by the store's own file, its target untouched.
    fs::remove(dir / "prefs.json");
    // Planted while the store is already open, so this tests the save alone and not the loading.
    fs::create_symlink(victim, dir / "prefs.json");
    store.SetInt("CurrentLevel", 3);
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir / "prefs.json"));
}

} // namespace
