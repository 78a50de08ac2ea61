#include "crowd/CrowdFixture.h"

namespace {

using StuckRunner = CrowdFixture;

// A running runner held in place drops out after a few seconds, and with the last one the level is lost.
TEST_F(StuckRunner, ARunnerThatGetsNowhereDropsOut) {
    bool allKilled = false;
    group->AllPlayersKilledEvent.Subscribe(Delegate<>::Lambda([&allKilled] { allKilled = true; }));
    Start();
    Player& p = First();
    const glm::vec3 held = p.GetTransform().Position();
    int frames = 0;
    for (; frames < 60 * 10 && !group->CurrentPlayers().empty(); ++frames) {
        p.GetTransform().SetPosition(held);
        scene->RunFixedFrame();
    }
    EXPECT_TRUE(allKilled);
    EXPECT_GE(frames, 60 * 4);
    EXPECT_LE(frames, 60 * 9);
}

// A runner that has not been started (waiting for the first tap) is never counted as stuck.
TEST_F(StuckRunner, ARunnerWaitingToStartIsNotStuck) {
    Frames(60 * 10);
    EXPECT_EQ(group->CurrentPlayers().size(), 1u);
}

} // namespace
