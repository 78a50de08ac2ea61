#include <gtest/gtest.h>

#include "app/DrawScale.h"

namespace {

// Feeds whole windows of frames of one length; returns the scale after them.
float Feed(DrawScale& scale, int windows, float seconds) {
    for (int i = 0; i < windows * DrawScale::WindowFrames; ++i)
        scale.FrameTook(seconds);
    return scale.Scale();
}

TEST(DrawScaleTest, StartsCappedNearTwoAndNeverAboveTheDevice) {
    struct Case {
        float ratio, start;
    };
    for (const Case c : {Case{2.625f, 2.0f}, Case{2.0f, 2.0f}, Case{1.5f, 1.5f}, Case{1.0f, 1.0f},
                         Case{0.75f, 0.75f}, Case{0.0f, 1.0f}}) {
        const DrawScale scale(c.ratio);
        EXPECT_FLOAT_EQ(scale.Scale(), c.start) << c.ratio;
        EXPECT_EQ(scale.ShadowMapSize(), 2048) << c.ratio;
    }
}

TEST(DrawScaleTest, LateFramesLowerItDownToOneCssPixelWithTheShadowMap) {
    DrawScale scale(2.625f);
    const float first = Feed(scale, 1, 0.040f);
    EXPECT_LT(first, 2.0f);
    EXPECT_FLOAT_EQ(Feed(scale, 20, 0.040f), 1.0f); // never below one CSS pixel
    EXPECT_EQ(scale.ShadowMapSize(), 1024);
}

TEST(DrawScaleTest, RoomRaisesItAgainSlowlyUpToTheCap) {
    DrawScale scale(3.0f);
    Feed(scale, 20, 0.040f);
    // Frames with room for fewer windows than a step needs change nothing; more raise it to the cap.
    EXPECT_FLOAT_EQ(Feed(scale, DrawScale::RoomWindowsToRaise - 1, 0.016f), 1.0f);
    EXPECT_GT(Feed(scale, 1, 0.016f), 1.0f);
    EXPECT_FLOAT_EQ(Feed(scale, 40, 0.016f), 2.0f);
    EXPECT_EQ(scale.ShadowMapSize(), 2048);
}

TEST(DrawScaleTest, FramesInBetweenAndStallsChangeNothing) {
    DrawScale scale(2.0f);
    Feed(scale, 2, 0.040f);
    const float lowered = scale.Scale();
    // Neither late nor with room: held; a window with room broken by one in between starts over.
    EXPECT_FLOAT_EQ(Feed(scale, 10, 0.019f), lowered);
    Feed(scale, DrawScale::RoomWindowsToRaise - 1, 0.016f);
    Feed(scale, 1, 0.019f);
    EXPECT_FLOAT_EQ(Feed(scale, DrawScale::RoomWindowsToRaise - 1, 0.016f), lowered);
    // A hidden tab's or a breakpoint's pause, and nonsense times, are not frames.
    for (const float odd : {0.0f, -1.0f, 5.0f, 1e30f})
        EXPECT_FALSE(scale.FrameTook(odd));
    EXPECT_FLOAT_EQ(Feed(scale, 1, 0.019f), lowered);
}

TEST(DrawScaleTest, VerySlowFramesAreJudgedAfterASecond) {
    DrawScale scale(2.0f);
    for (int i = 0; i < DrawScale::MinWindowFrames - 1; ++i)
        EXPECT_FALSE(scale.FrameTook(1.5f));
    EXPECT_TRUE(scale.FrameTook(1.5f)); // five frames of 1.5 s: late, long before thirty of them
    EXPECT_LT(scale.Scale(), 2.0f);
}

TEST(DrawScaleTest, AFewSlowFramesInAWindowDoNotLowerIt) {
    DrawScale scale(2.0f);
    for (int i = 0; i < 10 * DrawScale::WindowFrames; ++i)
        scale.FrameTook(i % 3 == 0 ? 0.1f : 0.016f); // a third of the frames slow: the median is fine
    EXPECT_FLOAT_EQ(scale.Scale(), 2.0f);
}

} // namespace
