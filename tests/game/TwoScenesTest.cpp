// Two game scenes in one process keep their run state apart: each finds its own managers, and stepping
// them interleaved gives each the play it has when run alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/SceneSetup.h"
#include "camera/PlayerCenterOnSplineProvider.h"
#include "camera/PlayersCenterProvider.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "jelly/JellyJobManager.h"
#include "support/GameScene.h"
#include "ui/TutorialManager.h"

namespace {
namespace fs = std::filesystem;

// The state noted after one frame. Two runs count as the same only if these match exactly.
struct Sample {
    size_t runners;
    glm::vec3 centre;
    // The floats of the centre are compared without tolerance, so even a rounding difference
    // between runs shows up.
    bool operator==(const Sample&) const = default;
};

// A scripted win of level 2 (index 1), noted frame by frame.
struct Play {
    // The scene is declared before the touches because they are constructed from it, and members
    // are built in order of declaration.
    Scene scene;
    ScriptedTouches touches{scene, {{0, "MainPanel/Play"}, {180, ""}, {420, ""}}};
    std::vector<Sample> trace;
    std::vector<int64_t> taps, joins;
    // Empty means the event never came. Comparing two optionals compares that too, so a run that
    // lost can't match one that didn't.
    std::optional<int64_t> wonAt, lostAt;

    // Loads level index 1 and then subscribes, as the managers have to be in the scene before
    // Instance can find them there. The handlers refer back to this Play and to its scene's Time,
    // so a Play must stay where it was built.
    explicit Play(const std::filesystem::path& dataDir) {
        std::filesystem::create_directories(dataDir);
        LoadGame(scene, touches, 1, dataDir);
        const Time& time = scene.GetTime();
        PlayerDirectionManager::Instance(scene).TapEvent.Subscribe(
            Event<>::Handler::Lambda([&] { taps.push_back(time.frameCount); }));
        PlayerCreationManager::Instance(scene).PlayerAddedEvent.Subscribe(
            Event<glm::vec3, bool>::Handler::Lambda(
                [&](glm::vec3, bool) { joins.push_back(time.frameCount); }));
        scene.Service<GameFlowEvents>().LevelCompletedEvent.Subscribe(
            Event<int32_t>::Handler::Lambda([&](int32_t) { wonAt = time.frameCount; }));
        scene.Service<GameFlowEvents>().LevelFailEvent.Subscribe(
            Event<int32_t>::Handler::Lambda([&](int32_t) { lostAt = time.frameCount; }));
    }
    // Samples after the frame has run, so trace[0] is the state at the end of the first frame.
    void Step() {
        scene.RunFixedFrame();
        trace.push_back({PlayerGroupManager::Instance(scene).CurrentPlayers().size(),
                         PlayersCenterProvider::Instance(scene).LastCenter()});
    }
};

// Has to be long enough for the scripted win. The check on wonAt fails if it isn't.
constexpr int Frames = 1300;

struct TwoScenes : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name keep tests running side by side from clearing each
        // other's folders.
        dir = fs::path(::testing::TempDir()) /
              ("wr_two_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Every manager found through a scene is that scene's, the one its file placed on "Managers".
template <class T> void ExpectOwn(Scene& a, Scene& b, const char* name) {
    // Asks for the manager of both scenes before comparing, then checks three things: the two
    // differ, each belongs to the scene it was asked for, and each is the one a search of that
    // scene finds.
    T& ofA = T::Instance(a);
    T& ofB = T::Instance(b);
    EXPECT_NE(&ofA, &ofB) << name;
    EXPECT_EQ(&ofA.GetScene(), &a) << name;
    EXPECT_EQ(&ofB.GetScene(), &b) << name;
    EXPECT_EQ(&ofA, a.FindFirst<T>()) << name;
    EXPECT_EQ(&ofB, b.FindFirst<T>()) << name;
}

// The lone run finishes before another Play exists and serves as the yardstick. The two
// interleaved runs must then repeat its taps, joins, outcome and every sampled frame.
TEST_F(TwoScenes, SteppedInterleavedEachPlaysAsItDoesAlone) {
    auto alone = std::make_unique<Play>(dir / "alone");
    for (int i = 0; i < Frames; ++i)
        alone->Step();
    ASSERT_TRUE(alone->wonAt) << "the scripted play no longer wins level 2";
    ASSERT_EQ(alone->taps.size(), 2u);
    ASSERT_FALSE(alone->joins.empty());
    // Counted after the full number of frames, the same point at which the pair's objects are
    // counted.
    const size_t aloneObjects = alone->scene.Objects().size();
    // Both a scene that came before and one still alive must leave the pair untouched.
    auto bystander = std::make_unique<Play>(dir / "bystander");
    // Left in the middle of its level, it is stepped only four more times below, at i = 300, 600,
    // 900 and 1200.
    for (int i = 0; i < 200; ++i)
        bystander->Step();

    Play first(dir / "first");
    // The second starts a little later, so the two are at different points of the level at every frame.
    Play second(dir / "second");
    for (int i = 0; i < 37; ++i)
        first.Step();
    // At i = 37 the first takes its 38th frame while the second takes its 1st, and that gap of 37
    // holds through the loop.
    for (int i = 37; i < Frames; ++i) {
        first.Step();
        second.Step();
        if (i % 300 == 0) bystander->Step();
    }
    // The second has made 1263 steps by now, and these 37 bring it to 1300, so the traces have
    // equal length.
    for (int i = Frames - 37; i < Frames; ++i)
        second.Step();

    ExpectOwn<GameManager>(first.scene, second.scene, "GameManager");
    ExpectOwn<PlayerGroupManager>(first.scene, second.scene, "PlayerGroupManager");
    ExpectOwn<PlayerCreationManager>(first.scene, second.scene, "PlayerCreationManager");
    ExpectOwn<PlayerDirectionManager>(first.scene, second.scene, "PlayerDirectionManager");
    ExpectOwn<JellyJobManager>(first.scene, second.scene, "JellyJobManager");
    ExpectOwn<PlayersCenterProvider>(first.scene, second.scene, "PlayersCenterProvider");
    ExpectOwn<PlayerCenterOnSplineProvider>(first.scene, second.scene, "PlayerCenterOnSplineProvider");
    ExpectOwn<TutorialManager>(first.scene, second.scene, "TutorialManager");

    for (Play* play : {&first, &second}) {
        SCOPED_TRACE(play == &first ? "first" : "second");
        EXPECT_EQ(play->scene.Objects().size(), aloneObjects) << "a manager made anew in a scene";
        EXPECT_EQ(play->wonAt, alone->wonAt);
        EXPECT_EQ(play->lostAt, alone->lostAt);
        // Frame numbers come from each scene's own Time, so the later start of the second doesn't
        // shift them.
        EXPECT_EQ(play->taps, alone->taps);
        EXPECT_EQ(play->joins, alone->joins);
        ASSERT_EQ(play->trace.size(), alone->trace.size());
        for (size_t f = 0; f < alone->trace.size(); ++f)
            if (!(play->trace[f] == alone->trace[f])) {
                // Reports just the first difference, with frames counted from one. If the two
                // runner counts in the message are equal, it was the centre that differed.
                ADD_FAILURE() << "differs at frame " << f + 1 << ": " << play->trace[f].runners
                              << " runners, alone " << alone->trace[f].runners;
                break;
            }
    }
}

// A run that plays a level without storing it leaves other runs in the process to the stored level.
TEST_F(TwoScenes, ALevelPlayedWithoutStoringItStaysWithItsRun) {
    // Both option sets use the same data folder, so a level written by the unstored run would be
    // picked up by the others.
    RunOptions unstored;
    unstored.dataDir = dir.string();
    unstored.level = 2;
    unstored.storeLevel = false;
    RunOptions stored;
    stored.dataDir = dir.string();
    {
        // This scene is still alive while the one beside it loads. The block then ends both, so
        // the last load checks that nothing stayed behind after them.
        Scene linked;
        ASSERT_TRUE(LoadGameScene(linked, unstored));
        EXPECT_EQ(linked.FindFirst<LevelManager>()->CurrentLevelIndex(), 2);
        Scene beside;
        ASSERT_TRUE(LoadGameScene(beside, stored));
        EXPECT_EQ(beside.FindFirst<LevelManager>()->CurrentLevelIndex(), 0) << "beside it";
    }
    Scene next;
    ASSERT_TRUE(LoadGameScene(next, stored));
    EXPECT_EQ(next.FindFirst<LevelManager>()->CurrentLevelIndex(), 0) << "after it";
}

} // namespace
