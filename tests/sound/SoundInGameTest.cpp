#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "core/Random.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "platform/audio/AudioService.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "sound/SoundEffects.h"
#include "sound/SoundFiles.h"
#include "support/GameScene.h"
#include "ui/GameSettings.h"

namespace {
namespace fs = std::filesystem;
constexpr size_t Block = AudioService::SampleRate / 60; // samples per frame

// The frames at which the game's audible events happened.
struct Heard {
    std::vector<int64_t> taps, gateJoins, figures, left, buttons, wins, losses;
    std::vector<int64_t> All() const {
        std::vector<int64_t> all;
        for (const auto* list : {&taps, &gateJoins, &figures, &left, &buttons, &wins, &losses})
            all.insert(all.end(), list->begin(), list->end());
        std::sort(all.begin(), all.end());
        return all;
    }
};

struct GameRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("wr_sound_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays the game scene headless, recording what it sounds like, and notes when things happened.
    Heard Play(int level, std::map<int64_t, std::string> script, int64_t frames) {
        Scene scene;
        ScriptedTouches touches(scene, std::move(script));
        std::string error;
        EXPECT_TRUE(scene.Service<AudioService>().RecordTo(dir / "heard.wav", error)) << error;
        LoadGame(scene, touches, level, dir);

        Heard heard;
        const Time& time = scene.GetTime();
        auto note = [&time](std::vector<int64_t>& list) { list.push_back(time.frameCount); };
        PlayerDirectionManager::Instance().TapEvent.Subscribe(
            Event<>::Handler::Lambda([&] { note(heard.taps); }));
        PlayerCreationManager::Instance().PlayerAddedEvent.Subscribe(Event<glm::vec3, bool>::Handler::Lambda(
            [&](glm::vec3, bool gate) { note(gate ? heard.gateJoins : heard.figures); }));
        PlayerGroupManager::Instance().PlayerLeftEvent.Subscribe(
            Event<glm::vec3, bool>::Handler::Lambda([&](glm::vec3, bool) { note(heard.left); }));
        scene.Service<UiEventSystem>().ButtonPressedEvent.Subscribe(
            Event<>::Handler::Lambda([&] { note(heard.buttons); }));
        scene.Service<GameFlowEvents>().LevelCompletedEvent.Subscribe(
            Event<int32_t>::Handler::Lambda([&](int32_t) { note(heard.wins); }));
        scene.Service<GameFlowEvents>().LevelFailEvent.Subscribe(
            Event<int32_t>::Handler::Lambda([&](int32_t) { note(heard.losses); }));
        for (int64_t f = 0; f < frames; ++f)
            scene.RunFixedFrame();
        EXPECT_TRUE(scene.Service<AudioService>().FinishRecording());
        return heard;
    }
};

// The recording of a scripted win of level 2 holds one frame of samples per frame, and its sounds start
// where the run's taps, gate joins and win happened: each of those has a sound starting within two
// frames, and every sound that starts has an event of the game at most six frames before it (a figure's
// chime rings its second bell five frames in). Music is switched off so that only the effects are heard.
TEST_F(GameRun, SoundsOfALevelTwoWinLineUpWithItsEvents) {
    StorePreference(dir, GameSettings::Music, 0);
    const Heard heard = Play(1, {{0, "MainPanel/Play"}, {180, ""}, {420, ""}}, 1300);
    ASSERT_EQ(heard.wins.size(), 1u) << "the scripted play no longer wins level 2";
    ASSERT_EQ(heard.taps.size(), 2u);
    ASSERT_GE(heard.gateJoins.size(), 4u);

    const auto pcm = ReadPcm(dir / "heard.wav");
    ASSERT_EQ(pcm.size(), 1300 * Block);
    const auto levels = BlockLevels(pcm, Block);
    const auto onsets = Onsets(levels);
    auto startsNear = [&](int64_t frame) {
        return std::any_of(onsets.begin(), onsets.end(),
                           [&](int64_t k) { return k >= frame && k <= frame + 2; });
    };
    for (int64_t f : heard.taps)
        EXPECT_TRUE(startsNear(f)) << "tap at frame " << f;
    EXPECT_TRUE(startsNear(heard.wins[0])) << "win at frame " << heard.wins[0];
    // The first join of each burst through a gate (joins within a burst overlap and merge).
    int bursts = 0;
    for (size_t i = 0; i < heard.gateJoins.size(); ++i)
        if (i == 0 || heard.gateJoins[i] - heard.gateJoins[i - 1] > 30) {
            ++bursts;
            EXPECT_TRUE(startsNear(heard.gateJoins[i])) << "gate join at frame " << heard.gateJoins[i];
        }
    EXPECT_GE(bursts, 2);
    EXPECT_FALSE(heard.figures.empty());

    const auto events = heard.All();
    for (int64_t k : onsets)
        EXPECT_TRUE(
            std::any_of(events.begin(), events.end(), [&](int64_t f) { return f <= k && f >= k - 6; }))
            << "a sound starts at frame " << k << " with no event before it";
    const SoundLevels whole = MeasureLevels(pcm.data(), pcm.size());
    EXPECT_EQ(whole.clipped, 0u);
}

// With sound and music switched off the same run is silent, from its first sample.
TEST_F(GameRun, MutedRunIsSilent) {
    StorePreference(dir, GameSettings::Sound, 0);
    StorePreference(dir, GameSettings::Music, 0);
    const Heard heard = Play(1, {{0, "MainPanel/Play"}, {180, ""}, {420, ""}}, 500);
    ASSERT_GE(heard.gateJoins.size(), 1u);
    const auto pcm = ReadPcm(dir / "heard.wav");
    ASSERT_EQ(pcm.size(), 500 * Block);
    EXPECT_EQ(MeasureLevels(pcm.data(), pcm.size()).peak, 0.0);
}

// Music alone (effects off) plays from the start and keeps going: the loop is heard all through.
TEST_F(GameRun, MusicPlaysUnderTheGameWhenEffectsAreOff) {
    StorePreference(dir, GameSettings::Sound, 0);
    Play(1, {{0, "MainPanel/Play"}}, 600);
    const auto levels = BlockLevels(ReadPcm(dir / "heard.wav"), Block);
    ASSERT_EQ(levels.size(), 600u);
    for (size_t k = 0; k + 60 <= levels.size(); k += 60)
        EXPECT_GT(*std::max_element(levels.begin() + k, levels.begin() + k + 60), 0.03)
            << "second " << k / 60;
}
} // namespace

// The music loop goes by the level's index: level 2 plays the second loop from the start screen on, a
// restart keeps it running, and the next level switches to the third; the recording starts on silence.
TEST_F(GameRun, EachLevelPlaysItsLoopAndARestartKeepsIt) {
    StorePreference(dir, GameSettings::Sound, 0);
    auto run = [&](std::map<int64_t, std::string> script, bool next) {
        Scene scene;
        ScriptedTouches touches(scene, std::move(script));
        std::string error;
        EXPECT_TRUE(scene.Service<AudioService>().RecordTo(dir / "heard.wav", error)) << error;
        LoadGame(scene, touches, 1, dir);
        const SoundEffects* sounds = scene.FindFirst<SoundEffects>();
        GameObject& panel = scene.FindObject("Canvas")->GetTransform().Find("LevelUpPanel")->GetGameObject();
        std::vector<int> loops;
        bool pressed = false;
        for (int64_t f = 0; f < 1600; ++f) {
            if (next && !pressed && panel.ActiveSelf()) {
                touches.Add(f + 1, "LevelUpPanel/Next");
                pressed = true;
            }
            scene.RunFixedFrame();
            if (loops.empty() || loops.back() != sounds->MusicLoop()) loops.push_back(sounds->MusicLoop());
        }
        EXPECT_TRUE(scene.Service<AudioService>().FinishRecording());
        EXPECT_EQ(ReadPcm(dir / "heard.wav").front(), 0);
        return loops;
    };
    EXPECT_EQ(run({{0, "MainPanel/Play"}, {60, "HudPanel/Replay"}, {150, "HudPanel/TapToStart"}}, false),
              (std::vector<int>{1}));
    EXPECT_EQ(run({{0, "MainPanel/Play"}, {180, ""}, {420, ""}}, true), (std::vector<int>{1, 2}));
}
