#include <gtest/gtest.h>

#include <filesystem>

#include "crowd/Player.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerGroupManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/WorldText.h"
#include "support/GameScene.h"

// A new player's first minute on level 1, in the game's own scene.
namespace {
namespace fs = std::filesystem;

// Touches at chosen screen points (or on a button under "Canvas"), each ending in the next frame.
class PointTouches : public InputSource {
public:
    explicit PointTouches(Scene& scene) : _scene(scene) {}
    std::map<int64_t, glm::vec2> points;
    std::map<int64_t, std::string> buttons;
    void Poll(int64_t frame, std::vector<Touch>& touches, std::set<std::string>&) override {
        if (_ending) touches.push_back({3, *_ending, TouchPhase::Ended});
        _ending.reset();
        std::optional<glm::vec2> at;
        if (auto p = points.find(frame); p != points.end()) at = p->second;
        if (auto b = buttons.find(frame); b != buttons.end())
            at = _scene.FindObject("Canvas")
                     ->GetTransform()
                     .Find(b->second)
                     ->GetGameObject()
                     .GetComponent<RectTransform>()
                     ->ScreenRect()
                     .Center();
        if (!at) return;
        touches.push_back({3, *at, TouchPhase::Began});
        _ending = at;
    }

private:
    Scene& _scene;
    std::optional<glm::vec2> _ending;
};

struct FirstMinute : ::testing::Test {
    fs::path dir;
    Scene scene;
    PointTouches touches{scene};

    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("wr_first_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        PreferenceStore::Of(scene).Open(dir);
        scene.Service<Input>().SetScreenSize(540, 960);
        Random::Seed(1);
        PreferenceStore::Of(scene).SetInt("CurrentLevel", 0);
        scene.Service<Input>().SetSource(&touches);
        scene.Service<UiEventSystem>();
        SceneFile::Load(scene, Assets::Root(scene) / "scene.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    int64_t Frame() const { return scene.GetTime().frameCount; }
    GameObject& Ui(const std::string& path) {
        return scene.FindObject("Canvas")->GetTransform().Find(path)->GetGameObject();
    }
    bool Shown(const std::string& path) { return Ui(path).ActiveInHierarchy(); }
    size_t Crowd() const { return PlayerGroupManager::Instance().CurrentPlayers().size(); }
    // Runs until `done` holds, at most `limit` frames; false if it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i)
            scene.RunFixedFrame();
        return done();
    }
};

// Without a single tap: the crowd grows within ten seconds of pressing PLAY, and every frame shows at
// most one prompt (the start hint, the tutorial's "Tap to turn!", or a tap text on the road).
TEST_F(FirstMinute, TheCrowdGrowsSoonAndOnePromptShowsAtATime) {
    touches.buttons[0] = "MainPanel/Play";
    double firstJoin = -1.0;
    PlayerCreationManager::Instance().PlayerAddedEvent.Subscribe(
        Event<glm::vec3, bool>::Handler::Lambda([&](glm::vec3, bool) {
            if (firstJoin < 0.0) firstJoin = scene.GetTime().unscaledTime;
        }));
    bool sawTutorial = false;
    RunUntil([&] {
        int prompts = Shown("HudPanel/StartHint") + Shown("HudPanel/TutorialHint");
        for (WorldText* t : scene.FindAll<WorldText>())
            prompts += t->IsActiveAndEnabled() && !t->GetText().empty();
        EXPECT_LE(prompts, 1) << "frame " << Frame();
        sawTutorial = sawTutorial || Shown("HudPanel/TutorialHint");
        return Shown("GameOverPanel");
    });
    EXPECT_TRUE(sawTutorial);
    ASSERT_GE(firstJoin, 0.0) << "nobody joined";
    EXPECT_LT(firstJoin, 10.0);
}

// After a loss TRY AGAIN rebuilds the level (one runner at the start, the bar cleared) and a tap anywhere
// on the screen starts it; the prompt's text never covers a runner.
TEST_F(FirstMinute, TryAgainWaitsForATapAnywhereThatNeverCoversTheRunners) {
    touches.buttons[0] = "MainPanel/Play";
    ASSERT_TRUE(RunUntil([&] { return Shown("GameOverPanel/Restart"); }));
    touches.buttons[Frame() + 1] = "GameOverPanel/Restart";
    ASSERT_TRUE(RunUntil([&] { return Shown("HudPanel/TapToStart"); }, 200));
    EXPECT_FALSE(Shown("GameOverPanel"));
    EXPECT_EQ(Crowd(), 1u);
    EXPECT_EQ(Ui("HudPanel/Score").GetComponent<Text>()->GetText(), "0%");

    const Text& label = *Ui("HudPanel/TapToStart/Label").GetComponent<Text>();
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1280, 720), glm::ivec2(1080, 2340)}) {
        scene.Service<Input>().SetScreenSize(size.x, size.y);
        scene.RunFixedFrame();
        const UiRect block = LayOutText(label).block;
        for (const Player* p : PlayerGroupManager::Instance().CurrentPlayers()) {
            const glm::vec3 at = Camera::Main(scene)->WorldToScreenPoint(p->GetTransform().Position());
            EXPECT_FALSE(block.Contains({at.x, at.y})) << size.x << "x" << size.y;
        }
    }
    scene.Service<Input>().SetScreenSize(540, 960);

    // A tap near the bottom left corner, far from the prompt's text, starts the run.
    const glm::vec3 before =
        PlayerGroupManager::Instance().CurrentPlayers().front()->GetTransform().Position();
    touches.points[Frame() + 1] = {40.0f, 60.0f};
    EXPECT_TRUE(RunUntil([&] { return !Shown("HudPanel/TapToStart"); }, 4));
    RunUntil([] { return false; }, 60);
    const glm::vec3 after =
        PlayerGroupManager::Instance().CurrentPlayers().front()->GetTransform().Position();
    EXPECT_GT(glm::length(after - before), 1.0f) << "the crowd runs";
}
} // namespace
