// What the uploader does with answers other than a plain 2xx: a refused event, a bad line, a redirect, a
// Retry-After, an endpoint that never answers; and that a run's first failure is a warning.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>
#include <thread>

#include "../ui/JsonScene.h"
#include "FileLines.h"
#include "LocalHttpServer.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/native/AnalyticsUploader.h"

namespace {

using namespace std::chrono_literals;
using Mode = LocalHttpServer::Mode;

std::vector<std::string> Ids(const std::vector<std::string>& events) {
    std::vector<std::string> ids;
    for (const std::string& e : events)
        ids.push_back(nlohmann::json::parse(e).value("id", "?"));
    return ids;
}

struct Answers : ::testing::Test {
    LocalHttpServer server;
    AnalyticsClient client;
    AnalyticsConfig config;
    std::filesystem::path dir;

    void SetUp() override {
        dir = FreshDir(std::string("answers_") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        client.Initialize(dir);
        client.SetConsent(AnalyticsConsent::Yes);
        config.url = server.Url();
        config.retryFirstSeconds = 0.05;
        config.retryMaxSeconds = 0.2;
        config.timeoutSeconds = 20;
    }
    void TearDown() override { client.SetConsent(AnalyticsConsent::Unasked); }

    void Send(int from, int count, nlohmann::json extra = nlohmann::json::object()) {
        for (int i = from; i < from + count; ++i) {
            nlohmann::json event = {
                {"type", "progression"}, {"status", "start"}, {"id", "Level_" + std::to_string(i)}};
            event.update(extra);
            ASSERT_TRUE(client.SendEvent(event));
        }
    }
    std::filesystem::path File(const char* name) const { return dir / "analytics" / name; }
};

// A cut-off line goes aside, and an event the endpoint refuses is found by splitting the batch and dropped
// alone: the rest arrives, and later events are not held up behind them.
TEST_F(Answers, OneBadLineOrOneRefusedEventNeverBlocksTheRest) {
    Send(0, 2);
    std::ofstream(client.Outbox(), std::ios::app) << "{\"type\":\"progression\",\"id\":\"Lev";
    Send(2, 1); // starts a line of its own after the cut-off one
    Send(3, 1, {{"refuse", true}});
    Send(4, 3);
    server.SetMode(Mode::Validate);
    config.batchSize = 50;
    AnalyticsUploader uploader(client, config);
    ASSERT_TRUE(server.WaitForEvents(6, 10));
    Send(7, 1);
    ASSERT_TRUE(server.WaitForEvents(7, 10));
    uploader.Stop(2000ms);
    EXPECT_EQ(Ids(server.Events()), (std::vector<std::string>{"Level_0", "Level_1", "Level_2", "Level_4",
                                                              "Level_5", "Level_6", "Level_7"}));
    EXPECT_TRUE(FileLines(client.Outbox()).empty());
    const std::vector<std::string> rejected = FileLines(File("rejected"));
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[0], "{\"type\":\"progression\",\"id\":\"Lev");
    EXPECT_EQ(nlohmann::json::parse(rejected[1])["id"], "Level_3");
}

// An endpoint that refuses every request (a wrong path, no access) has refused no event in particular:
// nothing is dropped, everything waits.
TEST_F(Answers, AnEndpointThatRefusesEverythingDropsNothing) {
    for (const int status : {404, 403, 400}) {
        SCOPED_TRACE(status);
        server.SetAnswer(status, "");
        const int before = server.Requests();
        Send(0, 3);
        const std::vector<std::string> kept = FileLines(client.Outbox());
        AnalyticsUploader uploader(client, config);
        ASSERT_TRUE(server.WaitForRequests(before + 8, 10));
        uploader.Stop(2000ms);
        EXPECT_EQ(FileLines(client.Outbox()), kept);
        EXPECT_FALSE(std::filesystem::exists(File("rejected")));
        client.ClearOutbox();
    }
}

// The file of set-aside lines stays within its bound however many bad lines come.
TEST_F(Answers, TheRejectedFileIsBounded) {
    OutboxLimits limits;
    limits.rejectedMaxBytes = 16 << 10;
    client.SetOutboxLimits(limits);
    {
        std::ofstream out(client.Outbox());
        for (int i = 0; i < 40; ++i)
            out << "not json " << std::string(2000, 'x') << "\n";
    }
    Send(0, 1);
    AnalyticsUploader uploader(client, config);
    ASSERT_TRUE(server.WaitForEvents(1, 10));
    uploader.Stop(2000ms);
    client.SetOutboxLimits(OutboxLimits{});
    EXPECT_LE(std::filesystem::file_size(File("rejected")), limits.rejectedMaxBytes);
    EXPECT_GE(FileLines(File("rejected")).size(), 7u);
    EXPECT_EQ(Ids(server.Events()), (std::vector<std::string>{"Level_0"}));
}

// A redirect within the endpoint's origin is followed; one to another origin (here another port of the
// same host) delivers nothing there, and the events stay.
TEST_F(Answers, ARedirectIsFollowedOnlyWithinTheOrigin) {
    LocalHttpServer elsewhere;
    server.SetAnswer(307, "Location: " + elsewhere.Url() + "\r\n");
    Send(0, 2);
    const std::vector<std::string> kept = FileLines(client.Outbox());
    {
        AnalyticsUploader uploader(client, config);
        ASSERT_TRUE(server.WaitForRequests(3, 10));
        uploader.Stop(2000ms);
        EXPECT_GE(uploader.Failures(), 1);
    }
    EXPECT_EQ(elsewhere.Requests(), 0);
    EXPECT_EQ(FileLines(client.Outbox()), kept);

    server.SetAnswer(308, "Location: /moved\r\n"); // same origin: the endpoint's own port, another path
    AnalyticsUploader uploader(client, config);
    ASSERT_TRUE(server.WaitForEvents(2, 10));
    uploader.Stop(2000ms);
    EXPECT_EQ(server.Events(), kept);
    EXPECT_TRUE(FileLines(client.Outbox()).empty());
    EXPECT_EQ(elsewhere.Requests(), 0);
}

// Retry-After (seconds or an HTTP date) on a 429 or a 503 holds every upload, this run's and the next
// runs', until then; never more than a day.
TEST_F(Answers, RetryAfterHoldsUploadsAcrossRunsUpToADay) {
    const auto inTwoHours = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + 2h);
    std::tm utc{};
    gmtime_r(&inTwoHours, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    const struct {
        int status;
        std::string value;
        double hours; // the expected hold
    } cases[] = {{429, "3600", 1}, {503, "3600", 1}, {429, date, 2}, {503, "9999999", 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.value);
        server.SetAnswer(c.status, "Retry-After: " + c.value + "\r\n");
        const int before = server.Requests();
        Send(0, 1);
        {
            AnalyticsUploader uploader(client, config);
            ASSERT_TRUE(server.WaitForRequests(before + 1, 10));
            std::this_thread::sleep_for(400ms); // room for several tries after 50 ms
            uploader.Stop(0ms);
        }
        const double held = std::chrono::duration<double, std::ratio<3600>>(client.UploadNotBefore() -
                                                                            std::chrono::system_clock::now())
                                .count();
        EXPECT_NEAR(held, c.hours, 0.01);
        {
            AnalyticsUploader nextRun(client, config);
            Send(1, 1);
            std::this_thread::sleep_for(300ms);
            nextRun.Stop(1000ms);
        }
        EXPECT_EQ(server.Requests(), before + 1) << "no try before the time the endpoint asked for";
        EXPECT_EQ(FileLines(client.Outbox()).size(), 2u);
        client.ClearOutbox();
        std::filesystem::remove(File("not-before"));
    }
}

// Quitting never waits for an endpoint that does not answer: the request is cut off and its batch stays
// for the next run. (How long a quit takes is measured in bench/outbox_bench.cpp.)
TEST_F(Answers, QuittingCutsOffAHungRequestAndKeepsItsBatch) {
    server.SetMode(Mode::Slow);
    Send(0, 3);
    const std::vector<std::string> kept = FileLines(client.Outbox());
    auto uploader = std::make_unique<AnalyticsUploader>(client, config);
    ASSERT_TRUE(server.WaitForRequests(1, 10));
    auto stopped = std::async(std::launch::async, [&] { uploader->Stop(400ms); });
    ASSERT_EQ(stopped.wait_for(30s), std::future_status::ready) << "the quit waited for the endpoint";
    EXPECT_EQ(server.Held(), 1) << "the endpoint was still holding the request";
    EXPECT_EQ(FileLines(client.Outbox()), kept);
    server.SetMode(Mode::Accept);
    server.Release(); // the held request's answer goes nowhere
    uploader = std::make_unique<AnalyticsUploader>(client, config);
    ASSERT_TRUE(server.WaitForEvents(6, 10));
    uploader->Stop(2000ms);
    const std::vector<std::string> events = server.Events();
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()), kept) << "sent again by the next run";
    EXPECT_TRUE(FileLines(client.Outbox()).empty());
}

// The first failure of a run is a warning, once; the later ones are debug lines.
TEST_F(Answers, TheFirstUploadFailureIsAWarningOnce) {
    std::ostringstream log;
    const auto previous = spdlog::default_logger();
    auto logger =
        std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
    logger->set_pattern("%l %v");
    logger->set_level(spdlog::level::debug);
    spdlog::set_default_logger(logger);
    server.SetMode(Mode::Refuse);
    Send(0, 1);
    {
        AnalyticsUploader uploader(client, config);
        for (int i = 0; i < 500 && uploader.Failures() < 3; ++i)
            std::this_thread::sleep_for(20ms);
        uploader.Stop(0ms);
        EXPECT_GE(uploader.Failures(), 3);
    }
    spdlog::set_default_logger(previous);
    std::istringstream lines(log.str());
    int warnings = 0, debugs = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("upload") == std::string::npos) continue;
        warnings += line.rfind("warning ", 0) == 0;
        debugs += line.rfind("debug ", 0) == 0;
    }
    EXPECT_EQ(warnings, 1) << log.str();
    EXPECT_GE(debugs, 2) << log.str();
    EXPECT_NE(log.str().find("500"), std::string::npos) << log.str();
}

} // namespace
