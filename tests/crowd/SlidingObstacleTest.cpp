#include "CrowdFixture.h"

#include "platform/data/Prefab.h"

// The sliding block waits for the run, then slides across the road, and kills the runners it meets.
class SlidingBlock : public CrowdFixture {
protected:
    GameObject& Place(const glm::vec3& position) {
        GameObject& o = scene->Instantiate(Assets::LoadPrefab(*scene, "prefabs/sliding_block.json"));
        o.GetTransform().SetPosition(position);
        return o;
    }
};

TEST_F(SlidingBlock, StandsStillUntilTheRunStartsThenSlidesAcross) {
    GameObject& block = Place({0, 0, 30});
    Frames(30);
    EXPECT_NEAR(block.GetTransform().Position().x, 0.0f, 1e-4f);
    Start();
    Frames(36); // a quarter of the template's 2.4 s period: the far end of its slide
    EXPECT_NEAR(block.GetTransform().Position().x, 2.0f, 0.05f);
    EXPECT_NEAR(block.GetTransform().Position().z, 30.0f, 1e-4f);
    Frames(72);
    EXPECT_NEAR(block.GetTransform().Position().x, -2.0f, 0.05f);
}

TEST_F(SlidingBlock, KillsTheRunnerItMeets) {
    // Half a period (1.2 s) after the start the block slides back through the middle, where the runner
    // is then about 11 units on.
    Place({0, 0, 11});
    Start();
    Player& p = First();
    Frames(100);
    EXPECT_TRUE(p.IsKilled());
    EXPECT_TRUE(group->CurrentPlayers().empty());
}

TEST_F(SlidingBlock, MissesARunnerOutOfItsReach) {
    Place({5, 0, 3});
    Start();
    Player& p = First();
    Frames(60);
    EXPECT_FALSE(p.IsKilled());
}
