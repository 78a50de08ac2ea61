/*
 * Runs the real prefabs in a headless scene and checks what contact does to a runner and to the
 * crowd: growth, death, leaving the road, finishing and being pushed apart. A typical test places
 * things ahead along +z, starts the run, steps a fixed number of frames, then reads the crowd
 * list, the runners' flags or event counters. Extra runners are added before the start, and
 * runners are looked up before the frames that may take them out of the list. The last test feeds
 * in touches instead.
 */
#include "CrowdFixture.h"

#include "crowd/Obstacle.h"
#include "crowd/PlayerCreationManager.h"
#include "input/MouseInputController.h"
#include "platform/data/Prefab.h"
#include "platform/physics/MeshCollider.h"

// Crowd growth and every tag a runner reacts to, with the real templates.
class RunnerContacts : public CrowdFixture {
protected:
    // The scene owns the object, so the returned reference is good only until the object is
    // destroyed.
    GameObject& Place(const std::string& prefab, const glm::vec3& position) {
        GameObject& o = scene->Instantiate(Assets::LoadPrefab(*scene, prefab));
        o.GetTransform().SetPosition(position);
        return o;
    }
    // Grows the crowd to n runners standing side by side, not started.
    void CrowdOf(int n) {
        // Starts at 1 because the fixture's reset leaves one runner. The others alternate sides:
        // -1.5, 1.5, -3, 3 and so on.
        for (int i = 1; i < n; ++i)
            PlayerCreationManager::Instance().CreatePlayer(
                glm::vec3(i % 2 ? -1.5f * ((i + 1) / 2) : 1.5f * (i / 2), 0.5f, 0));
        scene->RunFixedFrame();
    }
    // Calls StartGame on each runner in the list, where Start() raises the running event instead.
    void StartAll() {
        for (Player* p : group->CurrentPlayers())
            p->StartGame();
    }
    // Returns an index for Count(). The counter is shared between the handler and the list, so it
    // stays alive as long as either needs it, and indexes hold because counters are only appended.
    int Events(Event<>& e) {
        auto counter = std::make_shared<int>(0);
        e.Subscribe(Delegate<>::Lambda([counter] { ++*counter; }));
        counters.push_back(counter);
        return static_cast<int>(counters.size()) - 1;
    }
    int Count(int i) const { return *counters[static_cast<size_t>(i)]; }
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(RunnerContacts, GateDoublesTheCrowdAndRespectsTheCoolDown) {
    CrowdOf(3);
    // A second gate 3 units after the first: every runner is still in its cool-down there.
    Place("prefabs/gate.json", {0, 0.5f, 14}).GetTransform().SetLocalScale({4, 1, 1});
    // New runners appear near z 16, just short of this gate, so they cross it almost at once.
    // Without the cool-down the crowd would grow beyond 6.
    Place("prefabs/gate.json", {0, 0.5f, 17}).GetTransform().SetLocalScale({4, 1, 1});
    StartAll();
    Frames(150);
    // ASSERT, because the loop below indexes runners 3 to 5.
    ASSERT_EQ(group->CurrentPlayers().size(), 6u);
    // New runners stand 2 units past the first gate and run on like their parents.
    for (size_t i = 3; i < 6; ++i) {
        Player& p = *group->CurrentPlayers()[i];
        EXPECT_GT(p.GetTransform().Position().z, 16.0f) << i;
        EXPECT_TRUE(Controller(p).GetControllerState().isStarted) << i;
    }
}

TEST_F(RunnerContacts, FigureYieldsExactlyOneRunner) {
    GameObject& figure = Place("prefabs/figure.json", {0, 0.5f, 6});
    // A Ref turns false once its object is destroyed, which the plain reference cannot show.
    Ref<GameObject> figureRef(&figure);
    Start();
    Frames(60);
    EXPECT_EQ(group->CurrentPlayers().size(), 2u);
    EXPECT_FALSE(figureRef);
}

TEST_F(RunnerContacts, MovableObstacleKillsTheFirstRunnerAndSparesTheSecond) {
    CrowdOf(1);
    PlayerCreationManager::Instance().CreatePlayer(glm::vec3(0, 0.5f, -2.5f));
    scene->RunFixedFrame();
    GameObject& obstacle = Place("prefabs/obstacle.json", {0, 0, 6});
    StartAll();
    // Both pointers are taken before the run: once the front runner is removed, the back one moves
    // to index 0.
    Player* front = group->CurrentPlayers()[0];
    Player* back = group->CurrentPlayers()[1];
    Frames(90);
    EXPECT_TRUE(front->IsKilled());
    EXPECT_FALSE(back->IsKilled());
    // The first hit uses the obstacle up, which is why the second runner survives the same path.
    EXPECT_TRUE(obstacle.GetComponent<Obstacle>()->isUsed());
    EXPECT_EQ(group->CurrentPlayers().size(), 1u);
}

TEST_F(RunnerContacts, FixedObstacleKills) {
    Place("prefabs/static_obstacle.json", {0, 0, 6});
    Start();
    // Taken before the frames, since the list ends up empty and First() needs at least one runner.
    Player& p = First();
    Frames(60);
    EXPECT_TRUE(p.IsKilled());
    EXPECT_TRUE(group->CurrentPlayers().empty());
}

TEST_F(RunnerContacts, LeavingTheRoadLeavesTheCrowdAndTheGroundKills) {
    // A narrow road that ends 6 units ahead.
    scene->FindObject("Road")->GetComponent<MeshCollider>()->SetTriangles(
        {{-2, 0, -5}, {-2, 0, 6}, {2, 0, 6}, {-2, 0, -5}, {2, 0, 6}, {2, 0, -5}});
    const int killed = Events(group->AllPlayersKilledEvent);
    int left = 0;
    group->PlayerLeftEvent.Subscribe(
        Event<glm::vec3, bool>::Handler::Lambda([&left](glm::vec3, bool) { ++left; }));
    Start();
    Player& p = First();
    // The runner may be destroyed while it falls, so the later check goes through a Ref and
    // accepts either gone or killed.
    Ref<Player> ref(&p);
    Frames(60);
    EXPECT_TRUE(p.IsOutOfRoad());
    EXPECT_TRUE(group->CurrentPlayers().empty());
    // The crowd counts as lost as soon as its last runner leaves it, even though that runner is
    // still alive.
    EXPECT_EQ(Count(killed), 1);
    EXPECT_FALSE(p.IsKilled()); // still falling
    Frames(120);
    EXPECT_TRUE(!ref || ref->IsKilled());
    // The ground reports it again, but it left the crowd once.
    EXPECT_EQ(Count(killed), 1);
    EXPECT_EQ(left, 1);
}

TEST_F(RunnerContacts, TheGroundKillsTheLastRunnerAndTheCrowdIsLostOnce) {
    // This ground stands in the runner's way at z 4, so the runner is killed while still in the
    // crowd, not after falling out of it.
    GameObject& ground = scene->CreateObject("Ground");
    ground.SetTag("Ground");
    ground.GetTransform().SetPosition({0, 0.5f, 4});
    auto& box = ground.AddComponent<BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({20, 2, 1});
    const int killed = Events(group->AllPlayersKilledEvent);
    Start();
    Player& p = First();
    Frames(60);
    EXPECT_TRUE(p.IsKilled());
    EXPECT_TRUE(group->CurrentPlayers().empty());
    EXPECT_EQ(Count(killed), 1);
}

TEST_F(RunnerContacts, OnlyTheFirstRunnerAtTheFinishRaisesTheEvent) {
    CrowdOf(3);
    GameObject& finish = scene->CreateObject("Finish");
    finish.SetTag("Finish");
    finish.GetTransform().SetPosition({0, 1, 10});
    auto& box = finish.AddComponent<BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({20, 2, 1});
    // Three runners arrive side by side, so the event could be raised up to three times if the
    // first arrival did not settle it.
    const int finished = Events(group->PlayersReachFinishEvent);
    StartAll();
    Frames(120);
    EXPECT_EQ(Count(finished), 1);
    EXPECT_EQ(group->CurrentPlayers().size(), 3u);
    // Finishing keeps all three in the crowd but stops them, and a kinematic body is no longer
    // moved by forces.
    for (Player* p : group->CurrentPlayers()) {
        EXPECT_FALSE(Controller(*p).GetControllerState().isStarted);
        EXPECT_TRUE(Body(*p).IsKinematic());
    }
}

TEST_F(RunnerContacts, RunnersAtOneHorizontalPositionPushNeither) {
    Player& a = First();
    // Placed straight above the first, so the horizontal offset is zero and gives no direction to
    // push in. Normalizing it would give NaN, which would fail the checks below.
    Player& b =
        PlayerCreationManager::Instance().CreatePlayer(a.GetTransform().Position() + glm::vec3(0, 0.5f, 0));
    // The baseline is read after one frame, once the new runner has been stepped.
    Frames(1);
    const float ax = a.GetTransform().Position().x, bx = b.GetTransform().Position().x;
    Frames(3);
    EXPECT_NEAR(a.GetTransform().Position().x, ax, 1e-4f);
    EXPECT_NEAR(b.GetTransform().Position().x, bx, 1e-4f);
}

TEST_F(RunnerContacts, NeighboursArePushedApart) {
    Player& a = First();
    // Starts 0.6 apart and must pass 0.9 within ten frames. The run is not started, so the push
    // works on standing runners too.
    Player& b =
        PlayerCreationManager::Instance().CreatePlayer(a.GetTransform().Position() + glm::vec3(0.6f, 0, 0));
    Frames(10);
    EXPECT_GT(b.GetTransform().Position().x - a.GetTransform().Position().x, 0.9f);
}

TEST_F(RunnerContacts, MouseInputGivesOneEventPerFrameFromTheFirstTouch) {
    auto* input = scene->FindObject("Input")->GetComponent<MouseInputController>();
    std::vector<char> seen;
    input->MouseTapEvent.Subscribe(Delegate<glm::vec3>::Lambda([&](glm::vec3) { seen.push_back('t'); }));
    input->MouseMoveEvent.Subscribe(Delegate<glm::vec3>::Lambda([&](glm::vec3) { seen.push_back('m'); }));
    input->MouseReleaseEvent.Subscribe(Delegate<glm::vec3>::Lambda([&](glm::vec3) { seen.push_back('r'); }));
    Input& touches = scene->Service<Input>();
    // Injects one frame's touches and steps one frame, so each call stands for a single frame of
    // input.
    auto frame = [&](std::vector<Touch> t) {
        touches.Inject(std::move(t));
        scene->RunFixedFrame();
    };
    // Two touches begin but one tap is expected. In the next frame the first touch rests while the
    // second moves, which must add nothing; then the first moves and ends, giving "tmr".
    frame({{0, {10, 10}, TouchPhase::Began}, {1, {50, 50}, TouchPhase::Began}});
    frame({{0, {10, 10}, TouchPhase::Stationary}, {1, {60, 50}, TouchPhase::Moved}});
    frame({{0, {20, 10}, TouchPhase::Moved}});
    frame({{0, {20, 10}, TouchPhase::Ended}});
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "tmr");
    // With input disabled a full tap and release add nothing, so the count stays at 3.
    input->IsInputEnabled = false;
    frame({{0, {10, 10}, TouchPhase::Began}});
    frame({{0, {10, 10}, TouchPhase::Ended}});
    EXPECT_EQ(seen.size(), 3u);
}
