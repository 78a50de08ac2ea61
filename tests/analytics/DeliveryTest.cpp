#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "../ui/JsonScene.h"
#include "LocalHttpServer.h"
#include "support/RunBinary.h"

// Whole runs of the game against a local endpoint: what autoplay plays arrives, once; what could not go
// waits for the next run; without a yes nothing is posted.
namespace {
namespace fs = std::filesystem;

struct Delivery : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = FreshDir(std::string("delivery_") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void Answer(int consent) {
        std::ofstream(dir / "prefs.json") << "{ \"AnalyticsConsent\": " << consent << " }";
    }
    RunResult Play(int level, const std::string& url) {
        return RunBinary({"--headless", "--level", std::to_string(level), "--autoplay", "--until-outcome",
                          "--data-dir", dir.string(), "--analytics-url", url});
    }
    fs::path Outbox() const { return dir / "analytics" / "outbox.jsonl"; }
    size_t OutboxSize() const {
        std::ifstream in(Outbox());
        size_t lines = 0;
        for (std::string line; std::getline(in, line);)
            lines += !line.empty();
        return lines;
    }
};

// (status, id) of each progression event, in order; and every event id differs.
std::vector<std::string> Progression(const std::vector<std::string>& events) {
    std::vector<std::string> out;
    std::set<std::string> ids;
    for (const std::string& line : events) {
        const nlohmann::json e = nlohmann::json::parse(line);
        EXPECT_TRUE(ids.insert(e.at("eventId").get<std::string>()).second) << line;
        if (e.at("type") != "progression") continue; // rewards (coins earned) go too, as they are
        out.push_back(e.at("status").get<std::string>() + " " + e.at("id").get<std::string>());
    }
    return out;
}

TEST_F(Delivery, ThreeAutoplayedLevelsArriveOnceAndTheReportShowsTheirFunnel) {
    LocalHttpServer server;
    Answer(1);
    for (int level = 0; level < 3; ++level) {
        const RunResult run = Play(level, server.Url());
        ASSERT_EQ(run.status, 0) << run.output;
    }
    const std::vector<std::string> events = server.Events();
    EXPECT_EQ(Progression(events),
              (std::vector<std::string>{"start Level_0", "complete Level_0", "start Level_1",
                                        "complete Level_1", "start Level_2", "complete Level_2"}));
    EXPECT_EQ(OutboxSize(), 0u);

    std::ofstream delivered(dir / "delivered.ndjson");
    for (const std::string& e : events)
        delivered << e << "\n";
    delivered.close();
    const RunResult table = RunBinary({"analytics-report", (dir / "delivered.ndjson").string()}, false);
    ASSERT_EQ(table.status, 0) << table.output;
    for (const char* level : {"Level_0", "Level_1", "Level_2"})
        EXPECT_NE(
            table.output.find(std::string(level) + "             1           1       0     100.0%      0.0%"),
            std::string::npos)
            << table.output;
    const RunResult json =
        RunBinary({"analytics-report", (dir / "delivered.ndjson").string(), "--format", "json"}, false);
    ASSERT_EQ(json.status, 0) << json.output;
    const nlohmann::json report = nlohmann::json::parse(json.output);
    EXPECT_EQ(report["levels"].size(), 3u);
    EXPECT_EQ(report["players"], 1);
    EXPECT_EQ(report["levels"][2]["completionRate"], 1.0);
}

TEST_F(Delivery, EventsWaitForADownEndpointAndGoOutOnceOnTheNextRun) {
    std::string downUrl;
    {
        LocalHttpServer gone;
        downUrl = gone.Url();
    }
    Answer(1);
    const RunResult down = Play(0, downUrl);
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_EQ(OutboxSize(), 3u); // start, the coins of the win, complete

    LocalHttpServer server;
    const RunResult next = Play(1, server.Url());
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(Progression(server.Events()), (std::vector<std::string>{"start Level_0", "complete Level_0",
                                                                      "start Level_1", "complete Level_1"}));
    EXPECT_EQ(OutboxSize(), 0u);
}

TEST_F(Delivery, WithoutAYesNothingIsPosted) {
    for (const int answer : {-1, 0}) { // not asked yet; no
        SCOPED_TRACE(answer);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (answer >= 0) Answer(answer);
        LocalHttpServer server;
        const RunResult run = Play(0, server.Url());
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(server.Requests(), 0);
        EXPECT_EQ(OutboxSize(), answer < 0 ? 3u : 0u) << "kept until asked; nothing kept after a no";
    }
}

// A URL that can never work stops the run at its start, naming the option, with status 2.
TEST_F(Delivery, AnEndpointThatCanNeverWorkIsRefusedAtTheStart) {
    for (const std::string& url :
         {std::string("file:///etc/passwd"), std::string("gopher://127.0.0.1/"), std::string("not a url"),
          std::string("http://127.0.0.1:0/e"), std::string("http://127.0.0.1:99999/e"),
          std::string("http://[::1/e"), std::string("http://%00/"),
          "http://127.0.0.1/" + std::string(100000, 'a')}) {
        const RunResult run = Play(0, url);
        EXPECT_EQ(run.status, 2) << url.substr(0, 40);
        EXPECT_NE(run.output.find("--analytics-url"), std::string::npos) << run.output.substr(0, 300);
    }
}

} // namespace
