/*
 * Drives interface controls with injected touches and checks layout, presses, hit testing and the
 * slider. The fixture loads a small canvas from JSON and counts the clicks of its three buttons. A
 * touch goes into Input and one frame is run, in which the UiEventSystem finds the element under
 * it and updates the buttons; a click then reaches its listeners through ClickedEvent. Touch
 * positions and ScreenRect share the same screen pixels, so canvas units from the JSON have to be
 * multiplied by the canvas scale first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiEventSystem.h"
#include "ui/JsonScene.h"

namespace {

// A canvas laid out for 1080 x 1920 on a 540 x 960 screen (scale 0.5) with two overlapping buttons,
// a button on a hidden panel and a full-screen backdrop image.
struct Controls : ::testing::Test {
    // Declared before the two references below, which are taken from it during initialisation.
    Scene scene;
    UiEventSystem& ui = scene.Service<UiEventSystem>();
    Input& input = scene.Service<Input>();
    // Clicks by button, in the order of ButtonNamed: Low, High, Hidden.
    int presses[3] = {0, 0, 0};

    void SetUp() override {
        input.SetScreenSize(540, 960);
        // Sibling order decides what lies on top: Backdrop is lowest and High covers part of Low.
        // On screen Low spans x 50 to 250 and High 150 to 350, both y 50 to 150, so x 150 to 250
        // belongs to both.
        LoadObjects(scene, R"([
          { "name": "UI", "components": [ { "type": "Canvas", "_referenceResolution": [1080, 1920] } ],
            "children": [
              { "name": "Backdrop", "components": [ { "type": "RectTransform", "_anchorMin": [0, 0],
                  "_anchorMax": [1, 1], "_sizeDelta": [0, 0] }, { "type": "Image" } ] },
              { "name": "Low", "components": [ { "type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [0, 0],
                  "_pivot": [0, 0], "_anchoredPosition": [100, 100], "_sizeDelta": [400, 200] },
                  { "type": "Image" }, { "type": "Button" } ],
                "children": [ { "name": "Label", "components": [ { "type": "RectTransform", "_anchorMin": [0, 0],
                  "_anchorMax": [1, 1], "_sizeDelta": [0, 0] }, { "type": "Text", "_raycastTarget": true } ] } ] },
              { "name": "High", "components": [ { "type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [0, 0],
                  "_pivot": [0, 0], "_anchoredPosition": [300, 100], "_sizeDelta": [400, 200] },
                  { "type": "Image" }, { "type": "Button" } ] },
              { "name": "Panel", "active": false, "children": [
                { "name": "Hidden", "components": [ { "type": "RectTransform", "_anchorMin": [1, 1],
                  "_anchorMax": [1, 1], "_pivot": [1, 1], "_sizeDelta": [200, 200] }, { "type": "Button" } ] } ] }
            ] } ])");
        scene.RunFixedFrame();
        for (int i = 0; i < 3; ++i)
            ButtonNamed(i).ClickedEvent.Subscribe(Delegate<>::Lambda([this, i] { ++presses[i]; }));
    }
    // The path lookup also has to reach Hidden while its panel is inactive, because SetUp
    // subscribes to all three buttons. The results are dereferenced unchecked, so names here and
    // in the JSON must agree.
    Button& ButtonNamed(int i) {
        static const char* paths[] = {"Low", "High", "Panel/Hidden"};
        return *scene.FindObject("UI")->GetTransform().Find(paths[i])->GetGameObject().GetComponent<Button>();
    }
    // Each call is one whole frame with one touch, so a press takes two calls: Began, then Ended.
    void Touch(glm::vec2 at, TouchPhase phase, int finger = 0) {
        input.Inject({{finger, at, phase}});
        scene.RunFixedFrame();
    }
};

TEST_F(Controls, RectanglesFollowAnchorsOffsetsAndCanvasScale) {
    const UiRect low = ButtonNamed(0).GetComponent<RectTransform>()->ScreenRect();
    // Offset 100 and size 400 x 200 at scale 0.5 give a corner at 50 and a size of 200 x 100.
    EXPECT_EQ(low.min, glm::vec2(50, 50));
    EXPECT_EQ(low.max, glm::vec2(250, 150));
    const UiRect label = scene.FindObject("Label")->GetComponent<RectTransform>()->ScreenRect();
    // Anchors from 0 to 1 with no extra size stretch the label over its parent button.
    EXPECT_EQ(label.min, low.min);
    EXPECT_EQ(label.max, low.max);
    const UiRect hidden = ButtonNamed(2).GetComponent<RectTransform>()->ScreenRect();
    // Anchor and pivot at (1, 1) put its corner on the canvas corner (540, 960), with 200 * 0.5 =
    // 100 pixels a side. The rectangle is available although the panel is inactive.
    EXPECT_EQ(hidden.min, glm::vec2(440, 860));
    EXPECT_EQ(hidden.max, glm::vec2(540, 960));

    // A window twice as large keeps the same layout at twice the pixels.
    input.SetScreenSize(1080, 1920);
    // No frame runs after the size change, so the rectangle has to follow the screen size at the
    // moment it is asked for.
    const UiRect big = ButtonNamed(0).GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(big.min, glm::vec2(100, 100));
    EXPECT_EQ(big.max, glm::vec2(500, 300));
}

TEST_F(Controls, PressIsATouchThatBeginsAndEndsOnTheSameInteractableButton) {
    // (60, 60) lies on Low and left of High, which starts at x = 150.
    Touch({60, 60}, TouchPhase::Began);
    EXPECT_TRUE(ButtonNamed(0).IsPressed());
    Touch({60, 60}, TouchPhase::Ended);
    EXPECT_FALSE(ButtonNamed(0).IsPressed());
    EXPECT_EQ(presses[0], 1);

    // Ending elsewhere, or cancelled, is no press; sliding off releases the pressed look.
    Touch({60, 60}, TouchPhase::Began);
    // (60, 400) is off the button, whose top edge in y is 150.
    Touch({60, 400}, TouchPhase::Moved);
    EXPECT_FALSE(ButtonNamed(0).IsPressed());
    Touch({60, 400}, TouchPhase::Ended);
    Touch({60, 60}, TouchPhase::Began);
    Touch({60, 60}, TouchPhase::Canceled);
    // Beginning off the button and ending on it is no press either.
    Touch({60, 400}, TouchPhase::Began);
    Touch({60, 60}, TouchPhase::Ended);
    // Still the one press from the start: this single check covers the slide off, the cancelled
    // touch and the touch begun elsewhere.
    EXPECT_EQ(presses[0], 1);

    // A button made non-interactable while held does not fire.
    Touch({60, 60}, TouchPhase::Began);
    ButtonNamed(0).SetInteractable(false);
    // Interactability counts at the end of the touch as well as at its beginning; the second touch
    // below is made wholly on the disabled button.
    Touch({60, 60}, TouchPhase::Ended);
    Touch({60, 60}, TouchPhase::Began);
    Touch({60, 60}, TouchPhase::Ended);
    EXPECT_EQ(presses[0], 1);
}

TEST_F(Controls, TopmostElementTakesTheTouchAndHiddenPanelsTakeNone) {
    // Where both buttons overlap, the later sibling is on top.
    Touch({200, 100}, TouchPhase::Began);
    // x = 200 is in the strip shared by both buttons.
    Touch({200, 100}, TouchPhase::Ended);
    EXPECT_EQ(presses[0], 0);
    EXPECT_EQ(presses[1], 1);

    // The button under a hidden panel cannot be pressed; the backdrop is there instead.
    Touch({500, 900}, TouchPhase::Began);
    // (500, 900) is inside Hidden's rectangle, yet the touch lands on the full-screen Backdrop, so
    // the pointer still counts as over the interface.
    EXPECT_TRUE(ui.IsPointerOverUi());
    EXPECT_EQ(ui.Raycast({500, 900}), scene.FindObject("Backdrop"));
    Touch({500, 900}, TouchPhase::Ended);
    EXPECT_EQ(presses[2], 0);

    scene.FindObject("Panel")->SetActive(true);
    Touch({500, 900}, TouchPhase::Began);
    Touch({500, 900}, TouchPhase::Ended);
    EXPECT_EQ(presses[2], 1);
}

TEST_F(Controls, PointerOverInterfaceNeedsATouchOnATouchTarget) {
    scene.RunFixedFrame();
    EXPECT_FALSE(ui.IsPointerOverUi()); // no touch
    // The backdrop fills the screen and would otherwise catch the touch at (500, 500).
    scene.FindObject("Backdrop")->GetComponent<Image>()->SetRaycastTarget(false);
    Touch({500, 500}, TouchPhase::Began);
    EXPECT_FALSE(ui.IsPointerOverUi());
    // A touch target child passes the touch to its button.
    EXPECT_EQ(ui.Raycast({60, 60}), scene.FindObject("Label"));
    // The ray hits the label, which lies over the button as its child; ButtonAt resolves that hit
    // to the button that owns it.
    EXPECT_EQ(ui.ButtonAt({60, 60}), &ButtonNamed(0));
    // The touch that began on nothing slides onto the label: its current position counts, not
    // where it began.
    Touch({60, 60}, TouchPhase::Moved);
    EXPECT_TRUE(ui.IsPointerOverUi());
}

// Listens to a button as the game's components do: it holds its subscription, which ends when it goes.
struct PressListener : Component {
    std::function<void()> onPress;
    Subscription pressed;
    void Listen(Button& button) {
        // The lambda captures `this`, so the subscription must end with the component, or a later
        // click would call into freed memory.
        pressed = button.ClickedEvent.Listen(Delegate<>::Lambda([this] { onPress(); }));
    }
};

TEST_F(Controls, AListenerDestroyedByAnEarlierHandlerOfThePressIsNotCalled) {
    GameObject& victimObject = scene.CreateObject("Victim");
    auto& killer = scene.CreateObject("Killer").AddComponent<PressListener>();
    auto& victim = victimObject.AddComponent<PressListener>();
    int killerCalls = 0, victimCalls = 0;
    killer.onPress = [&] {
        // Destroys the object while the click is still being handed out. The count guards against
        // a second attempt, when `victimObject` would refer to a freed object.
        if (++killerCalls == 1) scene.DestroyImmediate(victimObject);
    };
    victim.onPress = [&] { ++victimCalls; };
    // The killer has to subscribe first so that its handler runs before the victim's; in the other
    // order the victim would be called once.
    killer.Listen(ButtonNamed(0));
    victim.Listen(ButtonNamed(0));

    Touch({60, 60}, TouchPhase::Began);
    Touch({60, 60}, TouchPhase::Ended); // freed in the press, before its turn: ASan sees no call into it
    EXPECT_EQ(killerCalls, 1);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(scene.FindObject("Victim"), nullptr);

    // A second press shows that the event still serves its remaining listeners after losing one in
    // the middle of a call.
    Touch({60, 60}, TouchPhase::Began);
    Touch({60, 60}, TouchPhase::Ended);
    EXPECT_EQ(killerCalls, 2);
    EXPECT_EQ(presses[0], 2);
}

TEST(SliderControl, ValueIsClampedToItsRangeAndFillsFromTheLeft) {
    Scene scene;
    scene.Service<Input>().SetScreenSize(1080, 1920);
    LoadObjects(scene, R"([ { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Bar", "components": [ { "type": "RectTransform", "_sizeDelta": [800, 40] }, { "type": "Slider" } ] } ] } ])");
    Slider& slider = *scene.FindObject("Bar")->GetComponent<Slider>();
    const struct {
        float in, value;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        slider.SetValue(c.in);
        EXPECT_EQ(slider.Value(), c.value) << c.in;
    }
    slider.SetValue(0.25f);
    const UiRect fill = slider.FillRect();
    // The 800 wide bar is centred on a 1080 wide screen and starts at 540 - 400 = 140; a quarter
    // of it is 200, so the fill ends at 340.
    EXPECT_FLOAT_EQ(fill.min.x, 140.0f);
    EXPECT_FLOAT_EQ(fill.max.x, 340.0f);
}

} // namespace
