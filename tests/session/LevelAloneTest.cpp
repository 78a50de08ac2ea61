#include <gtest/gtest.h>

#include "support/AutoplaySession.h"

// A level played after others in one session plays as it does from a fresh start: what was played
// before (the random sources, the physics world's caches, the fixed-step clock, the session's time)
// leaves nothing that changes its play. The session reaches past the hand-made levels into generated ones.
TEST(LevelAlone, ALevelAfterOthersInOneSessionPlaysAsFromAFreshStart) {
    constexpr int Count = 24;
    AutoplaySession session(0, true);
    const std::vector<LevelPlay> inSession = session.Play(Count);
    ASSERT_EQ(inSession.size(), static_cast<size_t>(Count));
    for (const LevelPlay& play : inSession) {
        AutoplaySession alone(play.index);
        const std::vector<LevelPlay> fresh = alone.Play(1);
        ASSERT_EQ(fresh.size(), 1u) << "level " << play.index;
        EXPECT_EQ(fresh[0], play) << "level " << play.index;
    }
}
