// Values in prefs.json that the store cannot use, as a hand-edited or foreign file holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

struct StoredValues : ::testing::Test {
    fs::path dir;
    std::ostringstream log;
    std::optional<LogCapture> capture; // the log goes to `log` during a test

    void SetUp() override {
        dir = fs::temp_directory_path() / ("wr-prefs-values-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        capture.emplace(log);
    }
    void TearDown() override {
        capture.reset();
        fs::remove_all(dir);
    }
    void Plant(const std::string& text) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json") << text;
        log.str("");
    }
    nlohmann::json Saved() {
        std::ifstream in(dir / "prefs.json");
        return nlohmann::json::parse(in);
    }
    bool AnySetAside() {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) return true;
        return false;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

// One odd value, in a key of its own or in one the game reads, costs nothing but itself: every other
// value is read, the odd one gives the default with one warning naming its key, and the next save
// writes it back as it was.
TEST_F(StoredValues, AnOddValueIsSkippedWithAWarningAndKeptWhileTheOthersSurvive) {
    const struct {
        const char* key;
        const char* value; // as the file holds it
        int32_t asInt;     // what GetInt(key, -7) gives
    } cases[] = {
        {"Extra", "true", -7},
        {"Extra", "null", -7},
        {"Extra", "1.5", -7},
        {"Extra", "3.0", -7},
        {"Extra", "1e308", -7},
        {"Extra", R"({"a": [1, {"b": null}], "c": "d"})", -7},
        {"Extra", R"([1, "two", 3.5])", -7},
        {"Extra", "2147483648", -7},
        {"Extra", "-2147483649", -7},
        {"CurrentLevel", "true", -7},
        {"CurrentLevel", "\"5\"", -7},
        {"Sound", "\"5\"", -7},
        {"Sound", "-1", -1},
        {"Sound", "2", 2},
        {"Vibration", "true", -7},
    };
    const nlohmann::json others = {{"CurrentLevel", 5}, {"Sound", 0}, {"Vibration", 1}, {"Name", "Ada"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.value);
        nlohmann::json planted = others;
        planted[c.key] = nlohmann::json::parse(c.value);
        Plant(planted.dump(2));
        PreferenceStore store;
        store.Open(dir);
        EXPECT_FALSE(AnySetAside());

        for (const auto& [key, value] : others.items()) {
            if (key == c.key) continue;
            if (value.is_string())
                EXPECT_EQ(store.GetString(key), value.get<std::string>()) << key;
            else
                EXPECT_EQ(store.GetInt(key, -7), value.get<int32_t>()) << key;
        }
        if (std::string(c.key) != "Sound") {
            EXPECT_FALSE(store.GetSwitch("Sound", true)); // 0 is off
        }
        if (std::string(c.key) != "Vibration") {
            EXPECT_TRUE(store.GetSwitch("Vibration", false)); // 1 is on
        }
        EXPECT_EQ(store.GetInt(c.key, -7), c.asInt);
        // Neither 1 nor 0: a switch falls back to its default, whichever that is.
        EXPECT_TRUE(store.GetSwitch(c.key, true));
        EXPECT_FALSE(store.GetSwitch(c.key, false));
        EXPECT_EQ(Count(log.str(), "\"" + std::string(c.key) + "\""), 1u) << log.str();

        store.SetInt("Music", 1);
        nlohmann::json expected = planted;
        expected["Music"] = 1;
        EXPECT_EQ(Saved(), expected);
        PreferenceStore again;
        again.Open(dir);
        again.SetString("Name", "Bea");
        expected["Name"] = "Bea";
        EXPECT_EQ(Saved(), expected);
    }
}

TEST_F(StoredValues, TheGameWritingAKeyReplacesItsOddValue) {
    Plant(R"({"Coins": 1.5, "Skin": {"id": 3}, "Old": [true], "CurrentLevel": 2})");
    PreferenceStore store;
    store.Open(dir);
    EXPECT_FALSE(store.HasKey("Coins"));
    store.SetInt("Coins", 40);
    store.SetString("Skin", "blue");
    store.DeleteKey("Old");
    EXPECT_EQ(Saved(), nlohmann::json({{"Coins", 40}, {"Skin", "blue"}, {"CurrentLevel", 2}}));
    PreferenceStore again;
    again.Open(dir);
    EXPECT_EQ(again.GetInt("Coins"), 40);
    EXPECT_EQ(again.GetString("Skin"), "blue");
}

// A value nested a hundred thousand deep is dropped (writing it back would recurse as deep); the rest
// is kept.
TEST_F(StoredValues, AValueNestedTooDeeplyIsDroppedAndTheRestKept) {
    const int depth = 100000;
    Plant("{\"CurrentLevel\": 6, \"Deep\": " + std::string(depth, '[') + std::string(depth, ']') +
          ", \"Shallow\": [[1]]}");
    PreferenceStore store;
    store.Open(dir);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 6);
    EXPECT_NE(log.str().find("\"Deep\""), std::string::npos) << log.str();
    store.SetInt("Music", 0);
    EXPECT_EQ(Saved(), nlohmann::json({{"CurrentLevel", 6}, {"Music", 0}, {"Shallow", {{1}}}}));
}

// Only a file that is not a JSON object is set aside.
TEST_F(StoredValues, FilesThatAreNotAJsonObjectAreStillSetAside) {
    for (const char* text : {"{\"CurrentLevel\": 3,", "[{\"CurrentLevel\": 3}]", "3", "\"text\""}) {
        Plant(text);
        PreferenceStore store;
        store.Open(dir);
        EXPECT_TRUE(AnySetAside()) << text;
        EXPECT_FALSE(store.HasKey("CurrentLevel")) << text;
    }
}

} // namespace
