/*
 * Runs a Scene frame by frame and compares the order of component and service callbacks with the
 * expected one. Probe components and a RecordingService append to one shared log, which the
 * fixture owns and the tests clear between phases. A frame goes through input, pending starts,
 * physics steps, the world's advance, frame moments, tweens, after-frame moments, render and end
 * of frame; queued destruction comes last. Further tests cover activation, scaled and clamped
 * time, moment masks, lookups and transform parenting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/scene/Scene.h"

namespace {

using Log = std::vector<std::string>;

// Records every engine moment it receives as "<name>.<moment>".
class Probe : public Component {
public:
    Probe(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
    void OnCreated() override { Add("created"); }
    void OnEnabled() override { Add("enabled"); }
    void OnStart() override { Add("start"); }
    void OnPhysicsStep() override { Add("physics"); }
    void OnFrame() override {
        Add("frame");
        // Called after the entry is written, so whatever the callback causes is logged behind
        // "<name>.frame".
        if (onFrame) onFrame();
    }
    void OnAfterFrame() override { Add("after"); }
    void OnDisabled() override { Add("disabled"); }
    void OnDestroyed() override { Add("destroyed"); }
    // Lets a test act from inside the frame moment, for example destroy a neighbour while the
    // scene is still visiting components. Empty means no action.
    std::function<void()> onFrame;

private:
    void Add(const char* moment) { _log.push_back(_name + "." + moment); }
    Log& _log;
    std::string _name;
};

// Records the engine-system hooks of the frame.
class RecordingService : public SceneService {
public:
    explicit RecordingService(Scene& scene) : SceneService(scene) {}
    // The scene builds the service from a Scene reference alone, so the log is attached
    // afterwards. The hooks don't test for null: it must be set before the first frame.
    Log* log = nullptr;
    void OnReadInput() override { log->push_back("input"); }
    void OnPhysicsAdvance(float) override { log->push_back("world"); }
    void OnTweens() override { log->push_back("tweens"); }
    void OnRender() override { log->push_back("render"); }
    void OnEndOfFrame() override { log->push_back("endOfFrame"); }
};

struct SceneTest : ::testing::Test {
    Log log; // outlives the scene, whose teardown still reports moments
    Scene scene;
    void SetUp() override { scene.Service<RecordingService>().log = &log; }
    Probe& AddProbe(const std::string& name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).AddComponent<Probe>(log, name);
    }
    // An absent entry gives log.size(), which is greater than the index of any present one. Tests
    // compare with log.size() to ask whether a moment happened at all.
    size_t IndexOf(const std::string& entry) const {
        auto it = std::find(log.begin(), log.end(), entry);
        return it == log.end() ? log.size() : static_cast<size_t>(it - log.begin());
    }
};

TEST_F(SceneTest, LoadingCreatesEveryComponentBeforeAnyStartsAndAFrameRunsInOrder) {
    scene.HoldCreation();
    AddProbe("a");
    AddProbe("b");
    EXPECT_TRUE(log.empty()); // nothing runs while the load holds creation
    scene.ReleaseCreation();
    // Release works in two passes: both probes are created before either is enabled, so an enabled
    // step can count on its neighbours having been created.
    EXPECT_EQ(log, (Log{"a.created", "b.created", "a.enabled", "b.enabled"}));

    log.clear();
    // A fixed frame lasts 1/60 s, the same as a physics step, so at normal time scale each of
    // these frames holds one step. Starts wait for the first frame and run between input and
    // physics.
    scene.RunFixedFrame();
    EXPECT_EQ(log, (Log{"input", "a.start", "b.start", "a.physics", "b.physics", "world", "a.frame",
                        "b.frame", "tweens", "a.after", "b.after", "render", "endOfFrame"}));

    // The second frame has no start entries: a component starts once.
    log.clear();
    scene.RunFixedFrame();
    EXPECT_EQ(log, (Log{"input", "a.physics", "b.physics", "world", "a.frame", "b.frame", "tweens", "a.after",
                        "b.after", "render", "endOfFrame"}));
}

TEST_F(SceneTest, ComponentAddedToALiveSceneIsCreatedAtOnceAndStartedBeforeItsFirstFrame) {
    Probe& a = AddProbe("a");
    // Without a hold, AddComponent itself runs created and enabled before it returns; only the
    // start is left for the next frame.
    EXPECT_EQ(log, (Log{"a.created", "a.enabled"}));
    scene.RunFixedFrame();
    log.clear();

    // Added during another component's per-frame moment: created there, first frame moments next frame.
    a.onFrame = [&] {
        AddProbe("late");
        a.onFrame = nullptr;
    };
    scene.RunFixedFrame();
    EXPECT_LT(IndexOf("a.frame"), IndexOf("late.created"));
    // The frame pass doesn't pick up a component added while it runs, and the moment for starts
    // has already gone by in this frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "late.frame"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late.start"), 0);
    log.clear();
    scene.RunFixedFrame();
    EXPECT_LT(IndexOf("late.start"), IndexOf("late.physics"));
    EXPECT_LT(IndexOf("late.physics"), IndexOf("late.frame"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "late.start"), 1);
}

TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    Probe& a = AddProbe("a");
    Probe& b = AddProbe("b");
    AddProbe("child", &b.GetTransform());
    // A Ref turns false once its target is destroyed, so it can be tested afterwards, unlike the
    // plain references a and b.
    Ref<Probe> bRef(&b);
    Ref<GameObject> bObject(&b.GetGameObject());
    scene.RunFixedFrame();
    log.clear();

    // Destroy only queues the object. The call comes during a's frame moment, before b's turn, yet
    // b must still get its frame and after-frame moments.
    a.onFrame = [&] { scene.Destroy(b.GetGameObject()); };
    scene.RunFixedFrame();
    // b still takes part in this frame, then goes with its child after every other step of the frame.
    EXPECT_LT(IndexOf("b.after"), IndexOf("b.disabled"));
    EXPECT_LT(IndexOf("endOfFrame"), IndexOf("b.disabled"));
    EXPECT_LT(IndexOf("b.disabled"), IndexOf("b.destroyed"));
    // The child was never named in the Destroy call; it goes because its parent does.
    EXPECT_NE(IndexOf("child.destroyed"), log.size());
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(bObject);
    EXPECT_EQ(bRef.Get(), nullptr);
    EXPECT_EQ(scene.FindObject("b"), nullptr);
    EXPECT_EQ(scene.FindObject("child"), nullptr);

    log.clear();
    a.onFrame = nullptr;
    scene.RunFixedFrame();
    EXPECT_EQ(IndexOf("b.frame"), log.size());
}

TEST_F(SceneTest, DelayedDestructionWaitsScaledSeconds) {
    Probe& a = AddProbe("a");
    Ref<Probe> ref(&a);
    // 0.5 s takes 30 frames of 1/60 s: after 29 only about 0.483 s have passed and the object must
    // still be there.
    scene.Destroy(a.GetGameObject(), 0.5f);
    for (int i = 0; i < 29; ++i)
        scene.RunFixedFrame();
    EXPECT_TRUE(ref);
    scene.RunFixedFrame(); // 30 frames of 1/60 s
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, ComponentDestroyedOnItsOwnLeavesItsObject) {
    Probe& a = AddProbe("a");
    Probe& extra = a.GetGameObject().AddComponent<Probe>(log, "extra");
    Ref<Probe> extraRef(&extra);
    scene.RunFixedFrame();
    scene.Destroy(extra);
    // Destroying a single component is queued as well, so the reference holds until the next frame
    // has ended.
    EXPECT_TRUE(extraRef);
    scene.RunFixedFrame();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(a.GetGameObject().Components().size(), 1u);
    EXPECT_NE(scene.FindObject("a"), nullptr);
}

TEST_F(SceneTest, DestroyingNowDuringAMomentIsSafe) {
    Probe& a = AddProbe("a");
    Probe& b = AddProbe("b");
    AddProbe("c");
    Ref<Probe> bRef(&b);
    scene.RunFixedFrame();
    log.clear();
    a.onFrame = [&] {
        // b comes right after a in the pass being walked. Its removal must neither give b another
        // call nor make the walk skip c.
        scene.DestroyImmediate(b.GetGameObject());
        a.onFrame = nullptr;
    };
    scene.RunFixedFrame();
    EXPECT_FALSE(bRef); // absent at once
    EXPECT_EQ(IndexOf("b.frame"), log.size());
    EXPECT_NE(IndexOf("c.frame"), log.size()); // the rest of the moment still runs
    // One more frame, with no expectation of its own, walks the component list after the removal.
    scene.RunFixedFrame();
}

TEST_F(SceneTest, InactiveObjectsAreNotCreatedUntilActivated) {
    GameObject& parent = scene.CreateObject("parent");
    // The child is active itself but counts as inactive through its parent, so its created step is
    // put off, not just its frame moments.
    parent.SetActive(false);
    Probe& child = AddProbe("child", &parent.GetTransform());
    EXPECT_TRUE(log.empty());
    scene.RunFixedFrame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "child.frame"), 0);
    EXPECT_EQ(scene.FindFirst<Probe>(), nullptr);

    log.clear();
    parent.SetActive(true);
    // Activating the parent reaches down to the child and runs its held-back created and enabled
    // steps inside the SetActive call.
    EXPECT_EQ(log, (Log{"child.created", "child.enabled"}));
    EXPECT_EQ(scene.FindFirst<Probe>(), &child);
    log.clear();
    scene.RunFixedFrame();
    EXPECT_EQ(IndexOf("child.start"), 1u); // right after input, before its first physics step

    log.clear();
    child.GetGameObject().SetActive(false);
    EXPECT_EQ(log, (Log{"child.disabled"}));
    EXPECT_FALSE(child.IsActiveAndEnabled());
    scene.RunFixedFrame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "child.frame"), 0);

    log.clear();
    child.GetGameObject().SetActive(true);
    child.SetEnabled(false);
    // No second "created": that step runs once in a component's life, while enabled and disabled
    // follow each change of state.
    EXPECT_EQ(log, (Log{"child.enabled", "child.disabled"}));
    scene.RunFixedFrame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "child.frame"), 0);
    EXPECT_EQ(scene.FindFirst<Probe>(), &child); // a disabled component on an active object is still found
}

TEST_F(SceneTest, PhysicsStepsFollowScaledTimeAndLongFramesAreClamped) {
    Probe& a = AddProbe("a");
    (void)a;
    // Physics steps are paid for with scaled time: 20 frames of 0.1/60 s add up to 2/60 s, which
    // is two steps of 1/60 s. Unscaled time still counts the full 20/60 s.
    scene.GetTime().timeScale = 0.1f;
    for (int i = 0; i < 20; ++i)
        scene.RunFixedFrame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.physics"), 2);
    EXPECT_NEAR(scene.GetTime().time, 20 * 0.1 / 60.0, 1e-6);
    EXPECT_NEAR(scene.GetTime().unscaledTime, 20 / 60.0, 1e-6);

    log.clear();
    scene.GetTime().timeScale = 1.0f;
    // Without the clamp, 2 s would ask for 120 physics steps in one frame. With it, deltaTime
    // itself is cut to 1/3 s, and 1/3 * 60 = 20.
    scene.RunFrame(2.0f); // a stall: the frame counts as 1/3 s, 20 fixed steps
    EXPECT_FLOAT_EQ(scene.GetTime().deltaTime, 1.0f / 3.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.physics"), 20);
    EXPECT_EQ(scene.GetTime().frameCount, 21);
}

// Registered components that handle only some moments: the scene visits them in those alone, still in
// creation order among the others. The after-frame moment comes from an unregistered base.
class LoggingBase : public Component {
public:
    Log* log = nullptr;
    // TypeName gives the name of the derived class, so a FrameOnly logs "FrameOnly.after" from
    // this base method.
    void OnAfterFrame() override { log->push_back(std::string(TypeName()) + ".after"); }
};
// Its mask must hold both its own frame moment and the after-frame moment inherited from
// LoggingBase; looking only at the class's own overrides would lose the second.
class FrameOnly : public LoggingBase {
    WR_COMPONENT(FrameOnly)
    void OnFrame() override { log->push_back("FrameOnly.frame"); }
    void OnCreated() override {} // not a per-frame moment
};
class PhysicsOnly : public Component {
    WR_COMPONENT(PhysicsOnly)
    Log* log = nullptr;
    void OnPhysicsStep() override { log->push_back("PhysicsOnly.physics"); }
};
class NoMoments : public Component {
    WR_COMPONENT(NoMoments)
};
} // namespace
// The registrations stand at global scope, which is why the unnamed namespace closes above and
// opens again below.
WR_REGISTER_COMPONENT(FrameOnly) {}
WR_REGISTER_COMPONENT(PhysicsOnly) {}
WR_REGISTER_COMPONENT(NoMoments) {}
namespace {

TEST_F(SceneTest, RegisteredComponentsRunOnlyTheMomentsTheyHandleInCreationOrder) {
    // The mask depends on the type alone, so a temporary that belongs to no scene can answer.
    EXPECT_EQ(FrameOnly().HandledMoments(), Component::FrameMoment | Component::AfterFrameMoment);
    EXPECT_EQ(PhysicsOnly().HandledMoments(), Component::PhysicsStepMoment);
    EXPECT_EQ(NoMoments().HandledMoments(), 0u);
    EXPECT_EQ(Probe(log, "p").HandledMoments(), Component::AllMoments) << "unregistered: every moment";

    // The probe is added between two components of this object, so the expected log shows order by
    // component creation, not by object: a.frame comes before FrameOnly.frame although "o" is the
    // older object.
    GameObject& object = scene.CreateObject("o");
    object.AddComponent<PhysicsOnly>().log = &log;
    object.AddComponent<NoMoments>();
    AddProbe("a");
    object.AddComponent<FrameOnly>().log = &log;
    // This first frame uses up the probe's start, leaving only the repeating moments for the
    // comparison.
    scene.RunFixedFrame();
    log.clear();
    scene.RunFixedFrame();
    EXPECT_EQ(log, (Log{"input", "PhysicsOnly.physics", "a.physics", "world", "a.frame", "FrameOnly.frame",
                        "tweens", "a.after", "FrameOnly.after", "render", "endOfFrame"}));

    // A destroyed one leaves its moments; the others keep their order.
    scene.Destroy(*object.GetComponent<PhysicsOnly>());
    // The component is removed at the end of this frame, so the one after it is compared.
    scene.RunFixedFrame();
    log.clear();
    scene.RunFixedFrame();
    EXPECT_EQ(log, (Log{"input", "a.physics", "world", "a.frame", "FrameOnly.frame", "tweens", "a.after",
                        "FrameOnly.after", "render", "endOfFrame"}));
}

TEST_F(SceneTest, FindsOnlyActiveComponentsInCreationOrder) {
    Probe& a = AddProbe("a");
    Probe& b = AddProbe("b");
    Probe& c = AddProbe("c");
    b.GetGameObject().SetActive(false);
    EXPECT_EQ(scene.FindFirst<Probe>(), &a);
    EXPECT_EQ(scene.FindAll<Probe>(), (std::vector<Probe*>{&a, &c}));
    // The search begins with the object itself: c has no children and still finds its own probe.
    EXPECT_EQ(c.GetGameObject().GetComponentInChildren<Probe>(), &c);
}

TEST(Transform, ParentHierarchyAndDirections) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetLocalPosition({1, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    child.GetTransform().SetLocalPosition({0, 0, 2});
    // The parent's turn of 90 degrees about y takes +z to +x: local (0, 0, 2) becomes (2, 0, 0),
    // and the parent's position (1, 0, 0) makes it (3, 0, 0). The child's forward, its +z, points
    // along +x for the same reason.
    const glm::vec3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(child.GetTransform().Forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(parent.GetTransform().Find("child"), &child.GetTransform());

    // Reparenting keeps the world placement unless told otherwise.
    child.GetTransform().SetParent(nullptr);
    EXPECT_NEAR(child.GetTransform().Position().x, 3.0f, 1e-5f);
    // The way back: (3, 0, 0) less the parent's (1, 0, 0) is (2, 0, 0), and undoing the turn gives
    // the old local (0, 0, 2).
    const glm::vec3 back = parent.GetTransform().InverseTransformPoint(child.GetTransform().Position());
    EXPECT_NEAR(back.z, 2.0f, 1e-5f);
}

} // namespace
