#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "../ui/JsonScene.h"
#include "meta/Rewards.h"
#include "platform/clock/Clock.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"
#include "platform/scene/Scene.h"

// A data folder of its own per test, a fake clock and the warnings captured. Start() is one start of the
// game: the store opened from its file and a scene whose rewards read it.
struct MetaFixture : ::testing::Test {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(LocalDateTime{2026, 3, 10, 9, 0, 0});
    std::ostringstream log;
    std::optional<LogCapture> capture; // the log goes to `log` during a test
    std::filesystem::path dir;
    std::unique_ptr<Scene> scene;

    void SetUp() override {
        dir =
            FreshDir(std::string("meta_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        capture.emplace(log);
    }
    void TearDown() override {
        scene.reset();
        capture.reset();
    }
    void WritePrefs(const std::string& json) { std::ofstream(dir / "prefs.json") << json; }
    Rewards& Start() {
        scene.reset();
        log.str("");
        NewScene();
        return scene->Service<Rewards>();
    }
    // A scene of its own on the folder's store, at the fake clock's time.
    void NewScene() {
        scene = std::make_unique<Scene>();
        Clock::Install(*scene, clock);
        PreferenceStore::Of(*scene).Open(dir);
    }
    PreferenceStore& Prefs() { return PreferenceStore::Of(*scene); }
    static int64_t Today(const LocalDateTime& t) { return DailyGift::DayNumber(t); }
};
