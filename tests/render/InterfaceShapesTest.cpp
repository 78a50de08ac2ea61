/*
 * Checks the flat list of rectangles and texts that BuildInterfaceShapes makes from a scene's
 * canvases: its order, its pixel positions, and how the state of a button or slider changes it.
 * The fixture loads one scene from JSON; a test takes a list, looks shapes up by text or colour,
 * changes a component and takes a new list. A list is a snapshot, so later changes do not reach
 * it. The lookups return pointers into the list, which must outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/InterfaceShapes.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/JsonScene.h"

namespace {
// Two canvases on a 540 x 960 screen (scale 0.5): the one listed first has the higher sort order.
// "Front" holds a button with a label and a slider; "Back" a panel with a title and a hidden child.
struct InterfaceShapes : ::testing::Test {
    Scene scene;

    void SetUp() override {
        scene.Service<Input>().SetScreenSize(540, 960);
        LoadObjects(scene, R"([
          { "name": "Front", "components": [ { "type": "Canvas", "_sortOrder": 5 } ], "children": [
            { "name": "Go", "components": [
                { "type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [0, 0], "_pivot": [0, 0],
                  "_anchoredPosition": [100, 100], "_sizeDelta": [400, 200] },
                { "type": "Image", "_color": "#20c040" }, { "type": "Button" } ],
              "children": [ { "name": "Label", "components": [
                { "type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0] },
                { "type": "Text", "_text": "GO", "_fontSize": 60, "_color": "#ffffff" } ] } ] },
            { "name": "Bar", "components": [
                { "type": "RectTransform", "_anchorMin": [0, 1], "_anchorMax": [0, 1], "_pivot": [0, 1],
                  "_sizeDelta": [800, 40] },
                { "type": "Slider", "_value": 0.25, "_fillColor": "#ffcc00" } ] } ] },
          { "name": "Back", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Panel", "components": [
                { "type": "RectTransform", "_sizeDelta": [600, 400] },
                { "type": "Image", "_color": [1, 1, 1, 0.5], "_cornerRadius": 20 } ],
              "children": [
                { "name": "Title", "components": [
                  { "type": "RectTransform" }, { "type": "Text", "_text": "Hello", "_fontSize": 40 } ] },
                { "name": "Gone", "active": false, "components": [
                  { "type": "RectTransform" }, { "type": "Text", "_text": "hidden" } ] } ] } ] } ])");
        scene.RunFixedFrame();
    }

    std::vector<InterfaceShape> Shapes() { return BuildInterfaceShapes(scene); }
    // Returns the first text shape with exactly this string, or null, which lets a test assert
    // that a text is absent.
    static const InterfaceShape* TextShape(const std::vector<InterfaceShape>& shapes,
                                           const std::string& text) {
        for (const InterfaceShape& s : shapes)
            if (s.kind == InterfaceShape::Kind::Text && s.text == text) return &s;
        return nullptr;
    }
    // The shape of the given colour (rgb) with the largest area.
    static const InterfaceShape* Colored(const std::vector<InterfaceShape>& shapes, glm::vec3 rgb) {
        // Alpha is not compared, so the half-transparent panel is found as plain white. Each
        // channel must be within 0.01, text shapes are passed over, and null means that no
        // rectangle has the colour. On equal areas the earlier shape wins.
        const InterfaceShape* best = nullptr;
        for (const InterfaceShape& s : shapes)
            if (s.kind == InterfaceShape::Kind::Rect &&
                glm::all(glm::lessThan(glm::abs(glm::vec3(s.color) - rgb), glm::vec3(0.01f))))
                if (!best || (s.max - s.min).x * (s.max - s.min).y >
                                 (best->max - best->min).x * (best->max - best->min).y)
                    best = &s;
        return best;
    }
    size_t IndexOf(const std::vector<InterfaceShape>& shapes, const InterfaceShape* s) {
        // The pointer must come from this same vector and not be null, since the index is the
        // distance from its first element.
        return size_t(s - shapes.data());
    }
    // No step is checked for null, so the names \"Front\" and \"Go\" and the Button component must
    // stay in the JSON above.
    Button& Go() {
        return *scene.FindObject("Front")->GetTransform().Find("Go")->GetGameObject().GetComponent<Button>();
    }
};

TEST_F(InterfaceShapes, CanvasesBySortOrderThenTreeOrderAndOnlyActiveElements) {
    const auto shapes = Shapes();
    const InterfaceShape* panel = Colored(shapes, {1, 1, 1});
    const InterfaceShape* title = TextShape(shapes, "Hello");
    // The JSON colour #20c040 as fractions: 32/255 = 0.125, 192/255 = 0.753 and 64/255 = 0.251.
    const InterfaceShape* button = Colored(shapes, {0.125f, 0.753f, 0.251f});
    const InterfaceShape* label = TextShape(shapes, "GO");
    // Stops the test here if a shape is missing, because the lines below dereference all four
    // pointers.
    ASSERT_TRUE(panel && title && button && label);
    EXPECT_EQ(TextShape(shapes, "hidden"), nullptr);
    // The back canvas (order 0) first; within a canvas a parent before its children.
    EXPECT_LT(IndexOf(shapes, panel), IndexOf(shapes, title));
    // The title belongs to \"Back\" and the button to \"Front\", so this holds only if sort order
    // beats the order in the JSON.
    EXPECT_LT(IndexOf(shapes, title), IndexOf(shapes, button));
    EXPECT_LT(IndexOf(shapes, button), IndexOf(shapes, label));
    // Anchored layout at the canvas's scale; the panel's own radius in canvas units.
    EXPECT_EQ(panel->min, glm::vec2(120, 380));
    // 600 x 400 canvas units at scale 0.5 are 300 x 200 pixels, centred on (270, 480): x runs from
    // 120 to 420 and y from 380 to 580.
    EXPECT_EQ(panel->max, glm::vec2(420, 580));
    EXPECT_FLOAT_EQ(panel->radius, 10.0f);
    EXPECT_FLOAT_EQ(label->fontSize, 30.0f);
    // The label stretches over its whole parent, so it shares the button's corner: 100 canvas
    // units * 0.5 = 50 pixels.
    EXPECT_EQ(label->min, glm::vec2(50, 50));
}

TEST_F(InterfaceShapes, PressedButtonSinksWithItsLabelAndALockedOneIsGreyedAndFaded) {
    const glm::vec3 green{0.125f, 0.753f, 0.251f};
    const auto normal = Shapes();
    const InterfaceShape face = *Colored(normal, green);
    const glm::vec2 label = TextShape(normal, "GO")->min;
    EXPECT_EQ(face.min, glm::vec2(50, 50));
    EXPECT_GT(face.radius, 0.0f);

    Go().SetPressed(true);
    const auto pressed = Shapes();
    // The tint is read after the press, since it depends on the button's state; multiplied by the
    // face colour it gives the colour to look for.
    const glm::vec3 tinted = green * glm::vec3(Go().StateTint());
    const InterfaceShape* sunk = Colored(pressed, tinted);
    ASSERT_NE(sunk, nullptr);
    // y grows upwards here, so a smaller value is lower on the screen.
    EXPECT_LT(sunk->min.y, face.min.y);
    // The label must move by the same distance as the face, or it would slide across the button.
    EXPECT_FLOAT_EQ(TextShape(pressed, "GO")->min.y - label.y, sunk->min.y - face.min.y);

    Go().SetInteractable(false);
    const auto locked = Shapes();
    const InterfaceShape* text = TextShape(locked, "GO");
    ASSERT_NE(text, nullptr);
    // The label's own colour is opaque white, so an alpha below 1 can only come from the lock.
    EXPECT_LT(text->color.w, 1.0f);
    EXPECT_EQ(Colored(locked, green), nullptr);
    EXPECT_EQ(Colored(locked, tinted), nullptr); // greyed, not only tinted
}

TEST_F(InterfaceShapes, SliderIsATrackWithItsFillInside) {
    auto& slider =
        *scene.FindObject("Front")->GetTransform().Find("Bar")->GetGameObject().GetComponent<Slider>();
    // The JSON colour #ffcc00 as fractions: 204/255 = 0.8.
    const glm::vec3 fillColor{1.0f, 0.8f, 0.0f};
    const auto quarter = Shapes();
    const InterfaceShape* fill = Colored(quarter, fillColor);
    ASSERT_NE(fill, nullptr);
    // The track's rectangle is in the same screen pixels as the shapes, so the two compare
    // directly.
    const UiRect track = slider.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(fill->min.x, track.min.x);
    EXPECT_GE(fill->min.y, track.min.y);
    EXPECT_LE(fill->max.y, track.max.y);
    // The track is 800 units * 0.5 = 400 pixels wide, so a value of 0.25 ends the fill 100 pixels
    // from the track's left end.
    EXPECT_NEAR(fill->max.x, track.min.x + track.Size().x * 0.25f, 0.01f);

    slider.SetValue(1.0f);
    EXPECT_LE(Colored(Shapes(), fillColor)->max.x, track.max.x);
    slider.SetValue(0.0f);
    // At zero the fill is left out of the list altogether, not kept as a rectangle without width.
    EXPECT_EQ(Colored(Shapes(), fillColor), nullptr);
}
} // namespace
