#include <gtest/gtest.h>

#include <set>

#include "platform/random/RunRandom.h"

namespace {
std::vector<float> Draws(Random& random, int n = 8) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
        values.push_back(random.Value());
    return values;
}
} // namespace

// A level's sources are the same in any scene whatever was drawn before its build, and each source, level
// and run seed has its own sequence.
TEST(RunRandom, ALevelBuildStartsBothSourcesFromTheSeedAndIndexAlone) {
    Scene used, fresh;
    RunRandom& a = RunRandom::Of(used);
    RunRandom& b = RunRandom::Of(fresh);
    a.StartLevel(3);
    Draws(a.Simulation(), 100);
    Draws(a.Looks(), 37);
    a.StartLevel(5);
    b.StartLevel(5);
    EXPECT_EQ(Draws(a.Simulation()), Draws(b.Simulation()));
    EXPECT_EQ(Draws(a.Looks()), Draws(b.Looks()));

    // Drawing from the looks never moves the simulation's source.
    a.StartLevel(5);
    b.StartLevel(5);
    Draws(a.Looks(), 1000);
    EXPECT_EQ(Draws(a.Simulation()), Draws(b.Simulation()));

    std::set<std::vector<float>> sequences;
    for (uint64_t seed : {1ull, 2ull})
        for (int64_t level : {RunRandom::BeforeAnyLevel, int64_t{0}, int64_t{1}, int64_t{20}}) {
            b.SetRunSeed(seed);
            b.StartLevel(level);
            sequences.insert(Draws(b.Simulation()));
            sequences.insert(Draws(b.Looks()));
            Random apart = b.Fresh(RunRandom::Stream::Simulation, level);
            b.StartLevel(level);
            EXPECT_EQ(Draws(apart), Draws(b.Simulation()));
        }
    EXPECT_EQ(sequences.size(), 16u);
}
