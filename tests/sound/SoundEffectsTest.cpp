#include <gtest/gtest.h>

#include <filesystem>

#include "crowd/PlayerCreationManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/WavFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "sound/SoundEffects.h"
#include "sound/SoundFiles.h"

namespace {
namespace fs = std::filesystem;
constexpr size_t Block = AudioService::SampleRate / 60;

// Sign changes in one frame's block: rises with the pitch of a lone tone.
int Crossings(const std::vector<int16_t>& pcm, int64_t frame) {
    int n = 0;
    for (size_t i = size_t(frame) * Block + 1; i < size_t(frame + 1) * Block; ++i)
        n += (pcm[i - 1] < 0) != (pcm[i] < 0);
    return n;
}

// The sound effects alone in a scene, recording; joins are raised at the given frames.
struct Joins : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("wr_joins_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<int16_t> Record(const std::vector<int64_t>& joinFrames, int64_t frames) {
        Scene scene;
        PreferenceStore::Of(scene).Open(dir);
        PreferenceStore::Of(scene).SetInt("Music", 0);
        std::string error;
        EXPECT_TRUE(scene.Service<AudioService>().RecordTo(dir / "joins.wav", error)) << error;
        scene.CreateObject("Sounds").AddComponent<SoundEffects>();
        for (int64_t f = 0; f < frames; ++f) {
            for (int64_t j : joinFrames)
                if (j == f) PlayerCreationManager::Instance().PlayerAddedEvent.Raise(glm::vec3(0.0f), true);
            scene.RunFixedFrame();
        }
        EXPECT_TRUE(scene.Service<AudioService>().FinishRecording());
        return ReadPcm(dir / "joins.wav");
    }
};

// Joins a sixth of a second apart climb in pitch; after a pause the next join starts low again.
TEST_F(Joins, QuickJoinsRiseInPitchAndAPauseResetsIt) {
    std::vector<int64_t> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back(10 + 10 * i);
    frames.push_back(200);
    const auto pcm = Record(frames, 220);
    std::vector<int> crossings;
    for (int64_t f : frames)
        crossings.push_back(Crossings(pcm, f));
    for (size_t i = 1; i < 6; ++i)
        EXPECT_GT(crossings[i], crossings[i - 1]) << "join " << i;
    EXPECT_NEAR(crossings[5], crossings[0] * std::exp2(5.0 / 12.0), crossings[0] * 0.1);
    EXPECT_NEAR(crossings[6], crossings[0], 2);
}

// Forty joins in one second through the game's own sound path (rising pitch, voice limits, the effects
// bus and the limiter): loud, and not one sample at full scale.
TEST_F(Joins, FortyJoinsInOneSecondDoNotClip) {
    std::vector<int64_t> frames;
    for (int i = 0; i < 40; ++i)
        frames.push_back(5 + i * 60 / 40);
    const auto pcm = Record(frames, 90);
    const SoundLevels levels = MeasureLevels(pcm.data(), pcm.size());
    EXPECT_EQ(levels.clipped, 0u);
    EXPECT_GT(levels.peak, 0.15);
    EXPECT_LT(levels.peak, 0.9);
}
} // namespace
