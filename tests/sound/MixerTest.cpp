#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/audio/AudioService.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "platform/data/Prefab.h"
#include "sound/SoundFiles.h"
#include "sound/SoundRecipes.h"

namespace {
constexpr int Rate = AudioService::SampleRate;

std::shared_ptr<SoundClip> Baked(const std::string& name) {
    auto clip = std::make_shared<SoundClip>();
    std::string error;
    EXPECT_TRUE(ReadWav(Assets::Root() / ("sounds/" + name + ".wav"), Rate, *clip, error)) << error;
    return clip;
}

std::vector<int16_t> Render(Mixer& mixer, size_t count) {
    std::vector<int16_t> out(count);
    mixer.Mix(out.data(), count);
    return out;
}
} // namespace

// Every baked sound starts and ends at silence, stays well under full scale and matches its recipe:
// the files in assets/ are what the synthesis makes.
TEST(SoundFiles, BakedSoundsAreTheRecipesAndLeaveHeadroom) {
    for (const SoundRecipe& recipe : MakeGameSounds(Rate)) {
        SCOPED_TRACE(recipe.name);
        const auto clip = Baked(recipe.name);
        ASSERT_EQ(clip->samples.size(), recipe.samples.size());
        for (size_t i = 0; i < recipe.samples.size(); i += 97)
            ASSERT_NEAR(clip->samples[i], recipe.samples[i], 1.0 / 32000.0) << "sample " << i;
        float peak = 0.0f;
        for (float v : clip->samples)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.2f);
        EXPECT_LT(peak, 0.6f);
        // A music loop starts on a zero sample (no click as the game starts) and, like every sound, ends
        // at silence; its end flows into its start with no bigger step there than inside.
        const bool loop = recipe.name.rfind("music", 0) == 0;
        EXPECT_LT(std::fabs(clip->samples.front()), loop ? 1e-6f : 0.01f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.001f);
        if (loop) {
            float largest = 0.0f;
            for (size_t i = 1; i < clip->samples.size(); ++i)
                largest = std::max(largest, std::fabs(clip->samples[i] - clip->samples[i - 1]));
            EXPECT_LT(std::fabs(clip->samples.front() - clip->samples.back()), 0.1f * largest);
        }
    }
}

// Forty joins in one second, one voice each, at rising pitch: voices are capped, a pushed-out voice
// fades, and the sum never reaches full scale.
TEST(Mixer, FortyJoinsInOneSecondDoNotClip) {
    Mixer mixer(Rate);
    mixer.SetVoiceLimits(16, 4);
    const Mixer::ClipId join = mixer.AddClip(Baked("join"));
    std::vector<int16_t> all;
    const size_t block = Rate / 60;
    for (int frame = 0; frame < 60; ++frame) {
        for (int j = frame * 40 / 60; j < (frame + 1) * 40 / 60; ++j)
            mixer.Play(join, 1.0f, std::exp2(std::min(j, 12) / 12.0f));
        EXPECT_LE(mixer.ActiveVoices(), 8u); // four sounding, the rest fading out
        const auto out = Render(mixer, block);
        all.insert(all.end(), out.begin(), out.end());
    }
    const SoundLevels levels = MeasureLevels(all.data(), all.size());
    EXPECT_EQ(levels.clipped, 0u);
    EXPECT_LT(levels.peak, 0.97);
    EXPECT_GT(levels.peak, 0.3); // loud: the test hears the joins
}

// However many voices pile up, the limiter keeps the output under full scale.
TEST(Mixer, PileUpIsLimitedBelowFullScale) {
    Mixer mixer(Rate);
    mixer.SetVoiceLimits(64, 64);
    auto square = std::make_shared<SoundClip>();
    square->samples.assign(4800, 0.9f);
    const Mixer::ClipId id = mixer.AddClip(square);
    for (int i = 0; i < 64; ++i)
        mixer.Play(id);
    const auto out = Render(mixer, 2400);
    const SoundLevels levels = MeasureLevels(out.data(), out.size());
    EXPECT_EQ(levels.clipped, 0u);
    EXPECT_GT(levels.peak, 0.9);
}

// Switching a bus off glides to silence within 20 ms (no click) and stays silent; music loops.
TEST(Mixer, BusesGlideToSilenceAndMusicLoops) {
    Mixer mixer(Rate);
    auto tone = std::make_shared<SoundClip>();
    for (int i = 0; i < 480; ++i)
        tone->samples.push_back(0.5f * std::sin(6.2831853f * i / 48.0f));
    const Mixer::ClipId id = mixer.AddClip(tone);
    mixer.PlayLoop(id, 1.0f);
    const auto before = Render(mixer, 4800); // ten times the clip's length: it loops
    EXPECT_GT(MeasureLevels(before.data() + 4000, 800).rms, 0.3);

    mixer.SetBusGain(Mixer::Bus::Music, 0.0f);
    const auto fading = Render(mixer, Rate / 50);
    int largestStep = 0;
    for (size_t i = 1; i < fading.size(); ++i)
        largestStep = std::max(largestStep, std::abs(fading[i] - fading[i - 1]));
    EXPECT_LT(largestStep, 0.1 * 32767); // a 1 kHz tone at half scale steps about 0.16 at most
    const auto after = Render(mixer, 4800);
    EXPECT_EQ(MeasureLevels(after.data(), after.size()).peak, 0.0);
}

// Pitch 2 plays a clip in half the time; an unknown clip or zero gain adds no voice.
TEST(Mixer, PitchScalesPlaybackAndBadRequestsAreIgnored) {
    Mixer mixer(Rate);
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(1000, 0.25f);
    const Mixer::ClipId id = mixer.AddClip(clip);
    mixer.Play(id, 1.0f, 2.0f);
    mixer.Play(id + 7);
    mixer.Play(id, 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
    const auto out = Render(mixer, 1000);
    EXPECT_NE(out[498], 0);
    EXPECT_EQ(out[501], 0);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(WavFile, WritesAndReadsBackAndNamesTheFileItCannotRead) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("wr_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<float> ramp;
    for (int i = 0; i < 1000; ++i)
        ramp.push_back(i / 1000.0f - 0.5f);
    std::string error;
    ASSERT_TRUE(WriteWav(dir / "ramp.wav", Rate, ramp, error)) << error;
    const auto pcm = ReadPcm(dir / "ramp.wav");
    ASSERT_EQ(pcm.size(), 1000u);
    EXPECT_EQ(pcm[0], -16384);
    SoundClip clip;
    ASSERT_TRUE(ReadWav(dir / "ramp.wav", Rate, clip, error)) << error;
    EXPECT_EQ(clip.samples.size(), 1000u);

    std::ofstream(dir / "bad.wav") << "not a sound";
    EXPECT_FALSE(ReadWav(dir / "bad.wav", Rate, clip, error));
    EXPECT_NE(error.find("bad.wav"), std::string::npos) << error;
    EXPECT_FALSE(ReadWav(dir / "missing.wav", Rate, clip, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}
