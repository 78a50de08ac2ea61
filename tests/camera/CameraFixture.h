#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camera/PlayerCenterOnSplineProvider.h"
#include "camera/PlayersCenterProvider.h"
#include "crowd/Player.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerGroupManager.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

// A headless scene with the crowd and its trackers on a wide flat road; the crowd starts as one
// standing runner at the origin.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<Scene>();
        SceneFile::Load(*scene, std::string(WR_TEST_DIR) + "/camera/camera_scene.json");
        scene->RunFixedFrame();
        group = &PlayerGroupManager::Instance(*scene);
        centre = &PlayersCenterProvider::Instance(*scene);
        onSpline = &PlayerCenterOnSplineProvider::Instance(*scene);
        group->Reset();
        scene->RunFixedFrame();
    }

    // Holds a runner still at `position` (kinematic, so physics leaves it there).
    static Player& Pin(Player& p, const glm::vec3& position) {
        p.GetComponent<RigidBody>()->SetKinematic(true);
        p.GetTransform().SetPosition(position);
        return p;
    }
    Player& First() { return *group->CurrentPlayers().front(); }
    Player& AddRunner(const glm::vec3& position) {
        return Pin(PlayerCreationManager::Instance(*scene).CreatePlayer(position), position);
    }
    // A straight road of `length` units along world forward, from the origin.
    SplinePath& StraightRoad(float length, const glm::vec3& direction = {0, 0, 1}) {
        GameObject& road = scene->CreateObject("Test Road");
        auto& path = road.AddComponent<SplinePath>();
        path.SetLinear(true);
        path.SetPoints({ControlPoint{glm::vec3(0.0f)}, ControlPoint{direction * length}});
        return path;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->RunFixedFrame();
    }

    std::unique_ptr<Scene> scene;
    PlayerGroupManager* group = nullptr;
    PlayersCenterProvider* centre = nullptr;
    PlayerCenterOnSplineProvider* onSpline = nullptr;
};
