// What may stand at the outbox's place on disk: a FIFO, a cut-off line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "../ui/JsonScene.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsTransport.h"

namespace {

struct AcceptAll : AnalyticsTransport {
    int uploads = 0;
    UploadResult Upload(const std::vector<std::string>&) override {
        ++uploads;
        return {UploadOutcome::Accepted};
    }
};

// Neither an event nor a flush waits on a FIFO at the outbox's name: they fail, and the game goes on.
TEST(OutboxFile, AFifoInItsPlaceIsRefusedWithoutWaiting) {
    const std::filesystem::path dir = FreshDir("outbox_fifo");
    std::filesystem::create_directories(dir / "analytics");
    ASSERT_EQ(::mkfifo((dir / "analytics" / "outbox.jsonl").c_str(), 0600), 0);
    AnalyticsClient client;
    client.Initialize(dir);
    EXPECT_FALSE(client.SendProgression(ProgressionStatus::Start, "Level_0"));
    AcceptAll transport;
    client.SetTransport(&transport);
    EXPECT_FALSE(client.Flush());
    client.SetTransport(nullptr);
    EXPECT_EQ(transport.uploads, 0);
}

// A write cut short left a last line without its newline: the next event still gets a line of its own.
TEST(OutboxFile, AnEventAfterACutOffLineStartsALineOfItsOwn) {
    const std::filesystem::path dir = FreshDir("outbox_cut");
    std::filesystem::create_directories(dir / "analytics");
    std::ofstream(dir / "analytics" / "outbox.jsonl") << "{\"type\":\"progression\"}\n{\"type\":\"prog";
    AnalyticsClient client;
    client.Initialize(dir);
    ASSERT_TRUE(client.SendProgression(ProgressionStatus::Complete, "Level_3"));
    ASSERT_TRUE(client.SendProgression(ProgressionStatus::Start, "Level_4"));
    std::ifstream in(client.Outbox());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"type\":\"prog"); // kept for what it is
    EXPECT_EQ(nlohmann::json::parse(lines[2])["id"], "Level_3");
    EXPECT_EQ(nlohmann::json::parse(lines[3])["id"], "Level_4");
}

} // namespace
