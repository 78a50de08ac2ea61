/*
 * Runs the uploader against a real local HTTP server and checks what is posted, how often, and
 * what stays in the outbox. The client appends events to the file, the uploader's worker posts
 * them in batches, and lines leave once the server has accepted them. Tests switch the server's
 * mode, wait on its counters rather than on fixed times where they can, and stop the uploader
 * before their final checks. Consent decides whether anything is posted or even kept.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "../ui/JsonScene.h"
#include "FileLines.h"
#include "LocalHttpServer.h"
#include "analytics/AnalyticsManager.h"
#include "events/GameFlowEvents.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/native/AnalyticsUploader.h"
#include "platform/app/DataDir.h"

namespace {

using namespace std::chrono_literals;
using Mode = LocalHttpServer::Mode;

struct Upload : ::testing::Test {
    LocalHttpServer server;
    Scene scene;
    // Bound to the client that belongs to `scene`, so `scene` has to be declared above it.
    AnalyticsClient& client = AnalyticsClient::Of(scene);
    AnalyticsConfig config;

    void SetUp() override {
        const std::filesystem::path dir = FreshDir(
            std::string("upload_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        DataDir::Set(scene, dir);
        client.Initialize(dir);
        client.SetConsent(AnalyticsConsent::Yes);
        config.url = server.Url();
        // Short waits between tries let several retries fit into a test's ten-second limit, while
        // the long timeout keeps a held request open for the whole slow-endpoint test.
        config.retryFirstSeconds = 0.05;
        config.retryMaxSeconds = 0.2;
        config.timeoutSeconds = 20;
    }
    void TearDown() override { client.SetConsent(AnalyticsConsent::Unasked); }

    // Events come in pairs, a start then a complete for each level: Send(3) gives start Level_0,
    // complete Level_0, start Level_1. A failing ASSERT here leaves only this helper, not the test
    // that called it.
    void Send(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(client.SendProgression(i % 2 ? ProgressionStatus::Complete : ProgressionStatus::Start,
                                               "Level_" + std::to_string(i / 2)));
    }
};

TEST_F(Upload, AnOutboxGoesOutInBatchesOnceEachAndInOrder) {
    // Kept by an earlier run: the upload starts with a backlog, so it goes in full batches.
    Send(8);
    const std::vector<std::string> kept = FileLines(client.Outbox());
    config.batchSize = 3;
    config.gzipFromBytes = 600; // a full batch (about 690 bytes) is larger, the last one (two) smaller
    AnalyticsUploader uploader(client, config);
    ASSERT_TRUE(server.WaitForEvents(8, 10));
    // The server can count the last events before the client has had the answer and removed them,
    // so the worker is stopped before the outbox is read.
    uploader.Stop(2000ms);
    // Eight events in batches of three go out as 3 + 3 + 2; the two full batches pass the gzip
    // threshold and the last one does not.
    EXPECT_EQ(server.Requests(), 3);
    EXPECT_EQ(server.Gzipped(), 2);
    EXPECT_EQ(server.Events(), kept) << "each event once, as it was kept, in order";
    EXPECT_TRUE(FileLines(client.Outbox()).empty());
}

TEST_F(Upload, ARefusedOrDroppedBatchStaysForTheNextTry) {
    for (const Mode failure : {Mode::Refuse, Mode::Drop}) {
        SCOPED_TRACE(failure == Mode::Refuse ? "500" : "dropped connection");
        server.SetMode(failure);
        // Both failure modes use the same server, whose counters and events carry over, so the
        // checks are made against the values at the start of each pass.
        const int before = server.Requests();
        const size_t delivered = server.Events().size();
        AnalyticsUploader uploader(client, config);
        Send(2);
        const std::vector<std::string> kept = FileLines(client.Outbox());
        // The arrival of a third request means that the first two have already ended in failure,
        // which is why at least 2 can be expected next; the third may still be open.
        ASSERT_TRUE(server.WaitForRequests(before + 3, 10)) << "it tries again, after backing off";
        EXPECT_GE(uploader.Failures(), 2);
        EXPECT_EQ(FileLines(client.Outbox()), kept);
        EXPECT_EQ(server.Events().size(), delivered);

        server.SetMode(Mode::Accept);
        ASSERT_TRUE(server.WaitForEvents(delivered + 2, 10));
        uploader.Stop(2000ms);
        const std::vector<std::string> events = server.Events();
        EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(delivered), events.end()),
                  kept);
        EXPECT_TRUE(FileLines(client.Outbox()).empty());
        // One accepted batch sets the failure count back to zero.
        EXPECT_EQ(uploader.Failures(), 0);
    }
}

// The game's thread only appends and wakes the worker: frames and events go on while a request hangs.
TEST_F(Upload, ASlowEndpointNeverHoldsUpTheGame) {
    LoadObjects(scene, R"([
        { "name": "Analytics", "components": [ { "type": "AnalyticsManager" },
                                               { "type": "ProgressionAnalyticsHandler" } ] } ])");
    scene.RunFixedFrame();
    client.SetConsent(AnalyticsConsent::Yes); // the handler applied the stored answer (none)
    GameFlowEvents& flow = scene.Service<GameFlowEvents>();
    server.SetMode(Mode::Slow);
    AnalyticsUploader uploader(client, config);
    flow.LevelStartEvent.Raise(0);
    // Waits until the first request has arrived, so that the frames below really run while it
    // hangs.
    ASSERT_TRUE(server.WaitForRequests(1, 10));
    for (int frame = 0; frame < 120; ++frame) {
        scene.RunFixedFrame();
        // Frames 0, 20, 40, 60, 80 and 100 each raise one completion, for levels 0 to 5.
        if (frame % 20 == 0) flow.LevelCompletedEvent.Raise(frame / 20);
    }
    EXPECT_EQ(server.Held(), 1) << "the first request still hangs after 120 frames and 6 more events";
    // The start in flight plus the six completions: an event stays in the file until its batch is
    // accepted.
    EXPECT_EQ(FileLines(client.Outbox()).size(), 7u);
    EXPECT_TRUE(server.Events().empty());

    server.Release();
    ASSERT_TRUE(server.WaitForEvents(7, 10));
    uploader.Stop(2000ms);
    EXPECT_EQ(server.Events().size(), 7u);
    EXPECT_TRUE(FileLines(client.Outbox()).empty());
}

TEST_F(Upload, WithoutAYesNothingIsPostedAndANoEmptiesTheOutbox) {
    // SetUp gave a yes; it has to be withdrawn before the uploader exists, or the worker would be
    // free to post.
    client.SetConsent(AnalyticsConsent::Unasked);
    AnalyticsUploader uploader(client, config);
    Send(3);
    std::this_thread::sleep_for(200ms); // room for a wrong upload to happen
    EXPECT_EQ(FileLines(client.Outbox()).size(), 3u) << "kept until the player answers";

    client.SetConsent(AnalyticsConsent::No);
    EXPECT_FALSE(std::filesystem::exists(client.Outbox()));
    EXPECT_FALSE(client.SendProgression(ProgressionStatus::Start, "Level_9"));
    EXPECT_FALSE(std::filesystem::exists(client.Outbox())) << "nothing is kept after a no";
    uploader.Stop(2000ms);
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(Upload, EveryEventCarriesItsIdSessionDaysPlatformAndVersion) {
    client.SetDaysSinceFirstStart(3);
    client.SetPlayer("p1");
    // Only the event's own fields are given here; the client adds the id, session, days, player,
    // platform and version checked below.
    ASSERT_TRUE(client.SendEvent({{"type", "reward"}, {"kind", "coins"}, {"amount", 12}}));
    Send(1);
    AnalyticsUploader uploader(client, config);
    ASSERT_TRUE(server.WaitForEvents(2, 10));
    uploader.Stop(2000ms);
    // Put back only after the worker has stopped. The checks below read the bodies the server
    // kept, so they still see 3 and p1.
    client.SetDaysSinceFirstStart(0);
    client.SetPlayer("");
    const std::vector<std::string> events = server.Events();
    const nlohmann::json reward = nlohmann::json::parse(events[0]), start = nlohmann::json::parse(events[1]);
    EXPECT_EQ(reward["type"], "reward");
    EXPECT_EQ(reward["amount"], 12) << "any kept event goes out as it is";
    for (const nlohmann::json& e : {reward, start}) {
        EXPECT_EQ(e["days"], 3);
        EXPECT_EQ(e["player"], "p1");
        EXPECT_EQ(e["platform"], "native");
        EXPECT_EQ(e["session"], client.SessionId());
        EXPECT_FALSE(e["version"].get<std::string>().empty());
        EXPECT_EQ(e["eventId"].get<std::string>().size(), 32u);
    }
    EXPECT_NE(reward["eventId"], start["eventId"]);
}

} // namespace
