/*
 * Checks tweens by running a scene in fixed steps and comparing the tweened values with ones
 * worked out by hand. A test creates a tween through Tweens, which registers it with the scene's
 * TweenManager, then runs frames and reads the variable, transform or component that the tween
 * writes. Frame counts stand for time at 60 frames a second, so 30 frames are half a second. Most
 * tweens are linear, which makes the expected value a plain proportion of the way from start to
 * end. Later tests cover manual stepping, time scale and targets destroyed under a running tween.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Maths.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"

namespace {

// Length in seconds of one fixed frame; the frame counts in the tests below rest on it.
constexpr float Step = 1.0f / 60.0f;

// Members are initialised in declaration order, so `scene` has to stay above `tweens`, which
// refers to a service inside it.
struct TweenScene : ::testing::Test {
    Scene scene;
    TweenManager& tweens = scene.Service<TweenManager>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFixedFrame();
    }
    // A float tween through a getter and a setter, with linear easing unless set otherwise.
    Tween FloatTween(float& value, float end, float duration) {
        // Both lambdas hold `value` by reference, so the variable must outlive the frames run on
        // the tween. With linear easing a tween from 2 to 5 stands at 3.5 at half its duration.
        return Tweens::To<float>(
                   scene, [&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndHasItsMidpoint) {
    // The midpoint tells the curves apart: InQuad gives 0.5 squared, 0.25, and OutQuad mirrors it
    // at 0.75. Each In and Out pair adds up to 1, and the Back and Elastic curves leave the 0 to 1
    // range on purpose, as with -0.0877 and 1.0877.
    const struct {
        Ease ease;
        float mid;
    } cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
        {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The tolerance is tight enough to demand proper ends of the exponential curves: a bare
        // 2^(10(t-1)) would give about 0.001 at 0 and fail.
        EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-5f);
    }
    // In-out curves are point-symmetric about the middle.
    for (Ease e : {Ease::InOutSine, Ease::InOutCubic, Ease::InOutExpo, Ease::InOutBack, Ease::InOutBounce})
        EXPECT_NEAR(EaseValue(e, 0.2f) + EaseValue(e, 0.8f), 1.0f, 1e-5f) << static_cast<int>(e);
}

TEST_F(TweenScene, UnsetEasingIsTheSceneDefaultOutQuad) {
    float value = 0.0f;
    Tweens::To<float>(
        scene, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    // Half of the one second: out-quad gives 1 - 0.5 * 0.5 = 0.75, where linear would give 0.5.
    Frames(30);
    EXPECT_NEAR(value, 0.75f, 1e-3f);

    // The new default has to be set before the tween that should pick it up is created. It belongs
    // to this scene's manager, so `elsewhere` below still eases with out-quad.
    tweens.Settings().defaultEase = Ease::Linear;
    float other = 0.0f;
    Tweens::To<float>(
        scene, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    Scene elsewhere;
    float theirs = 0.0f;
    Tweens::To<float>(
        elsewhere, [&] { return theirs; }, [&](float v) { theirs = v; }, 1.0f, 1.0f);
    Frames(30);
    EXPECT_NEAR(other, 0.5f, 1e-3f);
    // The other scene has its own clock and must be run separately; the frames above did not
    // advance its tween, or it would now be at 1.
    for (int i = 0; i < 30; ++i)
        elsewhere.RunFixedFrame();
    EXPECT_NEAR(theirs, 0.75f, 1e-3f) << "another scene's default";
}

TEST_F(TweenScene, TweensAdvanceBetweenTheFrameAndTheAfterFrameMoments) {
    // Samples the value twice in a frame, so the two entries show on which side of the tween
    // update each callback falls.
    struct Probe : Component {
        float* value;
        std::vector<float> seen;
        void OnFrame() override { seen.push_back(*value); }
        void OnAfterFrame() override { seen.push_back(*value); }
    };
    float value = 0.0f;
    auto& probe = scene.CreateObject("probe").AddComponent<Probe>();
    // Must be set before the first frame, since both callbacks dereference it.
    probe.value = &value;
    FloatTween(value, 1.0f, 1.0f);
    Frames(1);
    ASSERT_EQ(probe.seen.size(), 2u);
    // Still the untouched start value, hence the exact comparison: OnFrame ran before the tween's
    // first write.
    EXPECT_EQ(probe.seen[0], 0.0f);
    EXPECT_NEAR(probe.seen[1], Step, 1e-5f);
}

TEST_F(TweenScene, YoyoOfTwoLoopsGoesOutAndEndsAtItsStart) {
    float value = 2.0f;
    bool done = false;
    // The duration is that of one loop: 30 frames from 2 to 5, then 30 more back to 2.
    Tween t = FloatTween(value, 5.0f, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { done = true; });
    Frames(30);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    // Reaching the end value closes the first loop, not the tween, so the action has to wait.
    EXPECT_FALSE(done);
    Frames(15);
    // Halfway through the way back: 5 - 3 * 0.5 = 3.5.
    EXPECT_NEAR(value, 3.5f, 1e-3f);
    Frames(15);
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_TRUE(done);
    // Without SetAutoKill(false) a tween is dropped on completion and its handle goes inactive.
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenScene, RestartLoopsAndEndlessLoops) {
    float a = 0.0f, b = 0.0f;
    int completions = 0;
    FloatTween(a, 1.0f, 0.5f).SetLoops(3).OnComplete([&] { ++completions; });
    Tween endless = FloatTween(b, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Frames(45); // 0.75 s: the second loop half done
    // Both read 0.5 for different reasons: `a` started again from 0 and is halfway up, while `b`
    // is halfway back down from 1.
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    Frames(45);
    // 1.5 s are three full loops. A restarting tween finishes on its end value and does not jump
    // back to 0.
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(completions, 1);
    // Ten more seconds, or twenty more loops of `b`: a count of -1 does not run out, and the
    // finished tween does not report completion again.
    Frames(600);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(endless.IsPlaying());
}

TEST_F(TweenScene, DelayWaitsAndTakesTheStartValueWhenItEnds) {
    float value = 0.0f;
    FloatTween(value, 10.0f, 1.0f).SetDelay(0.5f);
    Frames(15);
    value = 4.0f; // changed while the tween waits: the tween starts from here
    Frames(15);
    // The delay of 30 frames has just passed without a write, so the 4 set from outside is intact.
    EXPECT_FLOAT_EQ(value, 4.0f);
    Frames(30);
    // Halfway from 4 to 10. A start value taken when the tween was created would give 5 here.
    EXPECT_NEAR(value, 7.0f, 1e-3f);
}

// The runner's view swing: a new turn first completes the old one, whose completion starts a return tween.
TEST_F(TweenScene, KillWithCompletionJumpsToTheEndAndRunsTheActionOnceBeforeTheNextTween) {
    float value = 0.0f;
    std::vector<std::string> log;
    Tween current;
    auto turn = [&](float end) {
        // Kill(true) runs the completion action before it returns, and that action assigns a new
        // tween to `current`, the very handle being killed. The handle must therefore stand being
        // replaced in the middle of the call.
        current.Kill(true);
        log.push_back("turn " + std::to_string(static_cast<int>(end)));
        current = FloatTween(value, end, 0.5f).OnComplete([&] {
            // The cast cuts off decimals, so the log reads 10 only if the value was set fully to
            // the end before the action ran.
            log.push_back("complete at " + std::to_string(static_cast<int>(value)));
            current = FloatTween(value, 0.0f, 0.5f);
        });
    };
    turn(10.0f); // killing an empty handle does nothing
    Frames(6);
    // After 6 of 30 frames the value is only at 2, so "complete at 10" in the log comes from the
    // jump made by the kill.
    turn(20.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"turn 10", "complete at 10", "turn 20"}));
    Frames(60);
    // The second turn completes by itself after 30 frames and adds the fourth entry; the return
    // tweens have no action and log nothing.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), "complete at 20");

    // A kept, completed tween is not completed a second time.
    int completions = 0;
    float kept = 0.0f;
    Tween keep = FloatTween(kept, 1.0f, 0.1f).SetAutoKill(false).OnComplete([&] { ++completions; });
    Frames(10);
    EXPECT_TRUE(keep.IsComplete());
    keep.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(keep.IsActive());
}

TEST_F(TweenScene, KillWithoutCompletionLeavesTheValueAndSkipsTheAction) {
    float value = 0.0f;
    bool done = false;
    Tween t = FloatTween(value, 1.0f, 1.0f).OnComplete([&] { done = true; });
    Frames(30);
    t.Kill();
    // Long enough for the tween to have finished had it still been running.
    Frames(60);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    EXPECT_FALSE(done);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// The gate pulse: a kept yoyo of the view's scale, replayed with fresh start and end values.
TEST_F(TweenScene, ChangedValuesAndRestartReplayFromTheNewStart) {
    GameObject& view = scene.CreateObject("view");
    const glm::vec3 initial(1.0f), pulse(1.3f);
    // One leg takes 6 frames, so a whole pulse is over after 12. Without SetAutoKill(false) the
    // tween would be gone by then and could not be replayed.
    Tween anim = Tweens::LocalScale(view.GetTransform(), pulse, 0.1f)
                     .SetEase(Ease::Linear)
                     .SetLoops(2, LoopType::Yoyo)
                     .SetAutoKill(false);
    Frames(6);
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.3f, 1e-4f);
    Frames(6);
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    ASSERT_TRUE(anim.IsActive());
    EXPECT_TRUE(anim.IsComplete());

    view.GetTransform().SetLocalScale(
        glm::vec3(0.5f)); // wherever the view stands, the pulse starts from initial
    ASSERT_TRUE(anim.ChangeValues(initial, pulse));
    anim.Restart();
    // No frame has run since Restart, so the restart itself writes the start value.
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    Frames(3);
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.15f, 1e-3f);
    anim.Restart(); // a pulse in progress starts over
    // Six frames from the restart reach the peak. Had the pulse gone on from its third frame, it
    // would be on its way back at 1.15.
    Frames(6);
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.3f, 1e-4f);
    Frames(6);
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.0f, 1e-4f);

    // The restart waits out the delay again.
    anim.SetDelay(0.1f);
    anim.Restart();
    // One frame short of the 6-frame delay, so the scale still rests at its start; 7 more frames
    // end the delay and complete the first leg.
    Frames(5);
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.0f, 1e-4f);
    Frames(7);
    EXPECT_NEAR(view.GetTransform().LocalScale().x, 1.3f, 1e-3f);

    EXPECT_FALSE(anim.ChangeEndValue(2.0f)) << "a scale tween holds 3-vectors";
}

TEST_F(TweenScene, BlendableMovesAddUpWithoutSnapping) {
    GameObject& runner = scene.CreateObject("runner");
    Transform& t = runner.GetTransform();
    t.SetPosition({1, 0, 0});
    // Each of these tweens adds its own change to the current position instead of writing an
    // absolute one, which lets three of them share a transform.
    Tweens::BlendableMoveBy(t, {0, 0, 3}, 1.0f).SetEase(Ease::Linear);
    Tweens::BlendableMoveBy(t, {0, 1, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Tweens::BlendableMoveBy(t, {2, 0, 0}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // At 0.25 s the two half-second tweens are half done and the one-second tween a quarter: x = 1
    // + 1, y = 0.5, z = 3 * 0.25.
    EXPECT_NEAR(t.Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(t.Position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(t.Position().z, 0.75f, 1e-4f);
    t.Translate({0, 0, 10}); // a move made by someone else is kept
    Frames(45);
    // x has its full 1 + 2, y went out and back to 0, and z is 3 plus the 10 from outside.
    EXPECT_NEAR(t.Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(t.Position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(t.Position().z, 13.0f, 1e-4f);
}

TEST_F(TweenScene, LocalRotationTurnsAlongTheShortestArcToItsEnd) {
    GameObject& view = scene.CreateObject("view");
    const glm::quat end = Maths::AngleAxis(90.0f, Maths::Up);
    Tweens::LocalRotate(view.GetTransform(), end, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(Maths::Angle(view.GetTransform().LocalRotation(), Maths::AngleAxis(45.0f, Maths::Up)), 0.0f,
                0.1f);
    Frames(15);
    EXPECT_NEAR(Maths::Angle(view.GetTransform().LocalRotation(), end), 0.0f, 0.05f);
}

TEST_F(TweenScene, ManualTweensMoveOnlyWhenStepped) {
    double number = 0.0;
    float unscaled = 0.0f;
    Tween manual = Tweens::To<double>(
                       scene, [&] { return number; }, [&](double v) { number = v; }, 1000.0, 1.0f)
                       .SetUpdate(UpdateType::Manual);
    // The second argument selects unscaled time, so this tween follows the second number given to
    // ManualUpdate and the other one follows the first.
    FloatTween(unscaled, 1.0f, 1.0f).SetUpdate(UpdateType::Manual, true);
    Frames(60);
    EXPECT_EQ(number, 0.0);
    EXPECT_EQ(unscaled, 0.0f);
    tweens.ManualUpdate(0.5f, 0.25f);
    EXPECT_NEAR(number, 750.0, 1e-3); // out-quad at half time
    EXPECT_NEAR(unscaled, 0.25f, 1e-5f);
    tweens.ManualUpdate(0.0f, 0.0f);
    EXPECT_NEAR(number, 750.0, 1e-3);
    // The steps now add up to 1 for both clocks: 0.5 + 0.5 and 0.25 + 0.75.
    tweens.ManualUpdate(0.5f, 0.75f);
    EXPECT_EQ(number, 1000.0);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(manual.IsActive());
}

TEST_F(TweenScene, TimeScaleSlowsScaledTweensAndNotUnscaledOnes) {
    float scaled = 0.0f, unscaled = 0.0f;
    FloatTween(scaled, 1.0f, 1.0f);
    FloatTween(unscaled, 1.0f, 1.0f).SetUpdate(true);
    scene.GetTime().timeScale = 0.1f;
    Frames(30);
    // Half a second at a tenth of the speed is 0.05 s of scaled time.
    EXPECT_NEAR(scaled, 0.05f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    scene.GetTime().timeScale = 0.0f;
    Frames(30);
    EXPECT_NEAR(scaled, 0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

// An image-like component with alpha access, as the interface's controls offer it.
struct Fader : Component {
    float alpha = 1.0f;
    // The counter lives outside the component so that it can still be read once the component is
    // destroyed. It must be set before the first SetAlpha, which dereferences it.
    int* writes = nullptr;
    float Alpha() const { return alpha; }
    void SetAlpha(float a) {
        alpha = a;
        ++*writes;
    }
};

TEST_F(TweenScene, TweensOfDestroyedTargetsStopWithoutTouchingThem) {
    GameObject& object = scene.CreateObject("image");
    Fader& fader = object.AddComponent<Fader>();
    int writes = 0;
    fader.writes = &writes;
    bool done = false;
    Tween fade = Tweens::Alpha(fader, 0.0f, 0.7f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Tween scale = Tweens::LocalScale(object.GetTransform(), glm::vec3(2.0f), 1.0f);
    Frames(21);
    // 21 frames are 0.35 s, half of the 0.7 s fade.
    EXPECT_NEAR(fader.alpha, 0.5f, 1e-4f);
    const int before = writes;
    scene.Destroy(object);
    Frames(1); // the object goes at the end of this frame; its tweens still run in it
    EXPECT_EQ(writes, before + 1);
    Frames(60);
    EXPECT_EQ(writes, before + 1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(done);
    // Calls on handles whose tweens are gone do nothing; in particular, a late Kill(true) does not
    // run the action.
    fade.Kill(true);
    scale.Restart();
    EXPECT_FALSE(done);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // A plain record with an alpha member works too, linked to nothing.
    struct Tint {
        float alpha = 0.0f;
    } tint;
    // With no target to watch, nothing stops this tween early, so `tint` has to outlive its
    // frames.
    Tweens::Alpha(scene, tint, 1.0f, 0.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(tint.alpha, 1.0f);
}

TEST_F(TweenScene, KeptAndPausedTweensGoWithTheirTarget) {
    GameObject& object = scene.CreateObject("gate");
    Tween kept = Tweens::LocalScale(object.GetTransform(), glm::vec3(2.0f), 0.1f).SetAutoKill(false);
    Tween paused = Tweens::LocalScale(object.GetTransform(), glm::vec3(3.0f), 1.0f);
    Frames(10);
    paused.Pause();
    Frames(1);
    EXPECT_EQ(tweens.ActiveCount(), 2u); // a completed kept tween may be restarted while its target lives
    scene.Destroy(object);
    // Neither tween is advancing any more, so their removal has to come from the loss of the
    // target and not from a step of the animation.
    Frames(2);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_FALSE(kept.IsActive());
}

} // namespace
