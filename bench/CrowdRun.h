#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "crowd/ChangeDirectionInfoProvider.h"
#include "crowd/Player.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"

// A crowd of runners from the runner template on a wide road, all started, in a grid as dense as a
// crowd that has been pushed apart by its area triggers. Corners alternate right and left, so the
// crowd zigzags forward and stays on the road. The crowd benchmark and the page's crowd cost both run it.
struct CrowdRun {
    // Frames between two corners: a 90-degree drift settles within a second, then the crowd runs straight.
    static constexpr int CornerEvery = 90;
    static constexpr int TapDelay = 10;

    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    int frame = 0;
    int corners = 0;

    CrowdRun(int count, const std::string& sceneFile) {
        SceneFile::Load(*scene, sceneFile);
        scene->RunFixedFrame();
        PlayerGroupManager& group = PlayerGroupManager::Instance(*scene);
        group.Reset();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 1; i < count; ++i)
            PlayerCreationManager::Instance(*scene).CreatePlayer(
                {1.3f * static_cast<float>(i % side - side / 2), 0.5f, -1.3f * static_cast<float>(i / side)});
        for (Player* p : group.CurrentPlayers())
            p->StartGame();
        GameObject& marker = scene->CreateObject("Marker");
        marker.SetTag("ChangeDirection");
        marker.GetTransform().SetPosition({0, -50, 0});
        _marker = &marker.AddComponent<BoxCollider>();
        _marker->SetTrigger(true);
        _provider = &marker.AddComponent<ChangeDirectionInfoProvider>();
        // Let the spawn scale-in and the first contacts settle before measuring.
        for (int i = 0; i < 60; ++i)
            Frame();
    }

    void Frame() {
        const int phase = frame % CornerEvery;
        if (phase == 0) {
            _marker->SetEnabled(true);
            _provider->Configure(*_marker, ChangeDirectionData{90.0f, corners % 2 == 1});
            PlayerDirectionManager::Instance(*scene).OnChangeDirectionDetected(*_marker);
            ++corners;
        } else if (phase == TapDelay) {
            scene->Service<Input>().Inject({Touch{0, {270, 480}, TouchPhase::Began}});
        }
        scene->RunFixedFrame();
        ++frame;
    }

private:
    BoxCollider* _marker = nullptr;
    ChangeDirectionInfoProvider* _provider = nullptr;
};
