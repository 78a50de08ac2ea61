/*
 * Feeds hand-built SDL events to an SdlInputSource and checks the touches and key names that come
 * out of it. The helpers at the top fill in only the event fields these tests need. Calling Poll
 * on the fixture stands for one frame: events handled since the previous poll show up in the next
 * one. The order of Handle and Poll calls is therefore what each test is about, and an extra poll
 * would shift the expected phases.
 */
#include <gtest/gtest.h>

#include "platform/window/SdlInputSource.h"

namespace {
// Motion and button events keep their coordinates in different members of the SDL_Event union, so
// the type decides which one is filled. For a motion event the button argument is ignored.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
// Here x and y are fractions of the screen from 0 to 1, measured from the top left, not pixels as
// for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

struct Frame {
    std::vector<Touch> touches;
    std::set<std::string> keys;
};
struct SourceFixture : ::testing::Test {
    SdlInputSource source;
    int64_t frame = 0;
    void SetUp() override { source.SetScreen(540, 960, 1.0f); }
    // Every call advances the frame number and starts with empty containers, so nothing carries
    // over except what the source itself remembers.
    Frame Poll() {
        Frame f;
        source.Poll(frame++, f.touches, f.keys);
        return f;
    }
};
} // namespace

TEST_F(SourceFixture, MouseButtonIsATouchWithItsPhasesAndBottomLeftOrigin) {
    source.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame f = Poll();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(f.touches[0].fingerId, 0);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 100.0f);
    // SDL counts y from the top, touches from the bottom: 960 - 200 = 760.
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 760.0f);

    EXPECT_EQ(Poll().touches.at(0).phase, TouchPhase::Stationary);
    source.Handle(Mouse(SDL_MOUSEMOTION, 110, 200));
    f = Poll();
    EXPECT_EQ(f.touches.at(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 110.0f);
    source.Handle(Mouse(SDL_MOUSEBUTTONUP, 110, 210));
    EXPECT_EQ(Poll().touches.at(0).phase, TouchPhase::Ended);
    // Ended is reported by exactly one poll; after it the touch is gone.
    EXPECT_TRUE(Poll().touches.empty());
}

TEST_F(SourceFixture, PressAndReleaseInOneFrameIsNotLost) {
    source.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    source.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_EQ(Poll().touches.at(0).phase, TouchPhase::Began);
    // The release was handled before the first poll, but it is held back one frame so that Began
    // is seen first.
    EXPECT_EQ(Poll().touches.at(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Poll().touches.empty());
}

TEST_F(SourceFixture, OtherMouseButtonsAndMotionWithoutPressAreIgnored) {
    source.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    source.Handle(Mouse(SDL_MOUSEMOTION, 20, 20));
    EXPECT_TRUE(Poll().touches.empty());
}

TEST_F(SourceFixture, FingersGetSmallIdsInTouchOrder) {
    source.Handle(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    source.Handle(Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f));
    Frame f = Poll();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].fingerId, 0);
    EXPECT_EQ(f.touches[1].fingerId, 1);
    // 0.25 of 540 is 135; y is flipped, so (1 - 0.25) * 960 = 720, and a fraction of 1.0 lands on
    // the bottom row, 0.
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 135.0f);
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 720.0f);
    EXPECT_FLOAT_EQ(f.touches[1].position.y, 0.0f);
    // The first finger lifts; the second keeps its id, and a new finger takes the freed one.
    source.Handle(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f));
    f = Poll();
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
    source.Handle(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
    f = Poll();
    ASSERT_EQ(f.touches.size(), 2u);
    // Touches are listed in the order they began, not by id, so the older finger with id 1 comes
    // before the new one with id 0.
    EXPECT_EQ(f.touches[0].fingerId, 1);
    EXPECT_EQ(f.touches[1].fingerId, 0);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::Began);
}

TEST_F(SourceFixture, SpaceIsATouchAtTheCentreAndKeysAreReportedOnce) {
    source.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
    source.Handle(Key(SDL_KEYDOWN, SDLK_a));
    Frame f = Poll();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_FLOAT_EQ(f.touches[0].position.x, 270.0f);
    EXPECT_FLOAT_EQ(f.touches[0].position.y, 480.0f);
    EXPECT_EQ(f.keys, (std::set<std::string>{"Space", "A"}));
    f = Poll();
    // Space is still held here: its touch goes on, but its name is not reported again.
    EXPECT_TRUE(f.keys.empty());
    EXPECT_EQ(f.touches.at(0).phase, TouchPhase::Stationary);
    source.Handle(Key(SDL_KEYUP, SDLK_SPACE));
    EXPECT_EQ(Poll().touches.at(0).phase, TouchPhase::Ended);
}

TEST_F(SourceFixture, HighDensityScreensScaleMouseCoordinates) {
    source.SetScreen(1080, 1920, 2.0f);
    source.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 0));
    const Frame f = Poll();
    // The mouse position is multiplied by the density, 100 * 2 = 200, while the screen size is
    // already in pixels, so y is 1920 - 0 * 2.
    EXPECT_FLOAT_EQ(f.touches.at(0).position.x, 200.0f);
    EXPECT_FLOAT_EQ(f.touches.at(0).position.y, 1920.0f);
}
