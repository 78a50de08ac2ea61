/*
 * Tests how Singleton's Instance finds or creates a manager and which scene it belongs to. A
 * lookup takes an active component already in the scene; failing that, it makes a persistent
 * object named after the class and runs its created step before returning. IsDestroy reads a flag
 * kept per type, which the base class's destroyed step sets. That state outlives each test's
 * Scene, so a manager type shared between tests could carry its flag from one to the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/scene/Singleton.h"

// Each case uses its own manager type: the class-wide state lives once per type for the whole program.
namespace game {
class CreatedManager : public Singleton<CreatedManager> {
public:
    // A counter instead of a flag, so that a created step run twice would show.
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
    // Left empty on purpose: the base step doesn't run, so the IsDestroy flag of this type stays
    // false even after its scene is gone.
    void OnDestroyed() override {}
};
class InnerManager;
class OuterManager : public Singleton<OuterManager> {
public:
    void OnCreated() override;
    InnerManager* inner = nullptr;
};
class InnerManager : public Singleton<InnerManager> {
public:
    // Runs while OuterManager is still inside its own created step. The lookup must already find
    // that instance; otherwise it would create another one, whose created step would look up this
    // class again.
    void OnCreated() override { outer = &OuterManager::Instance(); }
    OuterManager* outer = nullptr;
};
// Defined down here because the call needs InnerManager as a complete type.
void OuterManager::OnCreated() {
    inner = &InnerManager::Instance();
}
class ThreadedManager : public Singleton<ThreadedManager> {};
class SceneBoundManager : public Singleton<SceneBoundManager> {};
// Looks the manager up in each of its moments and notes what it found (in a list that outlives it).
struct ManagerLooker : Component {
    // Static, so a test can set it before the component exists and switch it between scenes. It
    // must point to a living list whenever a looker is created, stepped or destroyed, as Look
    // doesn't test for null.
    static inline std::vector<SceneBoundManager*>* seen = nullptr;
    void Look() { seen->push_back(&SceneBoundManager::Instance()); }
    void OnCreated() override { Look(); }
    void OnFrame() override { Look(); }
    void OnDestroyed() override { Look(); }
};
class LoadTimeManager : public Singleton<LoadTimeManager> {
public:
    bool createdRan = false;
    void OnCreated() override { createdRan = true; }
};

TEST(Singleton, NoneInTheSceneCreatesOneNamedAfterTheClassThatSurvivesSceneLoads) {
    Scene scene;
    game::CreatedManager& first = game::CreatedManager::Instance();
    // The name leaves out the namespace: game::CreatedManager gives "CreatedManager".
    EXPECT_EQ(first.GetGameObject().Name(), "(singleton) CreatedManager");
    EXPECT_EQ(first.created, 1); // its created step ran before Instance returned
    EXPECT_EQ(first.GetGameObject().Components().size(), 1u);
    EXPECT_TRUE(first.GetGameObject().Persistent());
    EXPECT_EQ(&game::CreatedManager::Instance(), &first);
    EXPECT_EQ(scene.FindAll<game::CreatedManager>().size(), 1u);

    // With false, persistent objects are kept, so the same instance is found again afterwards.
    scene.DestroyAllNow(false); // what loading another scene does
    EXPECT_EQ(&game::CreatedManager::Instance(), &first);
}

TEST(Singleton, OneInTheSceneIsReturnedEvenBeforeItsCreatedStepRan) {
    Scene scene;
    scene.HoldCreation();
    // During the hold the component is attached but not yet created. Instance must return it as it
    // is and neither run the step early nor add a second object.
    FoundManager& placed = scene.CreateObject("Managers").AddComponent<FoundManager>();
    EXPECT_EQ(&FoundManager::Instance(), &placed);
    EXPECT_FALSE(placed.createdRan);
    scene.ReleaseCreation();
    EXPECT_TRUE(placed.createdRan);
    EXPECT_EQ(scene.Objects().size(), 1u);
}

TEST(Singleton, TwoInTheSceneCreateNothingAndTheFoundOneStays) {
    Scene scene;
    TwinManager& a = scene.CreateObject("a").AddComponent<TwinManager>();
    scene.CreateObject("b").AddComponent<TwinManager>();
    TwinManager& found = TwinManager::Instance();
    // With two candidates the one created first is taken. The other is left alone, as the object
    // count below shows.
    EXPECT_EQ(&found, &a);
    EXPECT_EQ(scene.Objects().size(), 2u);
    EXPECT_EQ(&TwinManager::Instance(), &found);
}

TEST(Singleton, InactiveOnesAreNotFound) {
    Scene scene;
    GameObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    RecreatedManager& placed = hidden.AddComponent<RecreatedManager>();
    RecreatedManager& got = RecreatedManager::Instance();
    // An inactive manager counts as absent, so the lookup makes a new one beside it.
    EXPECT_NE(&got, &placed);
    EXPECT_EQ(got.GetGameObject().Name(), "(singleton) RecreatedManager");
}

TEST(Singleton, LookupAfterTheInstanceWasDestroyedSearchesAgain) {
    Scene scene;
    FlagManager& first = FlagManager::Instance();
    scene.Destroy(first.GetGameObject());
    // Destroy takes effect at the end of a frame; the flag is set only once that frame has run.
    scene.RunFixedFrame();
    EXPECT_TRUE(FlagManager::IsDestroy());
    FlagManager& second = FlagManager::Instance(); // the quitting flag does not stop it
    EXPECT_EQ(second.GetGameObject().Name(), "(singleton) FlagManager");

    // During teardown: another component's destroyed step looks it up after it went.
    struct LateCaller : Component {
        FlagManager* seen = nullptr;
        void OnDestroyed() override { seen = &FlagManager::Instance(); }
    };
    GameObject& caller = scene.CreateObject("caller");
    LateCaller& late = caller.AddComponent<LateCaller>();
    Ref<FlagManager> secondRef(&second);
    scene.Destroy(second.GetGameObject());
    scene.RunFixedFrame();
    EXPECT_FALSE(secondRef);
    // The second manager is already gone here, so the caller's destroyed step finds none and
    // creates a third. That is the one instance counted below.
    scene.DestroyImmediate(caller);
    (void)late;
    EXPECT_EQ(scene.FindAll<FlagManager>().size(), 1u); // made anew while the caller went
}

TEST(Singleton, IsDestroyIsPerTypeAndADerivedDestroyedStepReplacesTheBaseOne) {
    EXPECT_FALSE(OtherFlagManager::IsDestroy());
    {
        // The inner block ends the scene's life, which destroys its managers, persistent ones
        // included, and so runs their destroyed steps.
        Scene scene;
        OwnTeardownManager::Instance();
        EXPECT_FALSE(OwnTeardownManager::IsDestroy());
        OtherFlagManager::Instance();
        EXPECT_FALSE(OtherFlagManager::IsDestroy());
    }
    EXPECT_TRUE(OtherFlagManager::IsDestroy());
    EXPECT_FALSE(OwnTeardownManager::IsDestroy());
    // Holds because no ThreadedManager has been destroyed yet: the test that makes one is defined
    // further down.
    EXPECT_FALSE(ThreadedManager::IsDestroy());
}

TEST(Singleton, ManagersMayLookEachOtherUpWhileBeingCreated) {
    Scene scene;
    OuterManager& outer = OuterManager::Instance();
    ASSERT_NE(outer.inner, nullptr);
    EXPECT_EQ(outer.inner->outer, &outer);
    EXPECT_EQ(scene.FindAll<OuterManager>().size(), 1u);
    EXPECT_EQ(scene.FindAll<InnerManager>().size(), 1u);
}

TEST(Singleton, ConcurrentLookupsCreateOneInstance) {
    Scene scene;
    std::vector<std::thread> threads;
    // One slot per thread, sized in advance, so the threads write without a lock. The results are
    // read only after all of them are joined.
    std::vector<ThreadedManager*> got(8, nullptr);
    // Holds the threads back until all eight exist, so that their first lookups overlap as much as
    // possible.
    std::atomic<bool> go{false};
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            got[i] = &ThreadedManager::Instance();
        });
    go = true;
    for (auto& t : threads)
        t.join();
    for (ThreadedManager* m : got)
        EXPECT_EQ(m, got[0]);
    EXPECT_EQ(scene.FindAll<ThreadedManager>().size(), 1u);
}

TEST(Singleton, CreatedAtOnceAlsoWhileALoadHoldsCreationBack) {
    Scene scene;
    scene.HoldCreation();
    LoadTimeManager& m = LoadTimeManager::Instance();
    // A hold puts off components placed in the scene, but one made by Instance is ready for use
    // when the call returns.
    EXPECT_TRUE(m.createdRan);
    scene.ReleaseCreation();
}

TEST(Singleton, AScenesMomentsSeeItsOwnManagersWhateverSceneWasMadeOrSteppedSince) {
    // Declared before the scenes and so destroyed after them: a looker that goes with its scene
    // still writes to its list.
    std::vector<SceneBoundManager*> seen, theirs;
    auto game = std::make_unique<Scene>();
    SceneBoundManager& mine = SceneBoundManager::Instance();
    ManagerLooker::seen = &seen;
    GameObject& looker = game->CreateObject("looker");
    looker.AddComponent<ManagerLooker>();
    game->RunFixedFrame();

    Scene scratch; // made later, as the data loader makes one
    // Making a scene doesn't make it current; scratch is never stepped, so lookups still go to
    // game.
    EXPECT_EQ(&SceneBoundManager::Instance(), &mine) << "outside any moment: the scene stepped last";
    game->RunFixedFrame();

    Scene other;
    ManagerLooker::seen = &theirs;
    other.CreateObject("looker").AddComponent<ManagerLooker>();
    other.RunFixedFrame(); // another scene stepped: it has a manager of its own
    // Back to game's list before game runs again, so each list holds the sightings of one scene's
    // looker.
    ManagerLooker::seen = &seen;
    EXPECT_EQ(&SceneBoundManager::Instance().GetScene(), &other)
        << "outside any moment: the scene stepped last";
    // The other scene was stepped last, yet inside game's own moments the lookup must give game's
    // manager.
    game->RunFixedFrame();
    game->DestroyImmediate(looker);
    ASSERT_FALSE(theirs.empty());
    for (SceneBoundManager* m : theirs)
        EXPECT_EQ(&m->GetScene(), &other);

    ASSERT_EQ(seen.size(), 5u); // created, three frames, destroyed
    for (SceneBoundManager* m : seen)
        EXPECT_EQ(m, &mine);
    game.reset();
    ManagerLooker::seen = &theirs; // the other's looker goes with it
    // Destroying game leaves the other scene as the one that lookups use.
    EXPECT_EQ(&SceneBoundManager::Instance().GetScene(), &other);
}

} // namespace
