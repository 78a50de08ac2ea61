/*
 * Checks which level is built, what is stored about it and how the scene is arranged around it.
 * The catalogue tests load a lone LevelDataProvider from JSON written on the spot and read its
 * last choice after each request. The tests on the fixture start the whole game and follow a load
 * through the level container, the finish line, the crowd and the camera follower. Parts of a load
 * take effect at once and the old level leaves at the end of the frame, so where a test steps a
 * frame is part of what it checks.
 */
#include "FlowFixture.h"

#include <set>

#include "camera/CameraFollower.h"
#include "camera/PlayersCenterProvider.h"
#include "core/Maths.h"
#include "core/Random.h"
#include "flow/FinishLine.h"
#include "flow/LevelDataProvider.h"
#include "platform/ui/Text.h"
#include <fstream>

using Levels = FlowFixture;

namespace {
// Objects loaded with the game's layers and tags, which the level templates use.
void LoadWithLayers(Scene& scene, const std::string& objectsJson) {
    // The process id keeps test processes that run side by side from sharing one file.
    const auto file = std::filesystem::path(::testing::TempDir()) /
                      ("wr_catalogue_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the scene file is read. Opening it also empties any earlier file of that name.
    std::ofstream(file) << R"({ "settings": { "layers": ["Default", "Road", "UI", "PlayerArea"],
        "tags": ["Untagged", "Player", "PlayerArea", "Multiplier", "CollectiblePlayer", "Obstacle", "StaticObstacle",
                 "ChangeDirection", "Ground", "Finish"] }, "objects": )"
                        << objectsJson << " }";
    SceneFile::Load(scene, file);
    std::filesystem::remove(file);
}

// A catalogue on its own, with the given extra fields.
LevelDataProvider& Catalogue(Scene& scene, int entries, const std::string& fields = "") {
    // `entries` may be at most 5, the length of this list. Some templates appear twice, so with
    // four or more entries a path does not tell which entry was chosen, whereas LastEntry does.
    const char* files[] = {"test-levels/straight.json", "test-levels/taught.json", "test-levels/corner.json",
                           "test-levels/straight.json", "test-levels/corner.json"};
    std::string items;
    for (int i = 0; i < entries; ++i)
        items += std::string(i ? ", " : "") + "{ \"levelTemplate\": \"" + files[i] + "\" }";
    // `fields` is pasted straight before "_levelData", so a text that is not empty has to end with
    // its own comma, as in "_fixedLevelIndex": 2, below.
    LoadWithLayers(scene, R"([ { "name": "Catalogue", "components": [ { "type": "LevelDataProvider", )" +
                              fields + R"( "_levelData": { "items": [ )" + items + " ] } } ] } ]");
    // The component belongs to the scene, so the reference is good for as long as the caller keeps
    // the scene.
    return *scene.FindObject("Catalogue")->GetComponent<LevelDataProvider>();
}
} // namespace

TEST(Catalogue, PlaysInOrderThenNeverEntryZeroNorThePreviousRandomPick) {
    TestAssets assets;
    // A fixed seed makes the random picks the same on each run.
    Random::Seed(11);
    Scene scene;
    assets.Use(scene);
    LevelDataProvider& three = Catalogue(scene, 3);
    for (int i = 0; i < 3; ++i) {
        three.GetLevelData(i);
        EXPECT_EQ(three.LastEntry(), i);
    }
    int previous = 0;
    std::set<int> seen;
    for (int load = 0; load < 200; ++load) {
        // The indices run 3, 4, 5, 6 and round again, all past the three entries, so each request
        // is a random pick.
        three.GetLevelData(3 + load % 4); // a replay of the same index too
        const int entry = three.LastEntry();
        ASSERT_TRUE(entry == 1 || entry == 2) << entry;
        // The first random pick has no random pick before it to differ from. From then on, two
        // allowed entries and no repeats mean that 1 and 2 must alternate.
        if (load > 0) {
            ASSERT_NE(entry, previous) << "load " << load;
        }
        previous = entry;
        seen.insert(entry);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Catalogue, SmallCataloguesPastTheirEndPickTheOnlyChoice) {
    TestAssets assets;
    Random::Seed(5);
    // Two entries: only entry 1 may come up at random, again and again (it cannot avoid repeating).
    Scene two;
    assets.Use(two);
    LevelDataProvider& pair = Catalogue(two, 2);
    // With entry 0 ruled out, entry 1 is all that is left, so the rule against repeats has to give
    // way; a picker that kept drawing until the entry changed would hang here.
    for (int index = 2; index < 40; ++index) {
        EXPECT_EQ(pair.GetLevelData(index).levelTemplate.Path(), "test-levels/taught.json");
        EXPECT_EQ(pair.LastEntry(), 1);
    }
    Scene one;
    assets.Use(one);
    LevelDataProvider& single = Catalogue(one, 1);
    // With one entry, both rules give way: index 0 plays it in order and each later index falls
    // back to it.
    for (int index = 0; index < 20; ++index) {
        EXPECT_EQ(single.GetLevelData(index).levelTemplate.Path(), "test-levels/straight.json");
        EXPECT_EQ(single.LastEntry(), 0);
    }
}

TEST(Catalogue, AFixedIndexBuildsThatEntryForEveryIndexAndBeyondTheEndFallsBackToRandom) {
    TestAssets assets;
    Scene scene;
    assets.Use(scene);
    LevelDataProvider& fixed = Catalogue(scene, 5, R"("_fixedLevelIndex": 2,)");
    // The fixed entry wins both inside the catalogue and past its end, at 7 and 100.
    for (int index : {0, 1, 2, 7, 100}) {
        fixed.GetLevelData(index);
        EXPECT_EQ(fixed.LastEntry(), 2) << index;
    }
    Scene beyond;
    assets.Use(beyond);
    LevelDataProvider& past = Catalogue(beyond, 3, R"("_fixedLevelIndex": 9,)");
    // Entry 9 does not exist among three, so even index 0, which would otherwise play entry 0 in
    // order, gets a random pick. No seed is needed, as the check holds for either possible entry.
    for (int index : {0, 1, 2}) {
        past.GetLevelData(index);
        EXPECT_NE(past.LastEntry(), 0) << index;
    }
}

// The three cases are an empty list, a null template and a template field left out. Entries are
// counted from 0 in the message, so the null in the second place is reported as entry 1.
TEST(Catalogue, EmptyCatalogueOrEntryWithoutTemplateIsALoadError) {
    TestAssets assets;
    const struct {
        const char* items;
        const char* message;
    } cases[] = {{"[]", "the level catalogue is empty"},
                 {R"([ { "levelTemplate": "test-levels/straight.json" }, { "levelTemplate": null } ])",
                  "catalogue entry 1 has no level template"},
                 {R"([ { } ])", "catalogue entry 0 has no level template"}};
    for (const auto& c : cases) {
        Scene scene;
        assets.Use(scene);
        // Caught by hand instead of with a throw assertion because the text of the error is
        // checked too. If nothing is thrown, the failure is noted and the remaining cases still
        // run.
        try {
            LoadWithLayers(
                scene, std::string(R"([ { "name": "Catalogue", "components": [ { "type": "LevelDataProvider",
                "_levelData": { "items": )") +
                           c.items + " } } ] } ]");
            ADD_FAILURE() << "loaded " << c.items;
        } catch (const LoadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_NE(what.find("Catalogue"), std::string::npos) << what; // names the object
        }
    }
}

TEST_F(Levels, WinningIndexFourStoresFiveAtOnceAndTheNextStartBuildsFive) {
    StartGame(4);
    EXPECT_EQ(levels->CurrentLevelIndex(), 4);
    EXPECT_EQ(flow->CurrentLevelIndex(), 4); // what the game flow's listeners read
    const int entry = levels->CurrentCatalogueEntry();
    // Index 4 lies past the three entries of the test scene, so its entry is random and just 0 is
    // ruled out.
    EXPECT_TRUE(entry == 1 || entry == 2) << entry;
    Press("MainPanel/Play");
    EXPECT_EQ(Ui("HudPanel/Current").GetComponent<Text>()->GetText(), "5");
    // Reports the finish directly, which spares the test the run down the road.
    group->OnPlayerReachedFinish(); // the crowd's finish
    EXPECT_EQ(Prefs().GetInt(LevelManager::CurrentLevelKey), 5);
    EXPECT_EQ(levels->CurrentLevelIndex(), 4);
    // Both events carry the time of the frame they came in, so exact equality means the same
    // frame.
    EXPECT_EQ(TimeOf("LevelCompleted 4"), TimeOf("LevelUp 5"));

    // Quitting on the level-up panel: the next start builds index 5.
    Frames(5);
    // Destroys the old game before the next one is built; StartGame alone would construct the new
    // scene while the old one still existed. The recorded events belong to the fixture and outlast
    // the scene, so they are cleared separately.
    scene.reset();
    events.clear();
    // Given no index, StartGame writes none, so the 5 read below comes from the preference folder
    // that the first game used.
    StartGame();
    EXPECT_EQ(levels->CurrentLevelIndex(), 5);
    Press("MainPanel/Play");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"StartRunning", "LevelStart 5"}));
}

TEST_F(Levels, FinishLineStandsAtTheRoadsEndPlusItsOffsetInItsOwnAxes) {
    StartGame(2); // the corner level: its road ends heading along world right at (30, 0, 10)
    EXPECT_EQ(levels->CurrentCatalogueEntry(), 2);
    const Transform& finish = scene->FindObject("FinishLine")->GetTransform();
    // The offset is 0.2 right, 0.7 up and 5.7 back, measured in the line's own axes. Checking the
    // axes first makes sure the positions below are right because of the turn: x = 30 - 5.7 = 24.3
    // and z = 10 - 0.2 = 9.8.
    EXPECT_NEAR(finish.Forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(finish.Up().y, 1.0f, 1e-4f);
    // Right of +x is -z: 5.7 back along x, 0.7 up, 0.2 towards -z.
    EXPECT_NEAR(finish.Position().x, 30.0f - 5.7f, 1e-3f);
    EXPECT_NEAR(finish.Position().y, 0.7f, 1e-3f);
    EXPECT_NEAR(finish.Position().z, 10.0f - 0.2f, 1e-3f);

    // Next level: the straight road along forward, ending at (0, 0, 40).
    levels->LoadLevel(0);
    // No frame has run since the load, so the line is moved during the load itself. Here right is
    // +x, which turns the same offset into x = 0.2 and z = 40 - 5.7 = 34.3.
    EXPECT_NEAR(finish.Position().x, 0.2f, 1e-3f);
    EXPECT_NEAR(finish.Position().z, 40.0f - 5.7f, 1e-3f);
    EXPECT_NEAR(finish.Forward().z, 1.0f, 1e-4f);
}

TEST_F(Levels, ALoadReplacesTheLevelAtTheEndOfTheFrameAndResetsTheCrowd) {
    StartGame();
    GameObject& container = *scene->FindObject("Levels");
    ASSERT_EQ(container.GetTransform().ChildCount(), 1u);
    Press("MainPanel/Play");
    // Lets the runner leave its starting place, so that finding it back there after the load means
    // something.
    Frames(30);
    levels->LoadNextLevel();
    EXPECT_EQ(levels->CurrentLevelIndex(), 1);
    // The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(Prefs().GetInt(LevelManager::CurrentLevelKey, -1), -1); // not stored
    EXPECT_EQ(container.GetTransform().ChildCount(), 2u); // the old one goes at the end of the frame
    // The crowd is reset within the call, while the old level is still in the container.
    ASSERT_EQ(group->CurrentPlayers().size(), 1u);
    EXPECT_LT(glm::length(group->CurrentPlayers().front()->GetTransform().Position() - glm::vec3(0, 0.5f, 0)),
              0.01f);
    scene->RunFixedFrame();
    ASSERT_EQ(container.GetTransform().ChildCount(), 1u);
    EXPECT_EQ(container.GetTransform().GetChild(0)->GetGameObject().Name(), "Taught");
    EXPECT_EQ(container.GetTransform().GetChild(0)->LocalPosition(), glm::vec3(0.0f));
}

TEST_F(Levels, FollowerStandsStillUntilStartedAndSnapsWhenFarFromItsTarget) {
    StartGame();
    Transform& follower = scene->FindObject("Follower")->GetTransform();
    Transform& target = scene->FindObject("Follower Target")->GetTransform();
    const glm::vec3 prepared = follower.Position();
    EXPECT_NEAR(prepared.y, 10.0f, 1e-4f); // the centre's height is masked off, the offset is added
    // Puts the crowd well ahead, so a follower that moved before the start would show it within
    // these 30 frames.
    group->CurrentPlayers().front()->GetTransform().SetPosition({2, 0.5f, 20});
    Frames(30);
    EXPECT_EQ(follower.Position(), prepared); // not started

    Press("MainPanel/Play");
    Frames(5);
    ASSERT_TRUE(flow->IsGameStarted());
    const float z = follower.Position().z;
    EXPECT_GT(z, prepared.z); // gliding
    // Its target far behind: the follower snaps onto the crowd centre plus offset.
    target.SetPosition({0, 0, -500});
    // The target is what sets off the snap, but not where it ends: the follower goes to the crowd
    // and not to z = -500.
    scene->RunFixedFrame();
    // Read after the frame, since the crowd is running and its centre moves. The expected place
    // takes x and z from the centre and the height from the offset alone: a centre of (2, 0.5, 20)
    // would give (3, 10, 18).
    const glm::vec3 centre = scene->FindFirst<PlayersCenterProvider>()->GetCenterOfPlayers();
    EXPECT_LT(glm::distance(follower.Position(), glm::vec3(centre.x + 1, 10, centre.z - 2)), 1e-3f);
}
