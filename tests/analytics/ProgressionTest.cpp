/*
 * Follows a level event from the moment it is raised to its JSON line in analytics/outbox.jsonl,
 * and then out of that file once a transport has accepted it. The Analytics fixture loads a scene
 * with or without the progression handler, raises game flow events and reads the file back. The
 * AnalyticsOutbox tests drive a client directly on a folder of their own, where a plain file or a
 * link may stand in the way. FakeTransport takes the place of the network, so a test decides
 * whether a batch is accepted and can look at what was offered.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "../ui/JsonScene.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/ProgressionAnalyticsHandler.h"
#include "events/GameFlowEvents.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/app/DataDir.h"

namespace {

// Parsing throws on a line that is not whole JSON, a blank one included, so reading the file also
// checks its form. A missing file gives an empty list, just as an empty one does; tests that care
// about the difference ask exists() instead.
std::vector<nlohmann::json> ReadOutbox(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    return events;
}

struct Analytics : ::testing::Test {
    std::filesystem::path dir;
    Scene scene;
    GameFlowEvents* flow = nullptr;

    void SetUp() override {
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Set before Load creates the components, so that they find this folder from the start.
        DataDir::Set(scene, dir);
    }
    void Load(bool withHandler) {
        // The handler's entry brings its own leading comma, so the component list is valid JSON
        // with it and without it.
        LoadObjects(scene, std::string(R"([
            { "name": "Analytics", "components": [ { "type": "AnalyticsManager" } )") +
                               (withHandler ? R"(, { "type": "ProgressionAnalyticsHandler" } )" : "") +
                               "] } ]");
        // `flow` is null until this line: a test has to call Load before it raises anything.
        flow = &scene.Service<GameFlowEvents>();
        scene.RunFixedFrame();
    }
};

TEST_F(Analytics, StartFailStartCompleteReachTheOutboxInOrderWithOneIdentifier) {
    Load(true);
    flow->LevelStartEvent.Raise(4);
    flow->LevelFailEvent.Raise(4);
    flow->LevelStartEvent.Raise(4);
    flow->LevelCompletedEvent.Raise(4);
    // Not a progression event.
    flow->LevelRestartEvent.Raise(4);

    const auto events = ReadOutbox(dir / "analytics" / "outbox.jsonl");
    // Five events were raised and four are expected, since the restart leaves no line. The assert
    // also keeps the index into `statuses` within its four entries.
    ASSERT_EQ(events.size(), 4u);
    const char* statuses[] = {"start", "fail", "start", "complete"};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["type"], "progression");
        EXPECT_EQ(events[i]["status"], statuses[i]);
        EXPECT_EQ(events[i]["id"], "Level_4");
        EXPECT_EQ(events[i]["session"], AnalyticsClient::Of(scene).SessionId());
        const std::string time = events[i]["time"];
        // Ten characters of date, the T, twelve of time with milliseconds and the Z make 24.
        EXPECT_EQ(time.size(), 24u) << time; // 2026-01-31T12:00:00.000Z
        EXPECT_EQ(time.back(), 'Z');
    }
}

// The manager passes level events on to its own subscribers, but writing them is the handler's
// work. The sum of the levels received shows that only the completion came through, and once:
// counting the start too would give 3, a double delivery 4.
TEST_F(Analytics, ManagerEventsWithoutAHandlerDoNothing) {
    Load(false);
    AnalyticsManager& manager = *scene.FindObject("Analytics")->GetComponent<AnalyticsManager>();
    int forwarded = 0;
    manager.LevelCompletedEvent.Subscribe(
        Delegate<int32_t>::Lambda([&](int32_t level) { forwarded += level; }));
    flow->LevelStartEvent.Raise(1);
    flow->LevelCompletedEvent.Raise(2);
    EXPECT_EQ(forwarded, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics" / "outbox.jsonl"));
}

// The index goes in as it is, without padding or clamping, so a negative one keeps its sign.
TEST(LevelId, IsLevelAndTheIndexInDecimal) {
    EXPECT_EQ(ProgressionAnalyticsHandler::GetLevelId(0), "Level_0");
    EXPECT_EQ(ProgressionAnalyticsHandler::GetLevelId(12), "Level_12");
    EXPECT_EQ(ProgressionAnalyticsHandler::GetLevelId(-3), "Level_-3");
}

TEST(AnalyticsOutbox, AFailingWriteIsReportedAndNothingStops) {
    const std::filesystem::path dir = FreshDir("outbox_blocked");
    // A file where the analytics folder should be: nothing can be written below it.
    std::ofstream(dir / "analytics") << "in the way";
    AnalyticsClient client;
    client.Initialize(dir);
    EXPECT_FALSE(client.SendProgression(ProgressionStatus::Start, "Level_0"));
}

// An outbox that lives in dir/elsewhere, reached through a link: the analytics folder itself, or the
// outbox file inside a real analytics folder. Returns the folder the link points into.
std::filesystem::path PlantLinkedOutbox(const std::filesystem::path& dir, bool linkTheFolder,
                                        const std::string& content) {
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // The unnamed stream closes at the end of the statement, so the content is on disk before a
    // link points to it.
    std::ofstream(elsewhere / "outbox.jsonl") << content;
    if (linkTheFolder) {
        // A link keeps its target text as given, and a relative one is resolved from the link's
        // own folder, so `dir` has to be an absolute path here and in the other branch.
        std::filesystem::create_directory_symlink(elsewhere, dir / "analytics");
    } else {
        std::filesystem::create_directories(dir / "analytics");
        std::filesystem::create_symlink(elsewhere / "outbox.jsonl", dir / "analytics" / "outbox.jsonl");
    }
    return elsewhere;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// No consent is set, and other tests here store events without one, so the refusal comes from the
// link. Comparing the whole text would reveal an appended line as well as a replaced file.
TEST(AnalyticsOutbox, NothingIsWrittenThroughALink) {
    for (const bool linkTheFolder : {false, true}) {
        const std::filesystem::path dir =
            FreshDir(linkTheFolder ? "outbox_linked_dir" : "outbox_linked_file");
        const std::filesystem::path elsewhere = PlantLinkedOutbox(dir, linkTheFolder, "keep me\n");
        AnalyticsClient client;
        client.Initialize(dir);
        EXPECT_FALSE(client.SendProgression(ProgressionStatus::Start, "Level_0")) << linkTheFolder;
        EXPECT_EQ(ReadText(elsewhere / "outbox.jsonl"), "keep me\n") << linkTheFolder;
    }
}

// Records a batch before answering, so `uploads` counts attempts, the failed ones included.
struct FakeTransport : AnalyticsTransport {
    bool accept = true;
    std::vector<std::vector<std::string>> uploads;
    UploadResult Upload(const std::vector<std::string>& events) override {
        uploads.push_back(events);
        return {accept ? UploadOutcome::Accepted : UploadOutcome::Failed};
    }
};

// A failed upload must leave both lines in place, and the next flush must offer them again. That
// makes two attempts, the second holding the start and the fail in the order they were sent.
TEST(AnalyticsOutbox, WhatTheTransportAcceptedLeavesTheOutbox) {
    const std::filesystem::path dir = FreshDir("outbox_flush");
    AnalyticsClient client;
    client.Initialize(dir);
    client.SetConsent(AnalyticsConsent::Yes);
    FakeTransport transport;
    client.SetTransport(&transport);
    client.SendProgression(ProgressionStatus::Start, "Level_1");
    client.SendProgression(ProgressionStatus::Fail, "Level_1");

    transport.accept = false;
    EXPECT_FALSE(client.Flush());
    EXPECT_EQ(ReadOutbox(client.Outbox()).size(), 2u);

    transport.accept = true;
    EXPECT_TRUE(client.Flush());
    ASSERT_EQ(transport.uploads.size(), 2u);
    EXPECT_EQ(transport.uploads[1].size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(transport.uploads[1][1])["status"], "fail");
    EXPECT_TRUE(ReadOutbox(client.Outbox()).empty());
    // `transport` is declared after `client` and so is destroyed first; detaching it keeps the
    // client from holding a pointer to a dead object.
    client.SetTransport(nullptr);
    client.SetConsent(AnalyticsConsent::Unasked);
}

TEST(AnalyticsOutbox, AFlushNeitherReadsNorReplacesThroughALink) {
    for (const bool linkTheFolder : {false, true}) {
        const std::filesystem::path dir = FreshDir(linkTheFolder ? "flush_linked_dir" : "flush_linked_file");
        const std::filesystem::path elsewhere = PlantLinkedOutbox(dir, linkTheFolder, "{\"secret\":1}\n");
        AnalyticsClient client;
        client.Initialize(dir);
        // Without a yes nothing would be uploaded in any case; giving it leaves the link as the
        // reason for the refusal.
        client.SetConsent(AnalyticsConsent::Yes);
        FakeTransport transport;
        client.SetTransport(&transport);
        EXPECT_FALSE(client.Flush()) << linkTheFolder;
        client.SetTransport(nullptr);
        client.SetConsent(AnalyticsConsent::Unasked);
        EXPECT_TRUE(transport.uploads.empty()) << linkTheFolder;
        EXPECT_EQ(ReadText(elsewhere / "outbox.jsonl"), "{\"secret\":1}\n") << linkTheFolder;
        EXPECT_EQ(std::filesystem::directory_iterator(elsewhere)->path().filename(), "outbox.jsonl");
    }
}

} // namespace
