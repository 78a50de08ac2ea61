// What the outbox keeps and what a flush removes: sent events leave by where they stood in the file they
// were read from, never by position in a file changed meanwhile; the outbox is bounded in size and age.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../ui/JsonScene.h"
#include "FileLines.h"
#include "LocalHttpServer.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/analytics/native/AnalyticsUploader.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string Id(const std::string& event) {
    return nlohmann::json::parse(event).value("id", "?");
}

struct Recorder : AnalyticsTransport {
    std::vector<std::string> sent;
    UploadResult Upload(const std::vector<std::string>& events) override {
        sent.insert(sent.end(), events.begin(), events.end());
        return {UploadOutcome::Accepted};
    }
};

// Bytes this process has handed to write() so far.
long long BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return -1;
}

struct Outbox : ::testing::Test {
    AnalyticsClient client;
    fs::path dir;
    void SetUp() override {
        dir =
            FreshDir(std::string("bound_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        client.Initialize(dir);
    }
    void TearDown() override {
        client.SetConsent(AnalyticsConsent::Unasked);
        client.SetOutboxLimits(OutboxLimits{});
    }
    void Send(int from, int count) {
        for (int i = from; i < from + count; ++i)
            ASSERT_TRUE(client.SendProgression(ProgressionStatus::Start, "Level_" + std::to_string(i)));
    }
    // A new run on the same folder: the client moves away and back.
    void Restart() {
        client.Initialize(dir / "elsewhere");
        client.Initialize(dir);
    }
};

// A no then a yes while a batch is in flight: when the old batch is accepted, the new events stay.
TEST_F(Outbox, ConsentOffAndOnDuringAnUploadLosesNoNewEvent) {
    LocalHttpServer server;
    AnalyticsConfig config;
    config.url = server.Url();
    config.retryFirstSeconds = 0.05;
    config.timeoutSeconds = 20;
    client.SetConsent(AnalyticsConsent::Yes);
    server.SetMode(LocalHttpServer::Mode::Slow);
    AnalyticsUploader uploader(client, config);
    Send(0, 3);
    ASSERT_TRUE(server.WaitForRequests(1, 10));
    client.SetConsent(AnalyticsConsent::No);
    client.SetConsent(AnalyticsConsent::Yes);
    Send(10, 4);
    server.SetMode(LocalHttpServer::Mode::Accept);
    server.Release();
    ASSERT_TRUE(server.WaitForEvents(4, 10));
    std::vector<std::string> ids;
    for (int i = 0; i < 100 && ids.size() < 4; ++i) {
        ids.clear();
        for (const std::string& e : server.Events())
            if (std::stoi(Id(e).substr(6)) >= 10) ids.push_back(Id(e));
        std::this_thread::sleep_for(20ms);
    }
    uploader.Stop(2000ms);
    EXPECT_EQ(ids, (std::vector<std::string>{"Level_10", "Level_11", "Level_12", "Level_13"}));
    EXPECT_TRUE(FileLines(client.Outbox()).empty());
}

// An accepted batch costs what the batch is, not what is left behind it; what was sent never comes again,
// in this run or the next.
TEST_F(Outbox, AnAcceptedBatchLeavesWithoutRewritingTheRest) {
    {
        std::ofstream out(client.Outbox());
        for (int i = 0; i < 5000; ++i)
            out << nlohmann::json{{"type", "progression"},
                                  {"id", "Level_" + std::to_string(i)},
                                  {"eventId", std::to_string(i)},
                                  {"pad", std::string(200, 'x')}}
                       .dump()
                << "\n";
    }
    client.SetConsent(AnalyticsConsent::Yes);
    Recorder transport;
    const long long before = BytesWritten();
    ASSERT_EQ(client.Flush(transport, 50), FlushResult::Sent);
    const long long written = BytesWritten() - before;
    EXPECT_LT(written, 4096) << "an outbox of 1.3 MB behind the batch";
    ASSERT_EQ(client.Flush(transport, 50), FlushResult::Sent);
    Restart();
    ASSERT_EQ(client.Flush(transport, 50), FlushResult::Sent);
    ASSERT_EQ(transport.sent.size(), 150u);
    for (size_t i = 0; i < transport.sent.size(); ++i)
        ASSERT_EQ(Id(transport.sent[i]), "Level_" + std::to_string(i));
    while (client.Flush(transport, 500) == FlushResult::Sent) {
    }
    EXPECT_EQ(transport.sent.size(), 5000u);
    EXPECT_FALSE(fs::exists(client.Outbox()));
}

// Without an answer events pile up only to the bound: the oldest go first, at the start of a run (and
// within a run at twice the bound); with the yes the endpoint is told how many went.
TEST_F(Outbox, ItIsBoundedAndTheDroppedAreCountedForTheEndpoint) {
    OutboxLimits limits;
    limits.maxBytes = 8 << 10;
    client.SetOutboxLimits(limits);
    Send(0, 200); // about 60 KB of events
    EXPECT_LE(fs::file_size(client.Outbox()), 2 * limits.maxBytes + 1024);
    Restart();
    EXPECT_LE(fs::file_size(client.Outbox()), limits.maxBytes);
    const std::vector<std::string> kept = FileLines(client.Outbox());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(Id(kept.back()), "Level_199") << "the newest stay";
    const long long dropped = 200 - static_cast<long long>(kept.size());

    client.SetConsent(AnalyticsConsent::Yes);
    const std::vector<std::string> after = FileLines(client.Outbox());
    ASSERT_EQ(after.size(), kept.size() + 1);
    const nlohmann::json report = nlohmann::json::parse(after.back());
    EXPECT_EQ(report["type"], "outbox");
    EXPECT_EQ(report["status"], "dropped");
    EXPECT_EQ(report["count"], dropped);
    client.SetConsent(AnalyticsConsent::Yes);
    EXPECT_EQ(FileLines(client.Outbox()).size(), after.size()) << "told once";
}

// Events older than the age bound go at the start of a run, oldest first, and are counted too.
TEST_F(Outbox, EventsPastTheAgeBoundGoAtTheStartOfARun) {
    const auto ago = [](int days) {
        const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() -
                                                                   std::chrono::hours(24) * days);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
        return std::string(text);
    };
    {
        std::ofstream out(client.Outbox());
        for (const int days : {90, 45, 31, 29, 2})
            out << nlohmann::json{{"type", "progression"},
                                  {"id", "Level_" + std::to_string(days)},
                                  {"time", ago(days)}}
                       .dump()
                << "\n";
    }
    Restart();
    std::vector<std::string> ids;
    for (const std::string& e : FileLines(client.Outbox()))
        ids.push_back(Id(e));
    EXPECT_EQ(ids, (std::vector<std::string>{"Level_29", "Level_2"}));
    EXPECT_EQ(FileLines(dir / "analytics" / "dropped"), (std::vector<std::string>{"3"}));
}

} // namespace
