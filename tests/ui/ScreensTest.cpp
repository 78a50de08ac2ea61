/*
 * Drives the UI controller through a scene built from JSON and checks which panels show, what the
 * progress texts and bar read, and which events are raised. Button presses go in as injected
 * touches and pass through whole frames, while level taps are raised directly by a small input
 * component. The fixture holds one scene per test; its Load must run first, since the controller
 * and tap source are found only there. Timed behaviour is checked by counting fixed frames, 60 to
 * the second, often one frame before and then on the expected moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input/AbstractInputController.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/WorldText.h"
#include "ui/JsonScene.h"
#include "ui/UIController.h"

// A tap source the test drives by hand.
class HandTaps : public AbstractInputController {
    WR_COMPONENT(HandTaps)
    void Tap() { OnTap(glm::vec3(0.0f)); }
};
// The scene JSON creates this component by its type name, so the name must be registered before a
// test loads the scene.
WR_REGISTER_COMPONENT(HandTaps) {}

namespace {

// Builds the JSON of a 100 x 100 button whose anchors and pivot at 0 make x, y its corner. Callers
// space the buttons 200 apart, so a press at one centre cannot land on another. Inside this
// namespace the function hides the component type of the same name, hence ::Button in the fixture.
std::string Button(const char* name, int x, int y, bool active = true) {
    return std::string(R"({ "name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [ { "type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [0, 0], "_pivot": [0, 0],
             "_anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) +
           R"(], "_sizeDelta": [100, 100] }, { "type": "Image" }, { "type": "Button" } ] })";
}

// The screens as the scene sets them up: the start panel shown, the others hidden, the tap-to-start
// button hidden. Canvas units equal pixels (1080 x 1920 on a screen of that size).
std::string ScreensJson(bool withWinExtras) {
    // Without the extras the controller simply has no reference to the win text or effects; both
    // objects are still in the scene. The text is spliced in ahead of another field, so it must
    // keep its trailing comma.
    std::string extras =
        withWinExtras ? R"("_winTextController": "WinText", "_winAnimPlayer": "Effects",)" : "";
    // Several start values are chosen to make a change visible: the score reads 40% and the bar
    // 0.4 so that clearing them shows, and the flash is red so that turning white shows. The null
    // between the two effects checks that a gap in the list is passed over.
    return R"([
      { "name": "Input", "components": [ { "type": "HandTaps" } ] },
      { "name": "Screens", "components": [
          { "type": "UIController", )" +
           extras + R"( "_levelProgressUiController": "Screens",
            "_inputController": "Input", "_mainPanel": "UI/Main", "_hudPanel": "UI/Hud", "_levelUpPanel": "UI/LevelUp",
            "_gameOverPanel": "UI/GameOver", "_play": "UI/Main/Play", "_replay": "UI/Hud/Replay",
            "_restart": "UI/GameOver/Restart", "_next": "UI/LevelUp/Next", "_tapToStartButton": "UI/TapToStart",
            "_levelUpImage": "UI/LevelUp/Flash", "_score": "UI/Hud/Score", "_tutorial": "UI/Hint" },
          { "type": "LevelProgressUiController", "_slider": "UI/Hud/Bar", "_currentLevel": "UI/Hud/Current",
            "_nextLevel": "UI/Hud/Next" } ] },
      { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Main", "children": [ )" +
           Button("Play", 0, 0) + R"( ] },
          { "name": "Hud", "active": false, "children": [ )" +
           Button("Replay", 200, 0) + R"(,
              { "name": "Bar", "components": [ { "type": "RectTransform" }, { "type": "Slider", "_value": 0.4 } ] },
              { "name": "Score", "components": [ { "type": "RectTransform" }, { "type": "Text", "_text": "40%" } ] },
              { "name": "Current", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
              { "name": "Next", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
          { "name": "LevelUp", "active": false, "children": [ )" +
           Button("Next", 400, 0) + R"(,
              { "name": "Flash", "components": [ { "type": "RectTransform" },
                { "type": "Image", "_color": [1, 0, 0, 0], "_raycastTarget": false } ] } ] },
          { "name": "GameOver", "active": false, "children": [ )" +
           Button("Restart", 600, 0) + R"( ] },
          )" +
           Button("TapToStart", 800, 0, false) +
           R"(,
          { "name": "Hint" } ] },
      { "name": "WinText", "components": [ { "type": "WinTextController", "_winText": "WinText/Label",
          "_winTexts": ["Great!", "Super!"] } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "_fontSize": 100, "enabled": false } ] } ] },
      { "name": "Effects", "components": [ { "type": "WinAnimPlayer", "_threeSources": ["Effects/A", null, "Effects/B"] } ],
        "children": [ { "name": "A", "components": [ { "type": "ParticleSystem" } ],
                        "children": [ { "name": "Child", "components": [ { "type": "ParticleSystem" } ] } ] },
                      { "name": "B", "components": [ { "type": "ParticleSystem" } ] } ] }
    ])";
}

struct Screens : ::testing::Test {
    // Declared first because the two references below are taken from its services while the
    // fixture is being constructed.
    Scene scene;
    Input& input = scene.Service<Input>();
    UiEventSystem& events = scene.Service<UiEventSystem>();
    // Both pointers are null until Load and belong to the scene.
    UIController* ui = nullptr;
    HandTaps* taps = nullptr;

    void Load(bool withWinExtras = false) {
        input.SetScreenSize(1080, 1920);
        LoadObjects(scene, ScreensJson(withWinExtras));
        ui = scene.FindObject("Screens")->GetComponent<UIController>();
        taps = scene.FindObject("Input")->GetComponent<HandTaps>();
        // One frame runs before any test looks at the screens, so their start-up work is done: the
        // 40% in the JSON already reads 0% here.
        scene.RunFixedFrame();
    }
    // Paths start below the UI object, so "Hud/Score" here is "UI/Hud/Score" in the JSON. The path
    // must name an existing object.
    GameObject& Object(const std::string& path) {
        return scene.FindObject("UI")->GetTransform().Find(path)->GetGameObject();
    }
    // Reads the object's own flag only; a child of a hidden panel still counts as shown.
    bool Shown(const std::string& path) { return Object(path).ActiveSelf(); }
    std::string Score() { return Object("Hud/Score").GetComponent<Text>()->GetText(); }
    float Bar() { return Object("Hud/Bar").GetComponent<Slider>()->Value(); }
    ::Button& ButtonAt(const std::string& path) { return *Object(path).GetComponent<::Button>(); }
    // A real press: a touch that begins and ends on the button.
    void Press(const std::string& path) {
        const glm::vec2 at = Object(path).GetComponent<RectTransform>()->ScreenRect().Center();
        // Began and Ended each get a frame of their own, so a press uses up two frames of any
        // delay that is running.
        input.Inject({{0, at, TouchPhase::Began}});
        scene.RunFixedFrame();
        input.Inject({{0, at, TouchPhase::Ended}});
        scene.RunFixedFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFixedFrame();
    }
};

TEST_F(Screens, StartClearsTheProgressAndProgressShowsWholePercentages) {
    Load();
    EXPECT_EQ(Score(), "0%");
    EXPECT_EQ(Bar(), 0.0f);
    // 0.999 must give 99%: the percentage is cut down, not rounded, so 100% appears only at the
    // full 1.0. The last case goes back from 1.0 to 0.5, so progress may also fall.
    const struct {
        float progress;
        const char* text;
    } cases[] = {{0.0f, "0%"}, {0.999f, "99%"}, {1.0f, "100%"}, {0.5f, "50%"}};
    for (const auto& c : cases) {
        ui->OnProgressUpdated(c.progress);
        EXPECT_EQ(Score(), c.text) << c.progress;
        EXPECT_EQ(Bar(), c.progress);
    }
}

TEST_F(Screens, LevelNumberShowsCurrentAndNext) {
    Load();
    ui->UpdateCurrentLevelText(1);
    EXPECT_EQ(Object("Hud/Current").GetComponent<Text>()->GetText(), "1");
    EXPECT_EQ(Object("Hud/Next").GetComponent<Text>()->GetText(), "2");
}

// The cases share one scene and run in order, each starting from the screens the previous one
// left. No tap is made, so the tap subscriptions pile up: Play, Replay, Restart and Next each add
// one, giving 1, 2, 3 and 4. Reordering the cases changes these counts.
TEST_F(Screens, EveryButtonRunsItsStepsInOrderAndRaisesItsEventLast) {
    Load();
    // What each handler must have done by the time its event arrives.
    struct Case {
        const char* button;
        Event<>& event;
        // Brings up the button's panel where needed and sets a non-zero progress, so that the
        // clearing can be seen.
        std::function<void()> before;
        std::function<void()> atEvent;
    };
    const size_t armed0 = 0;
    const Case cases[] = {
        {"Main/Play", ui->PlayBtnClickedEvent, [] {},
         [&] {
             EXPECT_FALSE(Shown("Main"));
             EXPECT_TRUE(Shown("Hud"));
             EXPECT_EQ(taps->MouseTapEvent.SubscriberCount(), armed0 + 1);
         }},
        {"Hud/Replay", ui->ReplaBtnClickedEvent, [&] { ui->OnProgressUpdated(0.5f); },
         [&] {
             EXPECT_EQ(Score(), "0%");
             EXPECT_EQ(Bar(), 0.0f);
             EXPECT_EQ(taps->MouseTapEvent.SubscriberCount(), armed0 + 2);
         }},
        {"GameOver/Restart", ui->ReplaBtnClickedEvent,
         [&] {
             ui->ShowGameOver();
             ui->OnProgressUpdated(0.5f);
         },
         [&] {
             EXPECT_FALSE(Shown("GameOver"));
             EXPECT_EQ(Score(), "0%");
             EXPECT_EQ(taps->MouseTapEvent.SubscriberCount(), armed0 + 3);
         }},
        {"LevelUp/Next", ui->NextLevelBtnClickedEvent,
         [&] {
             ui->OnProgressUpdated(0.7f);
             ui->ShowLevelUp();
             // The panel comes after two seconds, 120 frames; one more leaves a margin. A failed
             // ASSERT below leaves only this lambda, and the loop still goes on to the press.
             Frames(121);
             ASSERT_TRUE(Shown("LevelUp"));
             ASSERT_FALSE(Shown("Hud"));
         },
         [&] {
             EXPECT_EQ(Score(), "0%");
             EXPECT_FALSE(Shown("LevelUp"));
             EXPECT_TRUE(Shown("Hud"));
             // Winning switched this button off, so Next must have switched it on again before
             // raising its event.
             EXPECT_TRUE(ButtonAt("Hud/Replay").Interactable());
             EXPECT_EQ(taps->MouseTapEvent.SubscriberCount(), armed0 + 4);
         }},
        {"TapToStart", ui->TapToStartEvent, [&] { ui->ShowTapToStartButton(true); },
         [&] { EXPECT_FALSE(Shown("TapToStart")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.before();
        int raised = 0;
        // Kept in a variable because the same delegate is needed to unsubscribe. It refers to this
        // pass's locals, and Replay and Restart share one event: left subscribed, Replay's check
        // would run again on Restart and expect 2 subscriptions where there are 3.
        const auto check = Delegate<>::Lambda([&] {
            ++raised;
            c.atEvent();
        });
        c.event.Subscribe(check);
        Press(c.button);
        c.event.Unsubscribe(check);
        EXPECT_EQ(raised, 1);
    }
}

TEST_F(Screens, StartHintHidesOneSecondAfterTheFirstTapAndStaysHidden) {
    Load();
    Press("Main/Play");
    EXPECT_TRUE(Shown("Hint"));
    // A replay before any tap arms the hint a second time.
    Press("Hud/Replay");
    // One from Play and one from Replay; the single tap below has to clear both.
    ASSERT_EQ(taps->MouseTapEvent.SubscriberCount(), 2u);

    taps->Tap();
    // 59 frames fall just short of one second and the next one completes it, which pins the delay
    // to the exact frame.
    Frames(59);
    EXPECT_TRUE(Shown("Hint"));
    Frames(1);
    EXPECT_FALSE(Shown("Hint"));
    EXPECT_EQ(taps->MouseTapEvent.SubscriberCount(), 0u);

    // The next level arms it again; it is never shown again.
    ui->ShowLevelUp();
    Frames(121);
    Press("LevelUp/Next");
    taps->Tap();
    // Twice the hint's delay, so a late change would show.
    Frames(120);
    EXPECT_FALSE(Shown("Hint"));
    EXPECT_EQ(taps->MouseTapEvent.SubscriberCount(), 0u);
}

TEST_F(Screens, WinShowsTheLevelUpPanelTwoSecondsLaterWithoutEffectsOrWinText) {
    Load();
    Press("Main/Play");
    ui->ShowLevelUp();
    Frames(119);
    EXPECT_FALSE(Shown("LevelUp"));
    EXPECT_TRUE(Shown("Hud"));
    Frames(1);
    EXPECT_TRUE(Shown("LevelUp"));
    EXPECT_FALSE(Shown("Hud"));

    // The flash turns opaque white and fades out in 0.7 s.
    Image& flash = *Object("LevelUp/Flash").GetComponent<Image>();
    EXPECT_EQ(glm::vec3(flash.Color()), glm::vec3(1.0f));
    // Only a lower bound, as the fade may already have taken its first step in this frame.
    EXPECT_GT(flash.Alpha(), 0.9f);
    // The fade lasts 0.7 x 60 = 42 frames. At 21 only a value between the ends is required, so the
    // test does not fix the fade's curve.
    Frames(21);
    EXPECT_GT(flash.Alpha(), 0.0f);
    EXPECT_LT(flash.Alpha(), 0.9f);
    Frames(21);
    EXPECT_EQ(flash.Alpha(), 0.0f);
}

TEST_F(Screens, ReplayCannotBePressedFromTheWinUntilNext) {
    Load();
    Press("Main/Play");
    int replays = 0;
    ui->ReplaBtnClickedEvent.Subscribe(Delegate<>::Lambda([&] { ++replays; }));
    ui->ShowLevelUp();
    EXPECT_FALSE(ButtonAt("Hud/Replay").Interactable());
    Press("Hud/Replay"); // still on screen during the 2 s
    // With the two frames of the press this makes 122, past the 120 after which the level-up panel
    // and its Next button appear.
    Frames(120);
    EXPECT_EQ(replays, 0);
    Press("LevelUp/Next");
    EXPECT_TRUE(ButtonAt("Hud/Replay").Interactable());
    Press("Hud/Replay");
    EXPECT_EQ(replays, 1);
}

TEST_F(Screens, LossShowsTheGameOverPanelAloneAndClearsProgress) {
    Load();
    Press("Main/Play");
    ui->OnProgressUpdated(0.3f);
    ui->ShowGameOver();
    // No frame has run since the call: a loss switches panels at once, unlike a win with its
    // two-second wait.
    EXPECT_TRUE(Shown("GameOver"));
    EXPECT_FALSE(Shown("Hud")) << "the bar and its 0% stay off the loss screen";
    Press("GameOver/Restart");
    EXPECT_TRUE(Shown("Hud"));
    EXPECT_EQ(Score(), "0%");
    EXPECT_EQ(Bar(), 0.0f);
}

TEST_F(Screens, WinPlaysEffectsWithChildrenAndPopsARandomWinText) {
    Load(true);
    GameObject& winText = *scene.FindObject("WinText");
    Text& label = *winText.GetTransform().Find("Label")->GetGameObject().GetComponent<Text>();
    auto effect = [&](const char* path) {
        return scene.FindObject("Effects")
            ->GetTransform()
            .Find(path)
            ->GetGameObject()
            .GetComponent<ParticleSystem>();
    };

    ui->ShowLevelUp();
    EXPECT_TRUE(effect("A")->IsEmitting());
    // The child is not in the effects list itself; it plays because its parent does. B stands
    // after the null entry, so its playing shows that the gap did not end the loop.
    EXPECT_TRUE(effect("A/Child")->IsEmitting());
    EXPECT_TRUE(effect("B")->IsEmitting());
    EXPECT_TRUE(label.Enabled());
    // The pick is random, so either text of the list is right.
    EXPECT_TRUE(label.GetText() == "Great!" || label.GetText() == "Super!") << label.GetText();

    // The text grows to 1.3 times its size in 0.5 s and shrinks back in another 0.5 s.
    Frames(30);
    EXPECT_NEAR(label.FontSize(), 130.0f, 1e-2f);
    Frames(30);
    EXPECT_NEAR(label.FontSize(), 100.0f, 1e-2f);
    // 120 frames since the win in all, by which time the text must be hidden again.
    Frames(60);
    EXPECT_FALSE(label.Enabled());
    EXPECT_TRUE(effect("A")->IsEmitting()); // the screens do not stop the effects

    scene.FindObject("Effects")->GetComponent<WinAnimPlayer>()->Stop();
    EXPECT_FALSE(effect("A")->IsEmitting());
    EXPECT_FALSE(effect("A/Child")->IsEmitting());
}

// With nothing to pick from, the label must stay disabled and keep its size of 100, so no growing
// has begun either.
TEST(WinText, AnEmptyListShowsNothing) {
    Scene scene;
    LoadObjects(scene, R"([ { "name": "WinText", "components": [ { "type": "WinTextController",
        "_winText": "WinText/Label", "_winTexts": [] } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "_fontSize": 100, "enabled": false } ] } ] } ])");
    scene.FindObject("WinText")->GetComponent<WinTextController>()->ShowText();
    scene.RunFixedFrame();
    EXPECT_FALSE(scene.FindObject("Label")->GetComponent<Text>()->Enabled());
    EXPECT_EQ(scene.FindObject("Label")->GetComponent<Text>()->FontSize(), 100.0f);
}

} // namespace
