#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "app/PlaySession.h"
#include "app/RunOptions.h"
#include "flow/LevelManager.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"

namespace {

namespace fs = std::filesystem;

// What a level leaves in the scene, counted in the frame after it was built.
struct Census {
    size_t objects = 0;
    size_t components = 0;
    size_t routines = 0;
    bool operator==(const Census&) const = default;
};

Census Count(const Scene& scene) {
    Census c;
    for (const auto& object : scene.Objects())
        if (object) {
            ++c.objects;
            c.components += object->Components().size();
        }
    c.routines = scene.RoutineCount();
    return c;
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// An autoplayed session that goes on from level to level, as a player who never stops would play.
// Every level must end, and each play of a catalogue entry must start with exactly what its first play
// started with: nothing of a finished level may stay behind and keep being stepped.
TEST(LongSession, EveryLevelEndsAndLeavesNothingBehind) {
    const fs::path dir = fs::temp_directory_path() / ("wr-session-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = dir.string();
    options.seed = 7;
    options.scene = std::string(WR_ASSET_DIR) + "/scene.json";

    Scene scene;
    PlaySession session;
    ASSERT_TRUE(session.Start(scene, options, nullptr));
    constexpr int Levels = 60;
    constexpr int64_t MaxFramesPerLevel = 60 * 90; // no catalogue level takes 90 s
    std::map<int, Census> first;
    int level = -1;
    int64_t levelFrame = 0;
    auto blockStart = std::chrono::steady_clock::now();
    while (level < Levels) {
        scene.RunFixedFrame();
        const auto* levels = scene.FindFirst<LevelManager>();
        ASSERT_NE(levels, nullptr);
        const int64_t frame = scene.GetTime().frameCount;
        if (levels->CurrentLevelIndex() == level) {
            ASSERT_LT(frame - levelFrame, MaxFramesPerLevel) << "level " << level << " never ends";
            // The last level's runners, and the tweens on them, are gone a few frames into the next one;
            // what is left is the screens' own (two here), whatever the size of the last crowd.
            if (frame - levelFrame == 10) {
                EXPECT_LT(scene.Service<TweenManager>().ActiveCount(), 20u) << "level " << level;
            }
            continue;
        }
        level = levels->CurrentLevelIndex();
        levelFrame = frame;
        const Census now = Count(scene);
        const auto [it, isFirst] = first.emplace(levels->CurrentCatalogueEntry(), now);
        if (!isFirst) {
            EXPECT_EQ(now.objects, it->second.objects) << "level " << level;
            EXPECT_EQ(now.components, it->second.components) << "level " << level;
            EXPECT_EQ(now.routines, it->second.routines) << "level " << level;
        }
        if (level % 20 == 0) {
            const auto t = std::chrono::steady_clock::now();
            std::printf("levels to %d: %.3f s per level, %ld kB resident\n", level,
                        std::chrono::duration<double>(t - blockStart).count() / 20.0, ResidentKilobytes());
            blockStart = t;
        }
    }
    EXPECT_GT(first.size(), 3u); // the session went past the catalogue into random picks
    fs::remove_all(dir);
}

} // namespace
