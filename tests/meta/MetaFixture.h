#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>
#include <string>

#include "../ui/JsonScene.h"
#include "meta/Rewards.h"
#include "platform/clock/Clock.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"

// A data folder of its own per test, a fake clock and the warnings captured. Start() is one start of the
// game: the store opened from its file and a scene whose rewards read it.
struct MetaFixture : ::testing::Test {
    FakeClock* clock = nullptr;
    std::unique_ptr<Clock> previousClock;
    std::shared_ptr<spdlog::logger> previousLogger;
    std::ostringstream log;
    std::filesystem::path dir;
    std::unique_ptr<Scene> scene;

    void SetUp() override {
        auto fake = std::make_unique<FakeClock>(LocalDateTime{2026, 3, 10, 9, 0, 0});
        clock = fake.get();
        previousClock = Clock::Install(std::move(fake));
        dir =
            FreshDir(std::string("meta_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        previousLogger = spdlog::default_logger();
        auto logger =
            std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
    }
    void TearDown() override {
        scene.reset();
        spdlog::set_default_logger(previousLogger);
        Clock::Install(std::move(previousClock));
    }
    void WritePrefs(const std::string& json) { std::ofstream(dir / "prefs.json") << json; }
    Rewards& Start() {
        scene.reset();
        log.str("");
        PreferenceStore::Get().Open(dir);
        scene = std::make_unique<Scene>();
        return scene->Service<Rewards>();
    }
    PreferenceStore& Prefs() { return PreferenceStore::Get(); }
    static int64_t Today(const LocalDateTime& t) { return DailyGift::DayNumber(t); }
};
