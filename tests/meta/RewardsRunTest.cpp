/*
 * Runs the game binary without a window against a throwaway data folder and checks three things
 * against each other: the JSON report it prints, the stored preferences and the analytics events.
 * A test may seed prefs.json before the first run. Later runs in the same test reuse the folder,
 * so they start from the coins and looks the earlier one stored.
 */
#include <gtest/gtest.h>

#include "support/RunBinary.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

// Whole headless runs of the game: what a run reports and leaves in its data folder.

namespace {

namespace fs = std::filesystem;

struct RewardsRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("wr-rewards-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void WritePrefs(const std::string& json) { std::ofstream(dir / "prefs.json") << json; }
    // Parsing throws when prefs.json is missing or malformed, so a test calling this also requires
    // that the run stored its preferences.
    nlohmann::json Prefs() const { return nlohmann::json::parse(std::ifstream(dir / "prefs.json")); }
    // The run's report; the test fails when the run does.
    nlohmann::json Run(std::vector<std::string> args) {
        // The report is parsed from the captured output, so "--report -" has to stay among these
        // arguments.
        args.insert(args.end(), {"--headless", "--report", "-", "--data-dir", dir.string()});
        const RunResult run = RunBinary(args, false);
        EXPECT_EQ(run.status, 0) << run.output;
        return nlohmann::json::parse(run.output, nullptr, false);
    }
    // Keeps the file's order, one JSON object a line. A missing file gives an empty list, the same
    // as a file with no event of that type.
    std::vector<nlohmann::json> Outbox(const std::string& type) const {
        std::ifstream in(dir / "analytics" / "outbox.jsonl");
        std::vector<nlohmann::json> events;
        for (std::string line; std::getline(in, line);)
            if (auto e = nlohmann::json::parse(line, nullptr, false); e.value("type", "") == type)
                events.push_back(e);
        return events;
    }
};

TEST_F(RewardsRun, AnAutoplayedWinFromAFreshFolderEarnsAndStoresCoins) {
    const nlohmann::json report = Run({"--level", "2", "--autoplay", "--until-outcome"});
    ASSERT_EQ(report.value("outcome", ""), "won") << report;
    EXPECT_GT(report.value("coins_earned", 0), 0);
    // The fallbacks differ, -1 against 0, so a report lacking both fields can't pass as equal.
    EXPECT_EQ(report.value("coins", -1), report.value("coins_earned", 0));
    EXPECT_EQ(Prefs().value("Coins", -1), report.value("coins", 0));
    const auto earned = Outbox("coins");
    ASSERT_EQ(earned.size(), 1u);
    EXPECT_EQ(earned[0].value("status", ""), "earned");
    EXPECT_EQ(earned[0].value("level", ""), "Level_2");
    EXPECT_EQ(earned[0].value("amount", 0), report.value("coins_earned", 0));
}

TEST_F(RewardsRun, ALossLeavesTheCoinsAsTheyWere) {
    WritePrefs(R"({ "Coins": 300 })");
    // Play is pressed at frame 0 and nothing steers after that, which loses the level.
    const nlohmann::json report = Run({"--level", "2", "--press", "play@0", "--until-outcome"});
    ASSERT_EQ(report.value("outcome", ""), "lost") << report;
    EXPECT_EQ(report.value("coins_earned", -1), 0);
    EXPECT_EQ(report.value("coins", 0), 300);
    EXPECT_EQ(Prefs().value("Coins", 0), 300);
    EXPECT_TRUE(Outbox("coins").empty());
}

// Scripted presses: the shop opens, a look the coins pay for is bought and worn, a dearer one is refused,
// and the daily gift is taken; each leaves its analytics event.
TEST_F(RewardsRun, ScriptedPressesBuyALookRefuseADearerOneAndTakeTheGift) {
    WritePrefs(R"({ "Coins": 200 })");
    const nlohmann::json report = Run({"--press", "shop@2", "--press", "buy-2@6", "--press", "buy-3@10",
                                       "--press", "close@14", "--press", "gift@18", "--frames", "24"});
    // The look costs 150, leaving 50, too little for buy-3; the gift then adds 50, so 100 remain.
    // Earnings count only the gift, not the purchase.
    EXPECT_EQ(report.value("coins", 0), 200 - 150 + 50) << report;
    EXPECT_EQ(report.value("coins_earned", 0), 50);
    const nlohmann::json prefs = Prefs();
    EXPECT_EQ(prefs.value("SkinsOwned", ""), "sunny,mint");
    EXPECT_EQ(prefs.value("Skin", ""), "mint");
    EXPECT_EQ(prefs.value("GiftStreak", 0), 1);
    // One event for the purchase and one for the gift; the refused buy adds none.
    ASSERT_EQ(Outbox("coins").size(), 2u);
    EXPECT_EQ(Outbox("coins")[0].value("status", ""), "spent");
    EXPECT_EQ(Outbox("coins")[0].value("item", ""), "mint");
    EXPECT_EQ(Outbox("look").size(), 1u);
    EXPECT_EQ(Outbox("gift").size(), 1u);

    // Back with the coins short of every other look: the buy is refused and nothing changes.
    const nlohmann::json again =
        Run({"--press", "shop@2", "--press", "buy-8@6", "--press", "wear-1@10", "--frames", "14"});
    EXPECT_EQ(again.value("coins", 0), 100);
    EXPECT_EQ(Prefs().value("SkinsOwned", ""), "sunny,mint");
    EXPECT_EQ(Prefs().value("Skin", ""), "sunny") << "wear-1 put the first look back on";
}

TEST_F(RewardsRun, UnknownShopPressesAreRejectedWithTheirName) {
    for (const char* press : {"buy-0@3", "buy-9@3", "wear-x@3", "buy-02@3"}) {
        // Calls RunBinary directly because Run expects status 0, and these runs must end with 2.
        const RunResult run =
            RunBinary({"--headless", "--frames", "5", "--press", press, "--data-dir", dir.string()});
        EXPECT_EQ(run.status, 2) << press;
        EXPECT_NE(run.output.find("unknown button"), std::string::npos) << run.output;
    }
}

} // namespace
