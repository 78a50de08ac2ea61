/*
 * Plays the game from its menu through winning, failing and replaying, using presses on the real
 * buttons. The fixture loads the scene, records the flow events in the order they come and steps
 * time in fixed frames; the tests compare that list with the screens, the stored level and the
 * started flag. The list is cleared between stages, so each comparison covers the events since the
 * last clear. Button presses take frames of their own, which the time checks allow for.
 */
#include "FlowFixture.h"

#include "platform/ui/Text.h"

using GameFlow = FlowFixture;
using Names = std::vector<std::string>;

TEST_F(GameFlow, PlayThenWinThenNext) {
    StartGame();
    EXPECT_TRUE(events.empty()); // the level is built, nothing raised
    EXPECT_FALSE(flow->IsGameStarted());
    EXPECT_TRUE(Shown("MainPanel/Play"));

    Press("MainPanel/Play");
    // The first level raises both events within the press, StartRunning ahead of LevelStart. Later
    // levels raise LevelStart after a delay and StartRunning on a tap.
    EXPECT_EQ(Seen(), (Names{"StartRunning", "LevelStart 0"}));
    EXPECT_TRUE(flow->IsGameStarted());
    EXPECT_EQ(Ui("HudPanel/Current").GetComponent<Text>()->GetText(), "1"); // stored index 0 shows level 1

    // The runner crosses the finish line at the end of the straight road.
    std::vector<float> progress;
    // Set when progress 1 arrives, by looking at the newest event at that instant. It shows that
    // LevelCompleted is raised before the bar is told it is full.
    bool completedBeforeFull = false;
    levels->LevelProgressUpdateEvent.Subscribe(Delegate<float>::Lambda([&](float p) {
        progress.push_back(p);
        if (p == 1.0f) completedBeforeFull = !events.empty() && events.back().name == "LevelCompleted 0";
    }));
    ASSERT_TRUE(RunUntil("LevelCompleted 0"));
    EXPECT_EQ(Seen(), (Names{"StartRunning", "LevelStart 0", "LevelUp 1", "LevelCompleted 0"}));
    // A win stores the next index, 1, at once but leaves level 0 loaded until Next is pressed.
    EXPECT_EQ(Prefs().GetInt(LevelManager::CurrentLevelKey), 1);
    EXPECT_EQ(levels->CurrentLevelIndex(), 0);
    EXPECT_FALSE(flow->IsGameStarted());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(completedBeforeFull);
    EXPECT_EQ(Ui("HudPanel/Score").GetComponent<Text>()->GetText(), "100%");
    const size_t reported = progress.size();
    Frames(30);
    EXPECT_EQ(progress.size(), reported); // no progress after the win

    // Gives the level-up panel time to open; Press fails the test if its button is not shown.
    Seconds(2.1);
    events.clear();
    // Taken before the press, which runs two frames of about 0.033 s together. The tolerance of
    // 0.05 s below covers them.
    const double pressed = scene->GetTime().time;
    Press("LevelUpPanel/Next");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(levels->CurrentLevelIndex(), 1);
    EXPECT_EQ(flow->CurrentLevelIndex(), 1);
    EXPECT_FALSE(flow->IsGameStarted());
    ASSERT_TRUE(RunUntil("LevelStart 1", 120));
    EXPECT_NEAR(TimeOf("LevelStart 1") - pressed, 1.0, 0.05);
    // The started flag comes with LevelStart, while the crowd's StartRunning still waits for the
    // tap.
    EXPECT_TRUE(flow->IsGameStarted());
    EXPECT_TRUE(Shown("HudPanel/TapToStart"));
    EXPECT_EQ(Seen(), (Names{"LevelStart 1"}));
    Press("HudPanel/TapToStart");
    EXPECT_EQ(Seen(), (Names{"LevelStart 1", "StartRunning"}));
    EXPECT_EQ(Prefs().GetInt(LevelManager::CurrentLevelKey), 1); // next does not store
}

TEST_F(GameFlow, TwoFailuresGiveOneFailEventThenRestart) {
    StartGame();
    Press("MainPanel/Play");
    Frames(10);
    events.clear();
    group->CurrentPlayers().front()->TestKill();
    // Reported with no frame in between, so the second failure has to be dropped by state that the
    // first one changed at once.
    detector->TestFail(); // a second failure report
    EXPECT_EQ(Seen(), (Names{"LevelFail 0"}));
    EXPECT_FALSE(flow->IsGameStarted());
    // The panel opens after a short delay: still hidden three frames after the failure, shown once
    // another 0.1 s has passed.
    Frames(3);
    EXPECT_FALSE(Shown("GameOverPanel"));
    Seconds(0.1);
    EXPECT_TRUE(Shown("GameOverPanel"));
    EXPECT_EQ(Seen(), (Names{"LevelFail 0"}));

    events.clear();
    const double pressed = scene->GetTime().time;
    Press("GameOverPanel/Restart");
    EXPECT_EQ(Seen(), (Names{"LevelRestart 0"}));
    EXPECT_FALSE(Shown("GameOverPanel"));
    // After a failure the flag stays down until LevelStart, unlike a replay during a run.
    EXPECT_FALSE(flow->IsGameStarted());
    ASSERT_EQ(group->CurrentPlayers().size(), 1u); // the level rebuilt with one new runner
    ASSERT_TRUE(RunUntil("LevelStart 0", 120));
    EXPECT_NEAR(TimeOf("LevelStart 0") - pressed, 1.0, 0.05);
    Press("HudPanel/TapToStart");
    EXPECT_EQ(Seen(), (Names{"LevelRestart 0", "LevelStart 0", "StartRunning"}));
}

TEST_F(GameFlow, ReplayWhileRunningKeepsTheGameStarted) {
    StartGame();
    Press("MainPanel/Play");
    Frames(20);
    events.clear();
    const double pressed = scene->GetTime().time;
    Press("HudPanel/Replay");
    EXPECT_EQ(Seen(), (Names{"LevelRestart 0"}));
    // Fifty frames are about 0.83 s, which stays short of the one second until LevelStart, so the
    // loop checks the flag within the waiting time.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(flow->IsGameStarted()) << "frame " << i;
        scene->RunFixedFrame();
    }
    ASSERT_TRUE(RunUntil("LevelStart 0", 120));
    EXPECT_NEAR(TimeOf("LevelStart 0") - pressed, 1.0, 0.05);
    Press("HudPanel/TapToStart");
    EXPECT_EQ(Seen(), (Names{"LevelRestart 0", "LevelStart 0", "StartRunning"}));
}

TEST_F(GameFlow, ProgressComesEveryThirdFrameOnlyWhileStarted) {
    StartGame();
    std::vector<int64_t> frames;
    detector->LevelProgressUpdateEvent.Subscribe(
        Delegate<float>::Lambda([&](float) { frames.push_back(scene->GetTime().frameCount); }));
    Frames(30);
    EXPECT_TRUE(frames.empty()); // on the menu
    // Losing the last runner before the start reports nothing.
    group->CurrentPlayers().front()->TestKill();
    EXPECT_TRUE(events.empty());
    // The only runner was killed above, so the level is loaded again to have one for the run.
    levels->LoadCurrentLevel();
    Frames(2);

    Press("MainPanel/Play");
    Frames(60);
    // The press and the 60 frames make 62, which hold 20 or 21 multiples of three; the bounds
    // leave one more on either side.
    ASSERT_GE(frames.size(), 19u);
    ASSERT_LE(frames.size(), 22u);
    // Reports are tied to the scene's frame count and not to the moment the game started.
    for (int64_t f : frames)
        EXPECT_EQ(f % 3, 0) << f;
}
