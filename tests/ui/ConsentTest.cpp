#include <gtest/gtest.h>

#include <filesystem>

#include "analytics/PlayDataConsent.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/app/DataDir.h"
#include "platform/ui/Text.h"
#include "support/GameScene.h"

namespace {
namespace fs = std::filesystem;

struct Consent : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ScriptedTouches> touches;

    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("wr_consent_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        scene.reset();
        fs::remove_all(dir);
    }
    void Start(std::map<int64_t, std::string> script) {
        scene.reset();
        scene = std::make_unique<Scene>();
        touches = std::make_unique<ScriptedTouches>(*scene, std::move(script));
        LoadGame(*scene, *touches, 0, dir);
    }
    PreferenceStore& Prefs() { return PreferenceStore::Of(*scene); }
    AnalyticsClient& Client() { return AnalyticsClient::Of(*scene); }
    void RunTo(int64_t end) {
        while (scene->GetTime().frameCount < end)
            scene->RunFixedFrame();
    }
    GameObject& At(const std::string& path) {
        return scene->FindObject("Canvas")->GetTransform().Find(path)->GetGameObject();
    }
    bool Asking() { return At("MainPanel/Consent").ActiveSelf(); }
    std::string ShareState() {
        return At("SettingsPanel/Dialog/Card/Share/State").GetComponent<Text>()->GetText();
    }
};

// Asked once: events wait on the device until the yes; a stored yes skips the question on the next start;
// the settings switch takes it back (emptying the outbox) and gives it again.
TEST_F(Consent, AYesIsAskedOnceAndTheSettingsChangeIt) {
    Start({{3, "MainPanel/Consent/Yes"}});
    RunTo(2);
    EXPECT_TRUE(Asking()) << "the first start asks";
    EXPECT_EQ(Client().Consent(), AnalyticsConsent::Unasked);
    RunTo(6);
    EXPECT_FALSE(Asking());
    EXPECT_EQ(Prefs().GetInt(PlayDataConsent::Key, -1), 1);
    EXPECT_EQ(Client().Consent(), AnalyticsConsent::Yes);
    const std::string player = Prefs().GetString(PlayDataConsent::PlayerKey);
    EXPECT_EQ(player.size(), 32u);

    Start({{3, "MainPanel/Gear"}, {6, "SettingsPanel/Dialog/Card/Share"}, {9, "MainPanel/Play"}});
    RunTo(1);
    EXPECT_FALSE(Asking()) << "a stored yes skips the question";
    RunTo(5);
    EXPECT_EQ(ShareState(), "ON");
    Client().SendProgression(ProgressionStatus::Start, "Level_0");
    ASSERT_TRUE(fs::exists(Client().Outbox()));
    RunTo(8);
    EXPECT_EQ(ShareState(), "OFF");
    EXPECT_EQ(Prefs().GetInt(PlayDataConsent::Key, -1), 0);
    EXPECT_EQ(Client().Consent(), AnalyticsConsent::No);
    EXPECT_FALSE(fs::exists(Client().Outbox())) << "a no empties the outbox";
    EXPECT_FALSE(Prefs().HasKey(PlayDataConsent::PlayerKey))
        << "and forgets the player number";

    Start({{3, "MainPanel/Gear"}, {6, "SettingsPanel/Dialog/Card/Share"}});
    RunTo(1);
    EXPECT_FALSE(Asking()) << "a stored no is an answer too";
    RunTo(8);
    EXPECT_EQ(ShareState(), "ON");
    EXPECT_EQ(Client().Consent(), AnalyticsConsent::Yes);
    EXPECT_NE(Prefs().GetString(PlayDataConsent::PlayerKey), player) << "a new player number";
}

// The question does not stand in the way of play: a level started before any answer is kept, the
// question comes again on the next start, and a no there drops what was kept and keeps nothing more.
TEST_F(Consent, AnUnansweredQuestionComesBackAndANoDropsWhatWasKept) {
    Start({{2, "MainPanel/Play"}});
    RunTo(150);
    EXPECT_TRUE(fs::exists(Client().Outbox())) << "the level's start waits on the device";

    Start({{3, "MainPanel/Consent/No"}});
    RunTo(2);
    EXPECT_TRUE(Asking()) << "not answered yet: asked again";
    RunTo(6);
    EXPECT_FALSE(Asking());
    EXPECT_EQ(Prefs().GetInt(PlayDataConsent::Key, -1), 0);
    EXPECT_FALSE(fs::exists(Client().Outbox()));
    EXPECT_FALSE(Client().SendProgression(ProgressionStatus::Complete, "Level_0"));
    EXPECT_FALSE(fs::exists(Client().Outbox()));
}

// An odd stored value is no answer: it neither empties the outbox nor lets anything go; it asks again.
TEST_F(Consent, AnOddStoredValueAsksAgain) {
    StorePreference(dir, PlayDataConsent::Key, 5);
    Start({});
    RunTo(2);
    EXPECT_TRUE(Asking());
    EXPECT_EQ(Client().Consent(), AnalyticsConsent::Unasked);
}

} // namespace
