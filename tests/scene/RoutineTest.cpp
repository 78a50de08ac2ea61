/*
 * Runs coroutines owned by scene components and records the frame in which each one resumes.
 * StartRoutine runs the body up to its first co_await; after that, fixed frames of 1/60 s resume
 * it when its wait is over. FrameGuard shows when a coroutine's locals are destroyed, which covers
 * both finished and stopped routines. RoutineCount must then be back at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace {

// Marks when a coroutine frame is destroyed, whether it finished or not.
struct FrameGuard {
    // Points outside the coroutine, since the flag is read after the frame is gone.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class Waiter : public Component {
public:
    std::vector<int64_t> resumedAtFrame;
    bool frameDestroyed = false;
    std::vector<std::string>* log = nullptr;

    Routine WaitThenMark(float seconds) {
        FrameGuard guard{&frameDestroyed};
        co_await Wait(seconds);
        resumedAtFrame.push_back(GetTime().frameCount);
        co_await Wait(seconds);
        resumedAtFrame.push_back(GetTime().frameCount);
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame();
        log->push_back("routine");
    }
    Routine StopsItself() {
        FrameGuard guard{&frameDestroyed};
        co_await Wait(0.0f);
        // Stopping doesn't cut the running step short: the body goes on to its next co_await, so
        // the frame number below is still recorded, and is not resumed from there.
        StopAllRoutines();
        resumedAtFrame.push_back(GetTime().frameCount);
        co_await Wait(0.0f);
        resumedAtFrame.push_back(-1); // never reached
    }
    Routine EveryFrame() {
        for (;;) {
            resumedAtFrame.push_back(GetTime().frameCount);
            co_await Wait(0.0f);
        }
    }
};

class Marker : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnAfterFrame() override { log->push_back("after"); }
};

class Renderer : public SceneService {
public:
    explicit Renderer(Scene& scene) : SceneService(scene) {}
    std::vector<std::string>* log = nullptr;
    void OnRender() override { log->push_back("render"); }
    void OnEndOfFrame() override { log->push_back("endOfFrame"); }
};

struct RoutineTest : ::testing::Test {
    Scene scene;
    // Declared after scene, because members are initialised in that order and this one needs the
    // scene.
    Waiter& waiter = scene.CreateObject("waiter").AddComponent<Waiter>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFixedFrame();
    }
};

TEST_F(RoutineTest, WaitsInScaledSeconds) {
    waiter.StartRoutine(waiter.WaitThenMark(1.0f));
    Frames(59);
    EXPECT_TRUE(waiter.resumedAtFrame.empty());
    Frames(1);
    ASSERT_EQ(waiter.resumedAtFrame.size(), 1u);
    EXPECT_EQ(waiter.resumedAtFrame[0], 59); // the 60th frame, counted from 0
    Frames(60);
    EXPECT_EQ(waiter.resumedAtFrame.size(), 2u);
    EXPECT_TRUE(waiter.frameDestroyed);
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleSlowsTheWait) {
    scene.GetTime().timeScale = 0.1f;
    // A frame adds 0.1/60 s of game time, so 0.1 s takes 60 frames.
    waiter.StartRoutine(waiter.WaitThenMark(0.1f));
    Frames(59);
    EXPECT_TRUE(waiter.resumedAtFrame.empty());
    Frames(1);
    ASSERT_EQ(waiter.resumedAtFrame.size(), 1u); // 0.1 s of game time took 60 frames at 0.1

    // The second wait of 0.1 s is already running when the scale changes. At full speed it needs 6
    // frames, so 5 are too few.
    scene.GetTime().timeScale = 1.0f;
    Frames(5);
    EXPECT_EQ(waiter.resumedAtFrame.size(), 1u);
    Frames(1);
    EXPECT_EQ(waiter.resumedAtFrame.size(), 2u);
}

TEST_F(RoutineTest, StopsWithItsOwner) {
    bool destroyed = false;
    struct Owner : Component {
        bool* flag;
        explicit Owner(bool* f) : flag(f) {}
        Routine Run() {
            FrameGuard guard{flag};
            // Far longer than the test runs, so only the owner's destruction can end the coroutine
            // and run the guard.
            co_await Wait(100.0f);
        }
    };
    Owner& owner = scene.CreateObject("owner").AddComponent<Owner>(&destroyed);
    owner.StartRoutine(owner.Run());
    Frames(2);
    EXPECT_FALSE(destroyed);
    scene.Destroy(owner.GetGameObject());
    Frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRenderingTheSameFrame) {
    std::vector<std::string> log;
    scene.Service<Renderer>().log = &log;
    scene.CreateObject("marker").AddComponent<Marker>().log = &log;
    waiter.log = &log;
    waiter.StartRoutine(waiter.AtEndOfFrame());
    Frames(1);
    // The routine resumes between the render hook and the services' own end-of-frame hook.
    EXPECT_EQ(log, (std::vector<std::string>{"after", "render", "routine", "endOfFrame"}));
}

TEST_F(RoutineTest, ZeroWaitResumesOnceEveryFrame) {
    waiter.StartRoutine(waiter.EveryFrame());
    Frames(3);
    // The first 0 is recorded inside StartRoutine, before any frame has run; the three frames then
    // add 0, 1 and 2.
    EXPECT_EQ(waiter.resumedAtFrame, (std::vector<int64_t>{0, 0, 1, 2}));
}

TEST_F(RoutineTest, ARoutineMayStopItselfFromItsOwnStep) {
    waiter.StartRoutine(waiter.StopsItself());
    Frames(3);
    EXPECT_EQ(waiter.resumedAtFrame, (std::vector<int64_t>{0}));
    EXPECT_TRUE(waiter.frameDestroyed);
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

} // namespace
