#include <gtest/gtest.h>

#include "events/GameFlowEvents.h"
#include "platform/data/Prefab.h"
#include "platform/ui/Text.h"
#include "ui/JsonScene.h"

// The ending template over a catalogue of three levels: only the win of the last one shows the message,
// with the number of levels, and it goes away after its time.
TEST(EndingMessage, ShowsOnceTheLastLevelIsWonAndThenGoes) {
    Scene scene;
    SceneFile::LoadSettings(scene, Assets::Root(scene) / "scene.json"); // the levels' layers
    LoadObjects(scene, R"([
      { "name": "Levels", "components": [ { "type": "LevelDataProvider", "_levelData": { "items": [
          { "levelTemplate": "levels/level01.json" }, { "levelTemplate": "levels/level02.json" },
          { "levelTemplate": "levels/level03.json" } ] } } ] } ])");
    GameObject& ending = scene.Instantiate(Assets::LoadPrefab(scene, "prefabs/ending_message.json"));
    scene.RunFixedFrame();
    GameObject* message = ending.GetTransform().Find("Message")
                              ? &ending.GetTransform().Find("Message")->GetGameObject()
                              : nullptr;
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->ActiveInHierarchy());
    GameFlowEvents& flow = scene.Service<GameFlowEvents>();

    flow.LevelCompletedEvent.Raise(1);
    scene.RunFixedFrame();
    EXPECT_FALSE(message->ActiveInHierarchy());

    flow.LevelCompletedEvent.Raise(2);
    scene.RunFixedFrame();
    EXPECT_TRUE(message->ActiveInHierarchy());
    EXPECT_EQ(message->GetComponent<Text>()->GetText(), "3 levels done! New roads ahead");

    for (int i = 0; i < 60 * 5; ++i)
        scene.RunFixedFrame();
    EXPECT_FALSE(message->ActiveInHierarchy());

    // The random levels that follow (index 3 on) do not bring it back.
    flow.LevelCompletedEvent.Raise(3);
    scene.RunFixedFrame();
    EXPECT_FALSE(message->ActiveInHierarchy());
}
