#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Maths.h"
#include "crowd/ChangeDirectionInfoProvider.h"
#include "crowd/Player.h"
#include "crowd/PlayerController.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

// A headless scene with the crowd managers, a wide road and the ground volume below it.
class CrowdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<Scene>();
        SceneFile::Load(*scene, std::string(WR_TEST_DIR) + "/crowd/crowd_scene.json");
        scene->RunFixedFrame(); // every component created and started
        group = &PlayerGroupManager::Instance();
        directions = &PlayerDirectionManager::Instance();
        group->Reset();
        scene->RunFixedFrame();
    }

    Player& First() { return *group->CurrentPlayers().front(); }
    PlayerController& Controller(Player& p) { return *p.GetComponent<PlayerController>(); }
    RigidBody& Body(Player& p) { return *p.GetComponent<RigidBody>(); }

    void Start() { scene->Service<GameFlowEvents>().StartRunningEvent.Raise(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->RunFixedFrame();
    }
    void Tap() {
        scene->Service<Input>().Inject({Touch{0, {270, 480}, TouchPhase::Began}});
        scene->RunFixedFrame();
    }
    // A marker trigger box with the given turn, standing at `position`.
    ChangeDirectionInfoProvider& Marker(const glm::vec3& position, float angle, bool isLeft) {
        GameObject& marker = scene->CreateObject("Marker");
        marker.SetTag("ChangeDirection");
        marker.GetTransform().SetPosition(position);
        auto& box = marker.AddComponent<BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({50, 4, 1});
        auto& provider = marker.AddComponent<ChangeDirectionInfoProvider>();
        provider.Configure(box, ChangeDirectionData{angle, isLeft});
        return provider;
    }
    // Heading of a direction in degrees, clockwise from world forward seen from above.
    static float Heading(const glm::vec3& v) { return std::atan2(v.x, v.z) * Maths::Rad2Deg; }

    std::unique_ptr<Scene> scene;
    PlayerGroupManager* group = nullptr;
    PlayerDirectionManager* directions = nullptr;
};
