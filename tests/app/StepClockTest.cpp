#include <gtest/gtest.h>

#include "app/StepClock.h"

#include <cmath>

namespace {

constexpr double Step = 1.0 / 60.0;

// Steps run when shown frames come every `frame` seconds from t = 100 to t = 100 + seconds.
long StepsOver(double frame, double seconds) {
    StepClock clock(Step, 20);
    clock.Start(100.0);
    long steps = 0;
    const long frames = std::lround(seconds / frame);
    for (long i = 0; i <= frames; ++i)
        steps += clock.Due(100.0 + double(i) * frame);
    return steps;
}

TEST(StepClockTest, StepsFollowRealTimeWhateverTheDisplayRate) {
    // A step is due when its span begins: ten seconds hold 600 steps and the 601st begins at their end,
    // at any display rate, with no drift.
    for (const double frame : {Step, 1.0 / 144.0, 1.0 / 61.0, 1.0 / 30.0, 0.1})
        EXPECT_EQ(StepsOver(frame, 10.0), 601) << "a shown frame every " << frame << " s";
}

TEST(StepClockTest, FirstStepAtOnceThenWaitsForTheNext) {
    StepClock clock(Step, 20);
    clock.Start(5.0);
    EXPECT_EQ(clock.UntilNext(5.0), 0.0);
    EXPECT_EQ(clock.Due(5.0), 1);
    EXPECT_EQ(clock.Due(5.0 + Step * 0.5), 0);
    EXPECT_NEAR(clock.UntilNext(5.0 + Step * 0.5), Step * 0.5, 1e-12);
    EXPECT_EQ(clock.Due(5.0 + Step), 1);
    EXPECT_EQ(clock.Due(5.0 + Step * 3.5), 2);
}

TEST(StepClockTest, AHitchRunsAtMostTheLimitAndDropsTheRest) {
    StepClock clock(Step, 20);
    clock.Start(0.0);
    EXPECT_EQ(clock.Due(0.0), 1);
    EXPECT_EQ(clock.Due(2.0), 20); // 120 steps were missed: 20 run, the rest of the time is gone
    // The steps go on from the hitch, not trying to make up the dropped time.
    EXPECT_NEAR(clock.UntilNext(2.0), Step, 1e-9);
    EXPECT_EQ(clock.Due(2.0 + Step * 0.5), 0);
    EXPECT_EQ(clock.Due(2.0 + Step), 1);
}

} // namespace
