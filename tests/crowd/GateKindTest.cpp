#include "CrowdFixture.h"

#include "crowd/PlayerCreationManager.h"
#include "crowd/SpinningBar.h"
#include "platform/data/Prefab.h"
#include "platform/ui/WorldText.h"

// The gates that grow the crowd differently from "x2", and the spinning bar, with the real templates.
class GateKinds : public CrowdFixture {
protected:
    GameObject& Place(const std::string& prefab, const glm::vec3& position) {
        GameObject& o = scene->Instantiate(Assets::LoadPrefab(*scene, prefab));
        o.GetTransform().SetPosition(position);
        return o;
    }
    void CrowdOf(int n) {
        for (int i = 1; i < n; ++i)
            PlayerCreationManager::Instance().CreatePlayer(
                glm::vec3(i % 2 ? -1.5f * ((i + 1) / 2) : 1.5f * (i / 2), 0.5f, 0));
        scene->RunFixedFrame();
    }
    void StartAll() {
        for (Player* p : group->CurrentPlayers())
            p->StartGame();
    }
    static std::string Label(GameObject& gate) {
        return gate.GetTransform().Find("View/Label")->GetGameObject().GetComponent<WorldText>()->GetText();
    }
};

TEST_F(GateKinds, TripleGateMakesTwoPerRunnerPassing) {
    CrowdOf(3);
    GameObject& gate = Place("prefabs/gate_x3.json", {0, 0.5f, 14});
    gate.GetTransform().SetLocalScale({4, 1, 1});
    scene->RunFixedFrame();
    EXPECT_EQ(Label(gate), "x3");
    StartAll();
    Frames(150);
    EXPECT_EQ(group->CurrentPlayers().size(), 9u);
}

TEST_F(GateKinds, PlusGateAddsItsNumberOnceWhateverPasses) {
    CrowdOf(3);
    GameObject& gate = Place("prefabs/gate_plus.json", {0, 0.5f, 14});
    gate.GetTransform().SetLocalScale({4, 1, 1});
    scene->RunFixedFrame();
    EXPECT_EQ(Label(gate), "+10");
    StartAll();
    Frames(150);
    // Three runners passed; ten joined for the first and none for the others, and none of the ten, made
    // in rows behind the gate, started inside another or fell.
    EXPECT_EQ(group->CurrentPlayers().size(), 13u);
    for (Player* p : group->CurrentPlayers()) {
        EXPECT_FALSE(p->IsKilled());
        EXPECT_GT(p->GetTransform().Position().y, 0.0f);
    }
}

TEST_F(GateKinds, SpinningBarWaitsForTheRunThenSweepsAndStrikes) {
    GameObject& bar = Place("prefabs/spinner.json", {0, 0, 12});
    const glm::quat rest = bar.GetTransform().Rotation();
    Frames(30);
    EXPECT_NEAR(glm::dot(bar.GetTransform().Rotation(), rest), 1.0f, 1e-5f);
    Start();
    Frames(45); // a quarter of the template's 3 s turn
    EXPECT_NEAR(std::abs(glm::dot(bar.GetTransform().Rotation(), rest)), std::cos(3.14159265f / 4.0f), 0.02f);
    // A runner on the middle of the road meets the bar or its post.
    Player& p = First();
    Frames(120);
    EXPECT_TRUE(p.IsKilled());
}

TEST_F(GateKinds, ASpinningBarGoneNoLongerListensForTheRun) {
    Event<>& run = scene->Service<GameFlowEvents>().StartRunningEvent;
    const size_t before = run.SubscriberCount();
    GameObject& bar = Place("prefabs/spinner.json", {0, 0, 12});
    scene->RunFixedFrame();
    EXPECT_EQ(run.SubscriberCount(), before + 1);
    scene->Destroy(bar);
    scene->RunFixedFrame();
    EXPECT_EQ(run.SubscriberCount(), before);
    Start();
}
