#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crowd/Player.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelCompleteDetector.h"
#include "flow/LevelManager.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

// The game's assets with the small test levels beside them, as "test-levels/...", for the scenes it is
// used in.
class TestAssets {
public:
    TestAssets() : _previous(Assets::Root()) {
        namespace fs = std::filesystem;
        _root = fs::path(::testing::TempDir()) / ("wr_assets_" + std::to_string(::getpid()));
        if (!fs::exists(_root / "test-levels")) {
            _created = true;
            fs::create_directories(_root);
            for (const auto& entry : fs::directory_iterator(_previous))
                if (!fs::exists(_root / entry.path().filename()))
                    fs::create_symlink(entry.path(), _root / entry.path().filename());
            fs::create_symlink(fs::path(WR_TEST_DIR) / "flow" / "levels", _root / "test-levels");
        }
    }
    ~TestAssets() {
        std::error_code ec;
        if (_created) std::filesystem::remove_all(_root, ec); // links only: the assets stay
    }
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;
    void Use(Scene& scene) const { Assets::SetRoot(scene, _root); }

private:
    std::filesystem::path _previous, _root;
    bool _created = false;
};

// A fresh, empty folder for a preference store.
inline std::filesystem::path FreshPreferences(const std::string& name) {
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("wr_prefs_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The game flow in a small headless scene: managers, a three-entry catalogue of test levels, the
// camera rail, the finish line and the screens with their buttons.
class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        prefsDir = FreshPreferences(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Loads the scene as a game start does, with `storedIndex` as the stored level (none when -1).
    void StartGame(int storedIndex = -1, const std::string& sceneFile = "flow/flow_scene.json") {
        scene = std::make_unique<Scene>();
        assets.Use(*scene);
        PreferenceStore::Of(*scene).Open(prefsDir);
        if (storedIndex >= 0) Prefs().SetInt(LevelManager::CurrentLevelKey, storedIndex);
        scene->Service<Input>().SetScreenSize(1080, 1920);
        scene->Service<UiEventSystem>(); // button presses from touches
        SceneFile::Load(*scene, std::string(WR_TEST_DIR) + "/" + sceneFile);
        game = &GameManager::Instance();
        flow = &scene->Service<GameFlowEvents>();
        group = &PlayerGroupManager::Instance();
        levels = scene->FindFirst<LevelManager>();
        detector = scene->FindFirst<LevelCompleteDetector>();
        Record();
        scene->RunFixedFrame();
    }

    // Every game-flow event and the outcome chain, with the scaled time at which it came.
    void Record() {
        auto note = [this](std::string what) { events.push_back({std::move(what), scene->GetTime().time}); };
        flow->StartRunningEvent.Subscribe(Delegate<>::Lambda([note] { note("StartRunning"); }));
        flow->LevelStartEvent.Subscribe(
            Delegate<int32_t>::Lambda([note](int32_t i) { note("LevelStart " + std::to_string(i)); }));
        flow->LevelFailEvent.Subscribe(
            Delegate<int32_t>::Lambda([note](int32_t i) { note("LevelFail " + std::to_string(i)); }));
        flow->LevelRestartEvent.Subscribe(
            Delegate<int32_t>::Lambda([note](int32_t i) { note("LevelRestart " + std::to_string(i)); }));
        flow->LevelCompletedEvent.Subscribe(
            Delegate<int32_t>::Lambda([note](int32_t i) { note("LevelCompleted " + std::to_string(i)); }));
        levels->LevelUpEvent.Subscribe(
            Delegate<int32_t>::Lambda([note](int32_t i) { note("LevelUp " + std::to_string(i)); }));
    }
    std::vector<std::string> Seen() const {
        std::vector<std::string> names;
        for (const auto& e : events)
            names.push_back(e.name);
        return names;
    }
    double TimeOf(const std::string& name) const {
        for (const auto& e : events)
            if (e.name == name) return e.time;
        ADD_FAILURE() << "no " << name;
        return -1.0;
    }

    GameObject& Ui(const std::string& path) {
        return scene->FindObject("Canvas")->GetTransform().Find(path)->GetGameObject();
    }
    bool Shown(const std::string& path) { return Ui(path).ActiveInHierarchy(); }
    // A real press: a touch that begins and ends on the button.
    void Press(const std::string& path) {
        ASSERT_TRUE(Shown(path)) << path;
        const glm::vec2 at = Ui(path).GetComponent<RectTransform>()->ScreenRect().Center();
        scene->Service<Input>().Inject({{0, at, TouchPhase::Began}});
        scene->RunFixedFrame();
        scene->Service<Input>().Inject({{0, at, TouchPhase::Ended}});
        scene->RunFixedFrame();
    }
    PreferenceStore& Prefs() { return PreferenceStore::Of(*scene); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->RunFixedFrame();
    }
    void Seconds(double s) {
        const double end = scene->GetTime().time + s;
        while (scene->GetTime().time + 1e-9 < end)
            scene->RunFixedFrame();
    }
    // Runs until `name` has been recorded, at most `frames` frames.
    bool RunUntil(const std::string& name, int frames = 900) {
        for (int i = 0; i < frames; ++i) {
            for (const auto& e : events)
                if (e.name == name) return true;
            scene->RunFixedFrame();
        }
        return false;
    }

    struct Recorded {
        std::string name;
        double time;
    };
    TestAssets assets;
    std::filesystem::path prefsDir;
    std::unique_ptr<Scene> scene;
    GameManager* game = nullptr;
    GameFlowEvents* flow = nullptr;
    PlayerGroupManager* group = nullptr;
    LevelManager* levels = nullptr;
    LevelCompleteDetector* detector = nullptr;
    std::vector<Recorded> events;
};
