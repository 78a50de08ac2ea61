#include "MetaFixture.h"

#include "crowd/Player.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "meta/Looks.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameScene.h"

namespace {

// Level 2 won with two taps, as the game's replay of it.
const std::map<int64_t, std::string> WinLevelTwo{{0, "MainPanel/Play"}, {180, ""}, {420, ""}};

struct RewardsInGame : MetaFixture {
    std::unique_ptr<ScriptedTouches> touches;
    void Play(std::map<int64_t, std::string> script) {
        scene.reset();
        log.str("");
        NewScene();
        touches = std::make_unique<ScriptedTouches>(*scene, std::move(script));
        LoadGame(*scene, *touches, 1, dir);
    }
    GameObject* Find(const std::string& path) {
        Transform* t = scene->FindObject("Canvas")->GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    }
    std::string TextOf(const std::string& path) { return Find(path)->GetComponent<Text>()->GetText(); }
    // Every runner in the crowd shows the hat and face of the look.
    void ExpectCrowdWears(int look) {
        const RunnerLookInfo& info = Looks::All()[static_cast<size_t>(look)];
        for (Player* runner : PlayerGroupManager::Instance().CurrentPlayers()) {
            Transform* hat = runner->GetTransform().Find("View/Body/Hat");
            Transform* face = runner->GetTransform().Find("View/Body/Face");
            ASSERT_TRUE(hat && face);
            EXPECT_EQ(hat->GetGameObject().ActiveSelf(), info.hat.w > 0.0f) << info.id;
            EXPECT_EQ(face->GetGameObject().ActiveSelf(), info.face) << info.id;
        }
        EXPECT_EQ(scene->Service<MaterialLibrary>().Find("Runner")->color, info.body);
    }
};

// A drift's puff trail takes the worn look's trail colour and keeps its own alpha.
TEST_F(RewardsInGame, ADriftsPuffTrailTakesTheWornLooksColour) {
    WritePrefs(R"({ "SkinsOwned": "sunny,berry", "Skin": "berry" })");
    Play(WinLevelTwo);
    const glm::vec4 trail = Looks::All()[static_cast<size_t>(Looks::IndexOf("berry"))].trail;
    const ParticleSystem* puff = nullptr;
    while (!puff && scene->GetTime().frameCount < 400) {
        scene->RunFixedFrame();
        for (Player* runner : PlayerGroupManager::Instance().CurrentPlayers())
            if (Transform* t = runner->GetTransform().Find("DriftTrail"))
                puff = t->GetGameObject().GetComponent<ParticleSystem>();
    }
    ASSERT_NE(puff, nullptr) << "no drift by frame 400";
    EXPECT_EQ(glm::vec3(puff->StartColor()), glm::vec3(trail));
    EXPECT_FLOAT_EQ(puff->StartColor().w, 0.8f); // the template's
    EXPECT_EQ(puff->EndColor(), glm::vec4(glm::vec3(trail), 0.0f));
}

// A won level pays at the win, counts the coins up on the win panel and lands them on its counter; the
// worn look is on every runner, the ones the gates made too; a full bar reveals the next look and one tap
// puts it on, which the next level's runners then wear.
TEST_F(RewardsInGame, AWinPaysCountsUpAndUnlocksWhileEveryRunnerWearsTheLook) {
    WritePrefs(R"({ "Coins": 700, "SkinsOwned": "sunny,sky", "Skin": "sky", "LookProgress": 80 })");
    Play(WinLevelTwo);
    const int sky = Looks::IndexOf("sky"), mint = Looks::IndexOf("mint");
    size_t largest = 0;
    bool won = false;
    Subscription listening = scene->Service<GameFlowEvents>().LevelCompletedEvent.Listen(
        Delegate<int32_t>::Lambda([&](int32_t) { won = true; }));
    while (!won && scene->GetTime().frameCount < 2400) {
        scene->RunFixedFrame();
        largest = std::max(largest, PlayerGroupManager::Instance().CurrentPlayers().size());
        if (scene->GetTime().frameCount % 60 == 0) ExpectCrowdWears(sky);
    }
    ASSERT_TRUE(won);
    EXPECT_GT(largest, 5u) << "the gates made runners";
    ExpectCrowdWears(sky);
    Rewards& rewards = scene->Service<Rewards>();
    const int runners = static_cast<int>(PlayerGroupManager::Instance().CurrentPlayers().size());
    const int32_t paid = Rewards::WinCoins(1, runners);
    EXPECT_EQ(rewards.Coins(), 700 + paid);
    EXPECT_EQ(Prefs().GetInt(Rewards::CoinsKey), 700 + paid) << "stored at the win";
    EXPECT_TRUE(rewards.Owns(mint)) << "the bar was at 80%";

    // The panel comes up 2 s later; the counter holds back the coins still to arrive.
    const int64_t winFrame = scene->GetTime().frameCount;
    bool countedUp = false, heldBack = false;
    while (scene->GetTime().frameCount < winFrame + 420) {
        scene->RunFixedFrame();
        if (!Find("LevelUpPanel")->ActiveSelf()) continue;
        const std::string amount = TextOf("LevelUpPanel/Reward/Paid/Amount");
        countedUp |= amount != "+0" && amount != "+" + std::to_string(paid);
        heldBack |= TextOf("LevelUpPanel/Coins/Amount") == "700";
    }
    EXPECT_TRUE(countedUp && heldBack);
    EXPECT_EQ(TextOf("LevelUpPanel/Reward/Paid/Amount"), "+" + std::to_string(paid));
    EXPECT_EQ(TextOf("LevelUpPanel/Coins/Amount"), std::to_string(700 + paid));
    EXPECT_EQ(TextOf("LevelUpPanel/Reward/LookBar/Label"), "New look 100%");
    ASSERT_TRUE(Find("LevelUpPanel/Reward/LookBar/NewLook")->ActiveInHierarchy());
    EXPECT_EQ(TextOf("LevelUpPanel/Reward/LookBar/NewLook/Text"), "Mint unlocked!");

    Find("LevelUpPanel/Reward/LookBar/NewLook/Wear")->GetComponent<Button>()->Press();
    EXPECT_EQ(rewards.Worn(), mint);
    EXPECT_EQ(Prefs().GetString(Rewards::SkinKey), "mint");
    Find("LevelUpPanel/Next")->GetComponent<Button>()->Press();
    for (int i = 0; i < 90; ++i)
        scene->RunFixedFrame();
    EXPECT_FALSE(PlayerGroupManager::Instance().CurrentPlayers().empty());
    ExpectCrowdWears(mint);
}

} // namespace
