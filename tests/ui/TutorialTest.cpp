#include "flow/FlowFixture.h"

#include "input/MouseInputController.h"
#include "platform/physics/Collider.h"

namespace {
class Tutorial : public FlowFixture {
protected:
    MouseInputController& Touch() {
        return *scene->FindObject("Input")->GetComponent<MouseInputController>();
    }
    float TimeScale() { return scene->GetTime().timeScale; }
    bool HintShown() { return Shown("HudPanel/TutorialHint"); }
    Collider& ZoneCollider() {
        return *scene->FindObject("Levels")
                    ->GetTransform()
                    .Find("Taught/Zone")
                    ->GetGameObject()
                    .GetComponent<Collider>();
    }
    // Plays the taught level until its first runner is in the zone.
    void PlayIntoTheZone() {
        StartGame(1);
        ASSERT_FALSE(Touch().IsInputEnabled);
        Press("MainPanel/Play");
        for (int i = 0; i < 300 && TimeScale() == 1.0f; ++i) {
            ASSERT_FALSE(Touch().IsInputEnabled) << "frame " << i;
            scene->RunFixedFrame();
        }
        ASSERT_FLOAT_EQ(TimeScale(), 0.1f);
        ASSERT_TRUE(Touch().IsInputEnabled);
        ASSERT_TRUE(HintShown());
    }
    void Tap() {
        scene->Service<Input>().Inject({{0, {540, 1500}, TouchPhase::Began}});
        scene->RunFixedFrame();
    }
};
} // namespace

TEST_F(Tutorial, ALevelWithoutZonesEnablesInputAtLoad) {
    StartGame(0);
    EXPECT_TRUE(Touch().IsInputEnabled);
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

TEST_F(Tutorial, TheFirstTapRestoresSpeedAndHidesTheHint) {
    PlayIntoTheZone();
    Frames(20);
    EXPECT_FLOAT_EQ(TimeScale(), 0.1f); // it waits for the tap
    Tap();
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(Touch().IsInputEnabled);
}

TEST_F(Tutorial, TheFirstRunnerOutClosesTheZone) {
    PlayIntoTheZone();
    for (int i = 0; i < 600 && TimeScale() != 1.0f; ++i)
        scene->RunFixedFrame();
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(ZoneCollider().Enabled());
    // A tap later still reaches the subscription left from the entry, and changes nothing.
    Tap();
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

TEST_F(Tutorial, AReloadWhileSlowedRestoresSpeedAndHidesTheHint) {
    PlayIntoTheZone();
    levels->LoadCurrentLevel();
    Frames(5);
    // The old runner, still in the old zone until the frame ends, must not slow the rebuilt level.
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(Touch().IsInputEnabled); // the rebuilt level has a zone again
}
