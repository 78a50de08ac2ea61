// The simulation cost of a crowd in the browser: the crowd benchmark's run (N runners from the runner
// template, all started, four 90-degree drifts in 360 measured frames) as a page that prints its
// figure to the console. Argument: the runner count (default 200).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

namespace {
constexpr int CornerEvery = 90;
constexpr int TapDelay = 10;

void RunFrame(Scene& scene, BoxCollider& marker, ChangeDirectionInfoProvider& provider, int frame,
              int& corners) {
    const int phase = frame % CornerEvery;
    if (phase == 0) {
        marker.SetEnabled(true);
        provider.Configure(marker, ChangeDirectionData{90.0f, corners % 2 == 1});
        PlayerDirectionManager::Instance().OnChangeDirectionDetected(marker);
        ++corners;
    } else if (phase == TapDelay) {
        scene.Service<Input>().Inject({Touch{0, {270, 480}, TouchPhase::Began}});
    }
    scene.RunFixedFrame();
}
} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    Scene scene;
    SceneFile::Load(scene, "/bench/crowd_scene.json");
    scene.RunFixedFrame();
    PlayerGroupManager& group = PlayerGroupManager::Instance();
    group.Reset();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 1; i < count; ++i)
        PlayerCreationManager::Instance().CreatePlayer(
            {1.3f * static_cast<float>(i % side - side / 2), 0.5f, -1.3f * static_cast<float>(i / side)});
    for (Player* p : group.CurrentPlayers())
        p->StartGame();
    GameObject& object = scene.CreateObject("Marker");
    object.SetTag("ChangeDirection");
    object.GetTransform().SetPosition({0, -50, 0});
    BoxCollider& marker = object.AddComponent<BoxCollider>();
    marker.SetTrigger(true);
    ChangeDirectionInfoProvider& provider = object.AddComponent<ChangeDirectionInfoProvider>();
    int frame = 0, corners = 0;
    for (; frame < 60; ++frame)
        RunFrame(scene, marker, provider, frame, corners);
    const int measured = 4 * CornerEvery;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < measured; ++i, ++frame)
        RunFrame(scene, marker, provider, frame, corners);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    std::printf("crowd: %d runners, %.1f us per frame, %zu left\n", count, us / measured,
                group.CurrentPlayers().size());
    return 0;
}
