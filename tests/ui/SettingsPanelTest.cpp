#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "ui/JsonScene.h"

// The gear that opens the settings lives outside the panel; once the panel is gone a click on the gear
// must not reach it (that would be a call into the freed panel).
TEST(SettingsPanel, AGoneSettingsPanelHearsNoMoreClicks) {
    Scene scene;
    LoadObjects(scene, R"([
      { "name": "UI", "components": [ { "type": "Canvas", "_referenceResolution": [1080, 1920] } ],
        "children": [
          { "name": "Gear", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ] },
          { "name": "Dialog", "active": false, "components": [ { "type": "RectTransform" } ] },
          { "name": "Settings", "components": [ { "type": "SettingsPanel", "_open": "UI/Gear",
              "_panel": "UI/Dialog" } ] } ] } ])");
    scene.RunFixedFrame();
    Button& gear = *scene.FindObject("Gear")->GetComponent<Button>();
    GameObject& dialog = *scene.FindObject("Dialog");
    gear.ClickedEvent.Raise();
    ASSERT_TRUE(dialog.ActiveSelf()) << "the gear opens the dialog";
    dialog.SetActive(false);
    scene.Destroy(*scene.FindObject("Settings"));
    scene.RunFixedFrame();
    scene.RunFixedFrame();
    ASSERT_EQ(scene.FindObject("Settings"), nullptr);
    gear.ClickedEvent.Raise();
    EXPECT_FALSE(dialog.ActiveSelf());
}
