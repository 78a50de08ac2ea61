#include <gtest/gtest.h>

#include "platform/haptics/Haptics.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/WorldText.h"
#include "ui/JsonScene.h"
#include "ui/MaterialProvider.h"
#include "ui/TweenTextExtensions.h"
#include "ui/VibrationManager.h"
#include "ui/ViewManager.h"

namespace {

// A world text reads looking along its forward. From the other side (the camera gone past a gate) it is
// drawn turned half round its up, so its glyphs still run left to right as seen, and it stays in place.
TEST(WorldTextFacing, SeenFromInFrontItTurnsToReadTheRightWay) {
    Scene scene;
    GameObject& o = scene.CreateObject("Gate Text");
    WorldText& text = o.AddComponent<WorldText>();
    o.GetTransform().SetPosition({2.0f, 1.0f, 10.0f});
    o.GetTransform().SetForward({0.0f, 0.0f, 1.0f});
    const struct {
        glm::vec3 eye;
        bool turned;
    } cases[] = {{{2.0f, 3.0f, 0.0f}, false},
                 {{-5.0f, 1.0f, 9.0f}, false},
                 {{2.0f, 3.0f, 20.0f}, true},
                 {{9.0f, 1.0f, 10.5f}, true}};
    for (const auto& c : cases) {
        const glm::mat4 m = text.DrawMatrix(c.eye);
        const glm::vec3 right(m[0]), forward(m[2]), at(m[3]);
        EXPECT_NEAR(glm::distance(at, glm::vec3(2.0f, 1.0f, 10.0f)), 0.0f, 1e-5f);
        // The drawn forward points away from the eye: the text is read from behind, never mirrored.
        EXPECT_GT(glm::dot(forward, at - c.eye), 0.0f) << c.eye.x << " " << c.eye.z;
        EXPECT_NEAR(right.x, c.turned ? -1.0f : 1.0f, 1e-5f) << c.eye.x << " " << c.eye.z;
    }
}

TEST(ViewManagerLook, GroundTakesTheColourSetAndGetsItsOwnColourBack) {
    auto ground = std::make_shared<Material>();
    ground->color = {0.1f, 0.2f, 0.3f, 1.0f};
    {
        Scene scene;
        scene.Service<MaterialLibrary>().Register("TestGround", ground);
        LoadObjects(scene,
                    R"([ { "name": "View", "components": [ { "type": "ViewManager", "_ground": "TestGround",
            "_colors": [ { "Ground": [0.9, 0.5, 0.1, 1] } ] } ] } ])");
        scene.RunFixedFrame();
        EXPECT_EQ(ground->color, glm::vec4(0.9f, 0.5f, 0.1f, 1.0f));
        // Every lookup of the name sees the change.
        EXPECT_EQ(scene.Service<MaterialLibrary>().Find("TestGround")->color, glm::vec4(0.9f, 0.5f, 0.1f, 1.0f));
        scene.Destroy(*scene.FindObject("View"));
        scene.RunFixedFrame();
        EXPECT_EQ(ground->color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    }
    // An empty list leaves the ground alone.
    Scene scene;
    scene.Service<MaterialLibrary>().Register("TestGround", ground);
    LoadObjects(scene,
                R"([ { "name": "View", "components": [ { "type": "ViewManager", "_ground": "TestGround",
        "_colors": [] } ] } ])");
    scene.RunFixedFrame();
    EXPECT_EQ(ground->color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST(MaterialProviderAccess, TheProviderCreatedLastAnswersAndNoneMeansNull) {
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    Scene scene;
    scene.Service<MaterialLibrary>().Register("TestPieceA", a);
    scene.Service<MaterialLibrary>().Register("TestPieceB", b);
    LoadObjects(scene, R"([ { "name": "First", "components": [ { "type": "MaterialProvider",
        "_pieceDefaultMaterial": "TestPieceA", "_pieceBurnedMaterial": "TestPieceA", "_pieceMissedMaterial": "TestPieceA" } ] } ])");
    EXPECT_EQ(MaterialProvider::PieceBurnedMaterial(), a);
    LoadObjects(scene, R"([ { "name": "Second", "components": [ { "type": "MaterialProvider",
        "_pieceDefaultMaterial": "TestPieceB", "_pieceBurnedMaterial": "TestPieceA", "_pieceMissedMaterial": "TestPieceB" } ] } ])");
    EXPECT_EQ(MaterialProvider::Instance(), scene.FindObject("Second")->GetComponent<MaterialProvider>());
    EXPECT_EQ(MaterialProvider::PieceDefaultMaterial(), b);
    EXPECT_EQ(MaterialProvider::PieceBurnedMaterial(), a);
    EXPECT_EQ(MaterialProvider::PieceMissedMaterial(), b);
    scene.DestroyImmediate(*scene.FindObject("Second"));
    EXPECT_EQ(MaterialProvider::Instance(), nullptr);
    EXPECT_EQ(MaterialProvider::PieceDefaultMaterial(), nullptr);
}

TEST(Vibration, EachPulseHasItsLength) {
    auto recorder = std::make_unique<RecordingHaptics>();
    RecordingHaptics& haptics = *recorder;
    Scene scene;
    Haptics::Install(scene, std::move(recorder));
    VibrationManager& v = scene.CreateObject("Haptics").AddComponent<VibrationManager>();
    v.VibrateLight();
    v.VibrateMedium();
    v.VibrateHeavy();
    v.VibrateOnPerfect();
    v.CustomVibrate(5000000000LL);
    EXPECT_EQ(haptics.pulses, (std::vector<int64_t>{30, 100, 150, 150, 5000000000LL}));
}

struct ManualTweens : ::testing::Test {
    Scene scene;
    Text& text = scene.CreateObject("Counter").AddComponent<Text>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFixedFrame();
    }
    void AddUpdater(float interval) {
        LoadObjects(
            scene, R"([ { "name": "Updater", "components": [ { "type": "TweenManualUpdater", "_interval": )" +
                       std::to_string(interval) + " } ] } ]");
    }
};

TEST_F(ManualTweens, NumberTextStandsStillWithoutAnUpdater) {
    Tween tween = TweenTextExtensions::AnimateNumberText(text, 10.0, 110.0, 1.0f);
    Frames(120);
    EXPECT_EQ(tween.Elapsed(), 0.0f);
    EXPECT_TRUE(tween.IsActive());
}

TEST_F(ManualTweens, UpdaterStepsByWholeGatheredIntervals) {
    const float frame = scene.GetTime().fixedDeltaTime;
    const struct {
        float interval;
        int frames;
        int steps; // frames of gathered time the tween has moved by
    } cases[] = {  // Above the interval after every frame: each frame steps by the previous frame's time.
                 {0.016f, 1, 0},
                 {0.016f, 2, 1},
                 {0.016f, 5, 4},
                 // 0.04 is passed by three frames' time: the fourth, seventh, tenth... frames step by it.
                 {0.04f, 3, 0},
                 {0.04f, 4, 3},
                 {0.04f, 6, 3},
                 {0.04f, 7, 6},
                 {0.04f, 10, 9}};
    for (const auto& c : cases) {
        Scene local;
        Text& counter = local.CreateObject("Counter").AddComponent<Text>();
        LoadObjects(
            local, R"([ { "name": "Updater", "components": [ { "type": "TweenManualUpdater", "_interval": )" +
                       std::to_string(c.interval) + " } ] } ]");
        Tween tween = TweenTextExtensions::AnimateNumberText(counter, 0.0, 100.0, 10.0f);
        for (int i = 0; i < c.frames; ++i)
            local.RunFixedFrame();
        EXPECT_NEAR(tween.Elapsed(), c.steps * frame, 1e-5f) << c.interval << " after " << c.frames;
    }
}

TEST_F(ManualTweens, NumberRunsOutQuadToItsEndAndShowsWholeNumbers) {
    AddUpdater(0.016f);
    Tween tween = TweenTextExtensions::AnimateNumberText(text, 0.0, 100.0, 1.0f);
    Frames(31); // half the duration has been stepped
    EXPECT_EQ(text.GetText(), "75");
    Frames(40);
    EXPECT_EQ(text.GetText(), "100");
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(ManualTweens, TimeScaleZeroStandsStillAndATenthSlowsDown) {
    AddUpdater(0.016f);
    Tween tween = TweenTextExtensions::AnimateNumberText(text, 0.0, 100.0, 1.0f);
    Frames(2);
    scene.GetTime().timeScale = 0.0f;
    Frames(1); // time gathered before the change is still stepped
    const float before = tween.Elapsed();
    EXPECT_NEAR(before, 2.0f / 60.0f, 1e-5f);
    Frames(100);
    EXPECT_EQ(tween.Elapsed(), before);
    scene.GetTime().timeScale = 0.1f;
    // A tenth of 1/60 per frame passes the 0.016 interval every tenth frame: five whole steps in 60 frames.
    Frames(60);
    EXPECT_NEAR(tween.Elapsed(), before + 5 * (10.0f / 600.0f), 1e-4f);
}

} // namespace
