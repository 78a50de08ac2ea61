/*
 * Checks how a singleton component is looked up in a scene: an active one already there is
 * returned, otherwise a new object is made to carry it. The small manager types record whether
 * their created step ran, or look each other up from it. The tests move the scene on by hand:
 * HoldCreation and ReleaseCreation enclose a load, RunFixedFrame follows a Destroy before its
 * effects are checked, and DestroyAllNow clears the scene.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/scene/Singleton.h"

namespace game {
// Sits in a namespace because the object name expected below has the class name alone, without
// game:: before it.
class CreatedManager : public Singleton<CreatedManager> {
public:
    // A count and not a flag, so that a created step run twice would show.
    int created = 0;
    void OnCreated() override { ++created; }
};
} // namespace game

namespace {

class FoundManager : public Singleton<FoundManager> {
public:
    bool createdRan = false;
    void OnCreated() override { createdRan = true; }
};
class TwinManager : public Singleton<TwinManager> {};
class RecreatedManager : public Singleton<RecreatedManager> {};
class FlagManager : public Singleton<FlagManager> {};
class OtherFlagManager : public Singleton<OtherFlagManager> {};
// Declares its own destroyed step, which replaces the base class's.
class OwnTeardownManager : public Singleton<OwnTeardownManager> {
public:
    void OnDestroyed() override {}
};
// The two managers refer to each other, so this declaration lets OuterManager hold a pointer, and
// its created step is defined only once InnerManager is complete.
class InnerManager;
class OuterManager : public Singleton<OuterManager> {
public:
    void OnCreated() override;
    InnerManager* inner = nullptr;
};
class InnerManager : public Singleton<InnerManager> {
public:
    // Runs while OuterManager's own created step is still on the stack, so the lookup has to find
    // an instance that is not finished yet.
    void OnCreated() override { outer = &OuterManager::Instance(GetScene()); }
    OuterManager* outer = nullptr;
};
void OuterManager::OnCreated() {
    inner = &InnerManager::Instance(GetScene());
}
class ThreadedManager : public Singleton<ThreadedManager> {};
class SceneBoundManager : public Singleton<SceneBoundManager> {};
class LoadTimeManager : public Singleton<LoadTimeManager> {
public:
    bool createdRan = false;
    void OnCreated() override { createdRan = true; }
};

TEST(Singleton, NoneInTheSceneCreatesOneNamedAfterTheClassThatSurvivesSceneLoads) {
    Scene scene;
    game::CreatedManager& first = game::CreatedManager::Instance(scene);
    EXPECT_EQ(first.GetGameObject().Name(), "(singleton) CreatedManager");
    EXPECT_EQ(first.created, 1); // its created step ran before Instance returned
    EXPECT_EQ(first.GetGameObject().Components().size(), 1u);
    EXPECT_TRUE(first.GetGameObject().Persistent());
    EXPECT_EQ(&game::CreatedManager::Instance(scene), &first);
    EXPECT_EQ(scene.FindAll<game::CreatedManager>().size(), 1u);

    scene.DestroyAllNow(false); // what loading another scene does
    // The same address after the clearing shows that the persistent object was passed over and not
    // made again.
    EXPECT_EQ(&game::CreatedManager::Instance(scene), &first);
}

TEST(Singleton, OneInTheSceneIsReturnedEvenBeforeItsCreatedStepRan) {
    Scene scene;
    // While creation is held, an added component is in the scene but its created step waits for
    // ReleaseCreation. That gives the moment in which a lookup can meet a placed manager too
    // early.
    scene.HoldCreation();
    FoundManager& placed = scene.CreateObject("Managers").AddComponent<FoundManager>();
    EXPECT_EQ(&FoundManager::Instance(scene), &placed);
    EXPECT_FALSE(placed.createdRan);
    scene.ReleaseCreation();
    EXPECT_TRUE(placed.createdRan);
    // Still only the Managers object: the early lookup made no second one.
    EXPECT_EQ(scene.Objects().size(), 1u);
}

TEST(Singleton, TwoInTheSceneCreateNothingAndTheFoundOneStays) {
    Scene scene;
    TwinManager& a = scene.CreateObject("a").AddComponent<TwinManager>();
    scene.CreateObject("b").AddComponent<TwinManager>();
    TwinManager& found = TwinManager::Instance(scene);
    // Of two active ones the lookup gives the one added first, and it leaves the other in place.
    EXPECT_EQ(&found, &a);
    EXPECT_EQ(scene.Objects().size(), 2u);
    EXPECT_EQ(&TwinManager::Instance(scene), &found);
}

TEST(Singleton, InactiveOnesAreNotFound) {
    Scene scene;
    GameObject& hidden = scene.CreateObject("hidden");
    // Switched off before the manager is added, so the manager is never on an active object. The
    // lookup passes over it and makes a second one beside it.
    hidden.SetActive(false);
    RecreatedManager& placed = hidden.AddComponent<RecreatedManager>();
    RecreatedManager& got = RecreatedManager::Instance(scene);
    EXPECT_NE(&got, &placed);
    EXPECT_EQ(got.GetGameObject().Name(), "(singleton) RecreatedManager");
}

TEST(Singleton, LookupAfterTheInstanceWasDestroyedSearchesAgain) {
    Scene scene;
    FlagManager& first = FlagManager::Instance(scene);
    scene.Destroy(first.GetGameObject());
    // Destroy is followed by a frame so that the object is really gone and its destroyed step has
    // set the flag.
    scene.RunFixedFrame();
    EXPECT_TRUE(FlagManager::IsDestroy(scene));
    FlagManager& second = FlagManager::Instance(scene); // the quitting flag does not stop it
    EXPECT_EQ(second.GetGameObject().Name(), "(singleton) FlagManager");

    // During teardown: another component's destroyed step looks it up after it went.
    struct LateCaller : Component {
        FlagManager* seen = nullptr;
        void OnDestroyed() override { seen = &FlagManager::Instance(GetScene()); }
    };
    GameObject& caller = scene.CreateObject("caller");
    LateCaller& late = caller.AddComponent<LateCaller>();
    // A Ref turns empty when its object goes, so it can be tested after the frame, when the
    // reference second no longer may be used.
    Ref<FlagManager> secondRef(&second);
    scene.Destroy(second.GetGameObject());
    scene.RunFixedFrame();
    EXPECT_FALSE(secondRef);
    // Runs the caller's destroyed step within this call, at a time when the scene has no
    // FlagManager, so the lookup inside it has to make one.
    scene.DestroyImmediate(caller);
    (void)late;
    // Counted through the scene, because late went with its object and its seen field cannot be
    // read any more.
    EXPECT_EQ(scene.FindAll<FlagManager>().size(), 1u); // made anew while the caller went
}

TEST(Singleton, IsDestroyIsPerSceneAndTypeAndADerivedDestroyedStepReplacesTheBaseOne) {
    Scene kept;
    // An instance in a scene that outlives the inner one, to show at the end that the flag does
    // not spread between scenes.
    OtherFlagManager::Instance(kept);
    {
        Scene scene;
        EXPECT_FALSE(OtherFlagManager::IsDestroy(scene));
        OwnTeardownManager::Instance(scene);
        OtherFlagManager::Instance(scene);
        // With true the persistent objects go as well, which a scene load, passing false, leaves
        // alone.
        scene.DestroyAllNow(true);
        EXPECT_TRUE(OtherFlagManager::IsDestroy(scene));
        // Its empty override never reaches the base step that sets the flag, so the flag stays
        // false although the instance was destroyed.
        EXPECT_FALSE(OwnTeardownManager::IsDestroy(scene));
        // No ThreadedManager was made in this scene, so the teardown sets nothing for that type.
        EXPECT_FALSE(ThreadedManager::IsDestroy(scene));
    }
    EXPECT_FALSE(OtherFlagManager::IsDestroy(kept)) << "another scene's teardown";
}

TEST(Singleton, ManagersMayLookEachOtherUpWhileBeingCreated) {
    Scene scene;
    // Instance makes the outer manager, whose created step makes the inner one, whose created step
    // asks for the outer one again. That last call must return the instance under construction;
    // making another would repeat the chain without end.
    OuterManager& outer = OuterManager::Instance(scene);
    ASSERT_NE(outer.inner, nullptr);
    EXPECT_EQ(outer.inner->outer, &outer);
    EXPECT_EQ(scene.FindAll<OuterManager>().size(), 1u);
    EXPECT_EQ(scene.FindAll<InnerManager>().size(), 1u);
}

TEST(Singleton, ConcurrentLookupsCreateOneInstance) {
    Scene scene;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes its own slot without a lock and the vector
    // never reallocates.
    std::vector<ThreadedManager*> got(8, nullptr);
    std::atomic<bool> go{false};
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            // Holds the threads at a common start so that their first lookups overlap as far as
            // possible; started one by one, the first could finish before the next began.
            while (!go)
                std::this_thread::yield();
            got[i] = &ThreadedManager::Instance(scene);
        });
    go = true;
    // Joining makes the threads' writes to got visible here, so the comparison below needs no
    // lock.
    for (auto& t : threads)
        t.join();
    for (ThreadedManager* m : got)
        EXPECT_EQ(m, got[0]);
    EXPECT_EQ(scene.FindAll<ThreadedManager>().size(), 1u);
}

TEST(Singleton, CreatedAtOnceAlsoWhileALoadHoldsCreationBack) {
    Scene scene;
    scene.HoldCreation();
    // Unlike a component placed during a load, one that Instance makes gets its created step at
    // once, so the caller never receives a manager that is not set up.
    LoadTimeManager& m = LoadTimeManager::Instance(scene);
    EXPECT_TRUE(m.createdRan);
    scene.ReleaseCreation();
}

TEST(Singleton, EachSceneFindsOrMakesItsOwn) {
    Scene first;
    SceneBoundManager& mine = SceneBoundManager::Instance(first);
    {
        Scene second;
        SceneBoundManager& theirs = SceneBoundManager::Instance(second);
        EXPECT_NE(&theirs, &mine);
        EXPECT_EQ(&theirs.GetScene(), &second);
        // A frame in one scene must not disturb what the other scene finds.
        first.RunFixedFrame();
        EXPECT_EQ(&SceneBoundManager::Instance(second), &theirs);
        EXPECT_EQ(&SceneBoundManager::Instance(first), &mine);
    }
    // The second scene and its manager are destroyed by now; a lookup that remembered the latest
    // instance for all scenes would fail here.
    EXPECT_EQ(&SceneBoundManager::Instance(first), &mine) << "another scene went";
    EXPECT_EQ(first.FindAll<SceneBoundManager>().size(), 1u);
}

} // namespace
