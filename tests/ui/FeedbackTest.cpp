#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "camera/ShakeableTransform.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "flow/LevelManager.h"
#include "platform/audio/AudioService.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"
#include "sound/SoundFiles.h"
#include "support/GameScene.h"
#include "support/RunBinary.h"
#include "ui/GameSettings.h"

namespace {
namespace fs = std::filesystem;

// Level 2 won by two taps; the same script without taps loses level 1 at its first corner.
const std::map<int64_t, std::string> WinLevelTwo{{0, "MainPanel/Play"}, {180, ""}, {420, ""}};
const std::map<int64_t, std::string> LoseLevelOne{{0, "MainPanel/Play"}};

// Pulses with the frame they were asked for in.
class FramedHaptics : public Haptics {
public:
    explicit FramedHaptics(const Time& time) : _time(time) {}
    void Vibrate(int64_t ms) override { pulses.push_back({_time.frameCount, ms}); }
    std::vector<std::pair<int64_t, int64_t>> pulses;

private:
    const Time& _time;
};

struct Feedback : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ScriptedTouches> touches;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("wr_feedback_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        scene.reset();
        fs::remove_all(dir);
    }
    void Start(int level, std::map<int64_t, std::string> script) {
        scene.reset();
        scene = std::make_unique<Scene>();
        touches = std::make_unique<ScriptedTouches>(*scene, std::move(script));
        LoadGame(*scene, *touches, level, dir);
    }
    // Runs frames up to (not including) `end`, calling `check` after each.
    void RunTo(int64_t end, const std::function<void()>& check = {}) {
        while (scene->GetTime().frameCount < end) {
            scene->RunFixedFrame();
            if (check) check();
        }
    }
    Text& TextAt(const std::string& path) {
        return *scene->FindObject("Canvas")->GetTransform().Find(path)->GetGameObject().GetComponent<Text>();
    }
    size_t Crowd() const { return PlayerGroupManager::Instance().CurrentPlayers().size(); }
};

// The counter shows the crowd's size whenever the start screen is gone; a gate's joins float up as one
// "+N" with N the joins of that gate; the number swells after joins and turns red when runners go.
TEST_F(Feedback, CounterFollowsTheCrowdWithPopsAndFlashes) {
    Start(1, WinLevelTwo);
    std::vector<int64_t> joins;
    PlayerCreationManager::Instance().PlayerAddedEvent.Subscribe(
        Event<glm::vec3, bool>::Handler::Lambda([&](glm::vec3, bool gate) {
            if (gate) joins.push_back(scene->GetTime().frameCount);
        }));
    Text& count = TextAt("CrowdCounter/Badge/Count");
    const float baseSize = count.FontSize();
    const glm::vec4 baseColor = count.Color();
    scene->RunFixedFrame();
    EXPECT_EQ(count.GetText(), "") << "hidden on the start screen";

    int largestPop = 0, swollen = 0, reddened = 0;
    size_t before = Crowd();
    RunTo(1000, [&] {
        EXPECT_EQ(count.GetText(), std::to_string(Crowd())) << "frame " << scene->GetTime().frameCount;
        for (int i = 0; i < 6; ++i) {
            const std::string pop = TextAt("CrowdCounter/Pop" + std::to_string(i)).GetText();
            if (!pop.empty()) largestPop = std::max(largestPop, std::stoi(pop.substr(1)));
        }
        if (Crowd() > before && count.FontSize() > baseSize * 1.05f) ++swollen;
        if (Crowd() < before && count.Color().y < baseColor.y * 0.6f) ++reddened;
        before = Crowd();
    });
    ASSERT_GE(joins.size(), 4u);
    // The first gate's joins come within half a second of each other: one label counts them all.
    int firstGate = 0;
    for (int64_t f : joins)
        if (f - joins.front() < 30) ++firstGate;
    EXPECT_GE(largestPop, firstGate);
    EXPECT_GT(swollen, 0);
    EXPECT_GT(reddened, 0);
}

// The loss screen says how far the player got (the progress the bar last showed, cut to a whole
// per cent) while the bar itself is cleared; the win panel says how many runners made it.
TEST_F(Feedback, OutcomeScreensShowTheirFigures) {
    Start(0, LoseLevelOne);
    float lastProgress = -1.0f;
    scene->FindObject("Level Manager")
        ->GetComponent<LevelManager>()
        ->LevelProgressUpdateEvent.Subscribe(
            Event<float>::Handler::Lambda([&](float p) { lastProgress = p; }));
    bool lost = false;
    scene->Service<GameFlowEvents>().LevelFailEvent.Subscribe(Event<int32_t>::Handler::Lambda([&](int32_t) {
        if (!lost) {
            EXPECT_GT(lastProgress, 0.01f);
        }
        lost = true;
    }));
    RunTo(1200);
    ASSERT_TRUE(lost);
    ASSERT_TRUE(
        scene->FindObject("Canvas")->GetTransform().Find("GameOverPanel")->GetGameObject().ActiveSelf());
    const int percent = static_cast<int>(std::trunc(lastProgress * 100.0f));
    EXPECT_EQ(TextAt("GameOverPanel/LossFigure").GetText(), "You got " + std::to_string(percent) + "%");
    EXPECT_EQ(TextAt("HudPanel/Score").GetText(), "0%");

    Start(1, WinLevelTwo);
    size_t atPanel = 0;
    auto& panel = scene->FindObject("Canvas")->GetTransform().Find("LevelUpPanel")->GetGameObject();
    RunTo(1500, [&] {
        if (panel.ActiveSelf() && atPanel == 0) atPanel = Crowd();
    });
    ASSERT_GT(atPanel, 1u) << "the win panel never came up";
    EXPECT_EQ(TextAt("LevelUpPanel/WinFigure").GetText(), std::to_string(atPanel) + " runners made it!");
}

// Light pulses on the taps, at most one per 0.15 s while a gate pours runners in, and a rising pattern
// on the win; the Vibration switch silences all of it.
TEST_F(Feedback, HapticsFollowThePlayAndTheSwitch) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        StorePreference(dir, GameSettings::Vibration, on ? 1 : 0);
        Start(1, WinLevelTwo);
        auto recorder = std::make_unique<FramedHaptics>(scene->GetTime());
        FramedHaptics& haptics = *recorder;
        auto previous = Haptics::Install(*scene, std::move(recorder));
        std::vector<int64_t> taps, joins, wins;
        auto at = [&](std::vector<int64_t>& list) { list.push_back(scene->GetTime().frameCount); };
        PlayerDirectionManager::Instance().TapEvent.Subscribe(Event<>::Handler::Lambda([&] { at(taps); }));
        PlayerCreationManager::Instance().PlayerAddedEvent.Subscribe(
            Event<glm::vec3, bool>::Handler::Lambda([&](glm::vec3, bool gate) {
                if (gate) at(joins);
            }));
        scene->Service<GameFlowEvents>().LevelCompletedEvent.Subscribe(
            Event<int32_t>::Handler::Lambda([&](int32_t) { at(wins); }));
        RunTo(1300);
        const auto pulses = haptics.pulses;
        Haptics::Install(*scene, std::move(previous));
        ASSERT_EQ(wins.size(), 1u);
        if (!on) {
            EXPECT_TRUE(pulses.empty());
            continue;
        }
        auto pulseAt = [&](int64_t frame, int64_t ms) {
            return std::count(pulses.begin(), pulses.end(), std::pair{frame, ms});
        };
        for (int64_t f : taps)
            EXPECT_EQ(pulseAt(f, 30), 1) << "tap at " << f;
        EXPECT_EQ(pulseAt(joins.front(), 30), 1);
        for (size_t i = 1; i < pulses.size(); ++i)
            if (pulses[i].second == 30 && pulses[i - 1].second == 30 && pulses[i].first < wins[0]) {
                EXPECT_GE(pulses[i].first - pulses[i - 1].first, 9) << "light pulses closer than 0.15 s";
            }
        // After the win: light, light, strong, about 0.12 s apart.
        std::vector<std::pair<int64_t, int64_t>> pattern;
        std::copy_if(pulses.begin(), pulses.end(), std::back_inserter(pattern),
                     [&](const auto& p) { return p.first >= wins[0]; });
        ASSERT_EQ(pattern.size(), 3u);
        EXPECT_EQ(pattern[0], std::pair(wins[0], int64_t{30}));
        EXPECT_EQ(pattern[1].second, 30);
        EXPECT_EQ(pattern[2].second, 150);
        for (int i : {1, 2})
            EXPECT_NEAR(double(pattern[i].first - pattern[i - 1].first), 7.5, 1.0);
    }
}

// Runners struck in one frame give the camera's shaker trauma that grows with their number, up to a cap;
// runners falling off the road give none; the loss gives a jolt.
TEST_F(Feedback, ShakeGrowsWithTheRunnersStruckAndOnTheLoss) {
    Start(1, {});
    scene->RunFixedFrame();
    auto& shaker = *scene->FindObject("Main Camera Rig")
                        ->GetTransform()
                        .Find("Shaker")
                        ->GetGameObject()
                        .GetComponent<ShakeableTransform>();
    auto strike = [&](int struck, bool byObstacle) {
        shaker.trauma = 0.0f;
        for (int i = 0; i < struck; ++i)
            PlayerGroupManager::Instance().PlayerLeftEvent.Raise(glm::vec3(0.0f), byObstacle);
        scene->RunFixedFrame();
        scene->RunFixedFrame(); // whichever runs first, the shaker has the trauma by now
        return shaker.trauma;
    };
    const float one = strike(1, true), three = strike(3, true), many = strike(30, true);
    EXPECT_GT(one, 0.05f);
    EXPECT_GT(three, one);
    EXPECT_LE(many, 0.4f);
    EXPECT_GT(many, three);
    EXPECT_EQ(strike(5, false), 0.0f);
    shaker.trauma = 0.0f;
    scene->Service<GameFlowEvents>().LevelFailEvent.Raise(1);
    EXPECT_GT(shaker.trauma, 0.4f);
    scene->RunFixedFrame();
    EXPECT_GT(glm::length(shaker.GetTransform().LocalPosition()), 0.01f) << "the view shakes";
}

// The gear opens the panel; each switch stores its choice at once (and the sound stops at once); a new
// start of the program reads them back, shows them and starts silent.
TEST_F(Feedback, SettingsApplyAtOnceAndSurviveARestart) {
    Start(0, {{5, "MainPanel/Gear"},
              {20, "SettingsPanel/Dialog/Card/Sound"},
              {30, "SettingsPanel/Dialog/Card/Music"},
              {40, "SettingsPanel/Dialog/Card/Vibration"},
              {50, "SettingsPanel/Dialog/Card/Close"}});
    std::string error;
    ASSERT_TRUE(scene->Service<AudioService>().RecordTo(dir / "first.wav", error)) << error;
    auto& dialog = scene->FindObject("Canvas")->GetTransform().Find("SettingsPanel/Dialog")->GetGameObject();
    RunTo(10);
    EXPECT_TRUE(dialog.ActiveSelf());
    RunTo(25);
    EXPECT_EQ(PreferenceStore::Of(*scene).GetInt(GameSettings::Sound, -1), 0);
    EXPECT_EQ(TextAt("SettingsPanel/Dialog/Card/Sound/State").GetText(), "OFF");
    EXPECT_EQ(TextAt("SettingsPanel/Dialog/Card/Music/State").GetText(), "ON");
    RunTo(60);
    EXPECT_FALSE(dialog.ActiveSelf());
    EXPECT_EQ(PreferenceStore::Of(*scene).GetInt(GameSettings::Music, -1), 0);
    EXPECT_EQ(PreferenceStore::Of(*scene).GetInt(GameSettings::Vibration, -1), 0);
    scene->Service<AudioService>().FinishRecording();
    const auto first = ReadPcm(dir / "first.wav");
    ASSERT_EQ(first.size(), 60u * 800u);
    EXPECT_GT(Peak(first, 0, 30 * 800), 0.05) << "the music and clicks before the switches";
    EXPECT_EQ(Peak(first, 33 * 800, first.size()), 0.0) << "silent once both are off";

    // The program starts again: the store is read from its file.
    scene.reset();
    Start(0, {{5, "MainPanel/Gear"}});
    ASSERT_TRUE(scene->Service<AudioService>().RecordTo(dir / "second.wav", error)) << error;
    RunTo(30);
    EXPECT_EQ(TextAt("SettingsPanel/Dialog/Card/Sound/State").GetText(), "OFF");
    EXPECT_EQ(TextAt("SettingsPanel/Dialog/Card/Music/State").GetText(), "OFF");
    EXPECT_EQ(TextAt("SettingsPanel/Dialog/Card/Vibration/State").GetText(), "OFF");
    scene->Service<AudioService>().FinishRecording();
    const auto second = ReadPcm(dir / "second.wav");
    ASSERT_EQ(second.size(), 30u * 800u);
    EXPECT_EQ(Peak(second, 0, second.size()), 0.0);
}
} // namespace
